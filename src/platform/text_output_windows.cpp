#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <streambuf>
#include <string>

#include "platform/text_output.h"
#include "platform/wide_text.h"

namespace platform {
namespace {

// How many bytes at the end of text begin a UTF-8 sequence that is not complete yet.
size_t IncompleteTail(const std::string& text) {
  for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const unsigned char c = static_cast<unsigned char>(text[text.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

// A stream buffer that writes UTF-8 to a console as UTF-16 (WriteConsoleW), as it comes: the
// console's code page plays no part. A character split between two writes waits for its rest.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    return WritePending() ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, size_t(n));
    return WritePending() ? n : 0;
  }
  int sync() override { return WritePending() ? 0 : -1; }

 private:
  bool WritePending() {
    const size_t complete = pending_.size() - IncompleteTail(pending_);
    const std::wstring wide = WideFromUtf8(std::string_view(pending_).substr(0, complete));
    pending_.erase(0, complete);
    for (size_t done = 0; done < wide.size();) {
      // In pieces: older consoles refuse one write of more than 64 KB.
      const DWORD piece = DWORD(std::min<size_t>(wide.size() - done, 8192));
      DWORD written = 0;
      if (!::WriteConsoleW(console_, wide.data() + done, piece, &written, nullptr) || written == 0) {
        errno = EIO;
        return false;
      }
      done += written;
    }
    return true;
  }

  HANDLE console_;
  std::string pending_;
};

// Binary mode for the descriptor under the stream; a console handle gets a ConsoleBuffer.
void CarryUtf8(std::ostream& stream, int fd, DWORD which) {
  ::_setmode(fd, _O_BINARY);
  const HANDLE handle = ::GetStdHandle(which);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) return;
  stream.flush();
  // Never freed: the streams are flushed once more after main returns.
  stream.rdbuf(new ConsoleBuffer(handle));
}

}  // namespace

void UseUtf8StandardStreams() {
  CarryUtf8(std::cout, 1, STD_OUTPUT_HANDLE);
  CarryUtf8(std::cerr, 2, STD_ERROR_HANDLE);
}

}  // namespace platform
