#pragma once
// Layout of Windows bitmap files: one struct per header form, a bounds-checked little-endian
// reader over a file's bytes, readers for each part of a file that build on each other, and
// the one rule that decides which depth, compression and header form a file may combine.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "graphics/model/bitmap.h"
#include "graphics/model/color.h"
#include "graphics/model/pixel_format.h"

namespace bmp {

inline constexpr uint16_t kSignature = 0x4D42;      // "BM" read as a little-endian 16-bit value
inline constexpr uint32_t kFileHeaderSize = 14;
inline constexpr uint32_t kCoreHeaderSize = 12;     // OS/2 form
inline constexpr uint32_t kInfoHeaderSize = 40;
inline constexpr uint32_t kMasksSize = 12;          // red, green and blue masks, 4 bytes each
inline constexpr uint32_t kHeaderWithMasksSize = 52;  // longer headers hold the masks at 40..51
inline constexpr uint32_t kCoreEntrySize = 3;       // colour-table entry: blue, green, red
inline constexpr uint32_t kInfoEntrySize = 4;       // colour-table entry: blue, green, red, reserved
inline constexpr uint64_t kMaxKeptEntries = 256;    // a bitmap keeps at most this many palette entries

enum Compression : uint32_t {
  kRgb = 0,        // uncompressed
  kRle8 = 1,       // run-length, 8 bits per pixel
  kRle4 = 2,       // run-length, 4 bits per pixel
  kBitFields = 3,  // uncompressed with channel masks
};

struct FileHeader {  // 14 bytes
  uint16_t Type = kSignature;
  uint32_t Size = 0;
  uint16_t Reserved1 = 0;
  uint16_t Reserved2 = 0;
  uint32_t OffBits = 0;
};

struct CoreHeader {  // 12 bytes, OS/2 form
  uint32_t Size = kCoreHeaderSize;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint16_t Planes = 1;
  uint16_t BitCount = 0;
};

struct InfoHeader {  // 40 bytes
  uint32_t Size = kInfoHeaderSize;
  int32_t Width = 0;
  int32_t Height = 0;  // negative: rows stored top row first
  uint16_t Planes = 1;
  uint16_t BitCount = 0;
  uint32_t Compression = kRgb;
  uint32_t SizeImage = 0;
  int32_t XPelsPerMeter = 0;
  int32_t YPelsPerMeter = 0;
  uint32_t ClrUsed = 0;
  uint32_t ClrImportant = 0;
};

// Info headers of 52 bytes and more (52, 56, 108, 124 ...): the 40-byte header, then the
// channel masks; what follows them (alpha mask, colour space) is not used.
struct ExtendedInfoHeader {
  InfoHeader Info;
  TBitFields Masks;
};

// What a reader needs of the header of any form, the core header taken over into the
// 40-byte form.
struct BitmapHeader {
  InfoHeader Info;
  bool Core = false;  // read from a 12-byte header: colour-table entries have 3 bytes
  TBitFields Masks;   // bit-field pictures only
};

// Reads little-endian values from a byte range, or from a file read only as far as asked;
// reading past the end raises EReadError "Stream-Lesefehler" and leaves the position where
// it was.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes), size_(bytes.size()) {}
  // Fills into with the source's bytes from offset on; returns how many it could.
  using Fetch = std::function<uint64_t(uint64_t offset, std::span<uint8_t> into)>;
  // Over a source of size bytes that only fetch reaches (a file): what is asked for is
  // fetched a few kilobytes at a time; skipped bytes are never fetched. The bytes returned
  // stay valid until the next read.
  ByteReader(uint64_t size, Fetch fetch) : size_(size), fetch_(std::move(fetch)) {}

  uint64_t Position() const { return pos_; }
  uint64_t Remaining() const { return size_ - pos_; }
  // Moves to an offset inside the range (or to its end).
  void Seek(uint64_t pos);
  void Skip(uint64_t count);

  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // The next count bytes.
  std::span<const uint8_t> Bytes(uint64_t count);
  // Up to count bytes: fewer when the range ends first.
  std::span<const uint8_t> AtMost(uint64_t count);

 private:
  std::span<const uint8_t> bytes_;  // the range, or the bytes last fetched
  uint64_t size_ = 0;
  uint64_t pos_ = 0;
  Fetch fetch_;
  uint64_t fetchedAt_ = 0;  // where the bytes last fetched begin
  std::vector<uint8_t> buffer_;
};

FileHeader ReadFileHeader(ByteReader& in);
// The rest of a core header whose size field has been read.
CoreHeader ReadCoreHeaderBody(ByteReader& in);
// The rest of a 40-byte info header whose size field has been read.
InfoHeader ReadInfoHeaderBody(ByteReader& in, uint32_t size);
// The rest of an info header of at least 52 bytes whose size field has been read, up to its end.
ExtendedInfoHeader ReadExtendedInfoHeaderBody(ByteReader& in, uint32_t size);
TBitFields ReadMasks(ByteReader& in);

// The header of any form after the file header, with the masks of bit-field pictures.
// A header size that is neither 12 nor at least 40, one longer than the bytes left, planes
// other than 1, or masks the header cannot hold raise EInvalidGraphic "Bitmap ist ungültig".
BitmapHeader ReadBitmapHeader(ByteReader& in);

// Number of colour-table entries the header announces (64 bits: the count field is 32).
uint64_t ColorTableEntries(const InfoHeader& info);
// Reads count entries of 3 (core) or 4 bytes and keeps the first 256; the rest are skipped.
// The count is checked against the bytes left before anything is allocated.
std::vector<TRGBQuad> ReadColorTable(ByteReader& in, uint64_t count, bool core);

// The pixel format a file with this header loads as, or nothing when the file's depth,
// compression, header form and row order are no legal combination.
std::optional<TPixelFormat> LoadedFormat(const BitmapHeader& header);

// Serialisers for the writer, each appending the exact bytes of its header form.
void AppendFileHeader(std::vector<uint8_t>& out, const FileHeader& header);
void AppendCoreHeader(std::vector<uint8_t>& out, const CoreHeader& header);
void AppendInfoHeader(std::vector<uint8_t>& out, const InfoHeader& header);
void AppendMasks(std::vector<uint8_t>& out, const TBitFields& masks);
void AppendColorTable(std::vector<uint8_t>& out, std::span<const TRGBQuad> table, bool core);

}  // namespace bmp
