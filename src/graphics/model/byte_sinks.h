#pragma once
// How a codec hands on the file it writes: in order, piece by piece, so that a large picture
// never has to be held whole a second time on its way to a file.

#include <cstdint>
#include <functional>
#include <span>

// Receives a file's bytes in order, piece by piece.
using ByteSink = std::function<void(std::span<const uint8_t>)>;
// Receives a file's bytes in order, a few consecutive pieces at a time; the pieces are valid
// only during the call.
using PiecesSink = std::function<void(std::span<const std::span<const uint8_t>>)>;
