#pragma once
// A folder of the test's own under the system's temporary folder, removed with all it holds.

#include <stdlib.h>
#ifdef _WIN32
#include <process.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace test_support {

// A path's UTF-8 text as a path and back (a narrow string is no UTF-8 to the standard library
// on Windows).
inline std::filesystem::path U8Path(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
inline std::string U8Text(const std::filesystem::path& p) {
  const std::u8string text = p.u8string();
  return std::string(text.begin(), text.end());
}

// Grants the owner every right on p and on each folder below it (links are not followed); on
// Windows takes the read-only attribute off every file as well.
inline void OpenForRemoval(const std::filesystem::path& p) {
  std::error_code ec;
#ifdef _WIN32
  std::filesystem::permissions(p, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ec);
#endif
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(p, ec))) return;
  std::filesystem::permissions(p, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  for (const auto& e : std::filesystem::directory_iterator(p, ec)) OpenForRemoval(e.path());
}

// Removes p with all it holds. Tests make folders read-only; their owner may open them again, so
// a test's leftovers never stay behind in /tmp. A link is removed, never what it points to.
inline void RemoveTree(const std::filesystem::path& p) {
  OpenForRemoval(p);
  std::error_code ec;
  std::filesystem::remove_all(p, ec);
}

// Writes text to the file at p, replacing what it held; raises when it cannot.
inline void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + p.string());
}

class TempFolder {
 public:
  // mkdtemp makes a name no other process and no earlier run holds; label only helps a reader of /tmp.
  explicit TempFolder(const std::string& label = "test") {
#ifdef _WIN32
    // The system's temporary folder (GetTempPathW) and a name no other folder there has: made
    // only when it was not there.
    static std::atomic<unsigned> made{0};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0;; ++attempt) {
      path_ = base / ("vk-" + label + "-" + std::to_string(::_getpid()) + "-" + std::to_string(made++));
      std::error_code ec;
      if (std::filesystem::create_directory(path_, ec)) return;
      if (attempt == 1000) throw std::runtime_error("cannot make a folder like " + path_.string());
    }
#else
    std::string pattern = (std::filesystem::temp_directory_path() / ("vk-" + label + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder like " + pattern);
    path_ = pattern;
    // Open to all as a folder made by hand would be: some tests run a child as another user in it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                            std::filesystem::perms::others_exec);
#endif
  }
  ~TempFolder() { RemoveTree(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return U8Text(path_ / U8Path(name)); }

  // Writes bytes to name (a path below the folder; missing folders on the way are made) and
  // returns the file's path.
  std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::filesystem::path p = path_ / U8Path(name);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return U8Text(p);
  }
  std::string PutText(const std::string& name, const std::string& text) const {
    return Put(name, std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::vector<uint8_t> Get(const std::string& name) const {
    std::ifstream in(path_ / U8Path(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // The names directly in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(U8Text(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
  }
  // Empties the folder and leaves it in place.
  void Clear() const {
    for (const auto& e : std::filesystem::directory_iterator(path_)) RemoveTree(e.path());
  }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
