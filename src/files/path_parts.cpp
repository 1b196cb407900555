#include "files/path_parts.h"

namespace files::detail {

#ifdef _WIN32
namespace {

bool IsDrive(const std::string& path, size_t at) {
  return path.size() >= at + 2 && path[at + 1] == ':' &&
         ((path[at] >= 'A' && path[at] <= 'Z') || (path[at] >= 'a' && path[at] <= 'z'));
}

// Past the separator after the next part from pos (its end where there is none).
size_t PastPart(const std::string& path, size_t pos) {
  const size_t end = path.find_first_of(kSeparators, pos);
  return end == std::string::npos ? path.size() : end + 1;
}

}  // namespace

size_t RootLength(const std::string& path) {
  size_t at = 0;
  if (path.rfind("\\\\?\\", 0) == 0 || path.rfind("\\\\.\\", 0) == 0) {
    at = 4;
    if (path.compare(at, 4, "UNC\\") == 0) return PastPart(path, PastPart(path, at + 4));
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    return PastPart(path, PastPart(path, 2));  // a share: two separators, server, share
  }
  if (IsDrive(path, at)) return path.size() > at + 2 && IsSeparator(path[at + 2]) ? at + 3 : at + 2;
  return path.size() > at && IsSeparator(path[at]) ? at + 1 : at;
}
#else
size_t RootLength(const std::string& path) { return !path.empty() && path[0] == '/' ? 1 : 0; }
#endif

}  // namespace files::detail
