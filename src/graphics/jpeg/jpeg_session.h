#pragma once
// One libjpeg codec object with the error handling the rest of the program can live with.
//
// libjpeg reports a fatal error by calling error_exit, which must not return. Ours jumps
// back with longjmp into Guarded(), which started the libjpeg call, and Guarded() raises
// EJPEG "JPEG-Fehler #<message code>" from there. longjmp skips every frame between the
// two, so those frames must own nothing with a destructor: the frames of libjpeg itself,
// the lambda that Guarded() calls (it only calls libjpeg and stores plain results) and our
// source/destination callbacks, which catch their own C++ exceptions before raising a
// libjpeg error. Guarded() itself holds no objects either, so no destructor is ever skipped.
// The codec object is destroyed by the session's destructor on every way out.

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h expects FILE and size_t to be declared

#include <jpeglib.h>

namespace jpeg_session {

// libjpeg's error manager with the place to jump back to.
struct ErrorManager {
  jpeg_error_mgr pub;  // first member: libjpeg hands back a pointer to it
  std::jmp_buf jump;
};

// Raises EJPEG for the message code libjpeg left in the manager.
[[noreturn]] void ThrowLastError(const ErrorManager& errors);

// Runs call (a lambda calling libjpeg); a fatal libjpeg error inside it raises EJPEG.
template <class Call>
void Guarded(ErrorManager& errors, Call&& call) {
  if (setjmp(errors.jump) != 0) ThrowLastError(errors);
  call();
}

// A decompressor reading from bytes held by the caller, who keeps them alive meanwhile.
class Decompressor {
 public:
  Decompressor(const uint8_t* data, size_t size);
  ~Decompressor();
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  jpeg_decompress_struct& Info() { return info_; }
  template <class Call>
  void Run(Call&& call) { Guarded(errors_, call); }

 private:
  ErrorManager errors_;
  jpeg_decompress_struct info_{};
};

// A compressor; the caller installs its destination.
class Compressor {
 public:
  Compressor();
  ~Compressor();
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  jpeg_compress_struct& Info() { return info_; }
  template <class Call>
  void Run(Call&& call) { Guarded(errors_, call); }

 private:
  ErrorManager errors_;
  jpeg_compress_struct info_{};
};

}  // namespace jpeg_session
