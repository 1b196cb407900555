#include "files/chosen_folder.h"

#include <algorithm>
#include <vector>

#include "files/folder_listing.h"
#include "files/name_text.h"
#include "files/path_parts.h"

namespace files {
namespace {

thread_local const ChosenFolder* current = nullptr;

size_t ExtensionStart(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name.size() : dot;
}

bool HasUpper(const std::string& s) { return AsciiLowerCase(s) != s; }
bool HasLower(const std::string& s) { return AsciiUpperCase(s) != s; }

std::string CaseOf(std::string text, bool upper) {
  return upper ? AsciiUpperCase(std::move(text)) : AsciiLowerCase(std::move(text));
}

// The entry among variants (byte order) that the order of preference picks.
std::string Pick(const std::vector<std::string>& variants, const std::vector<std::string>& preferred) {
  for (const std::string& p : preferred)
    if (std::binary_search(variants.begin(), variants.end(), p)) return p;
  return variants.front();
}

}  // namespace

ChosenFolder::ChosenFolder(const std::string& chosenPath, const std::string& asNamed)
    : namedPrefix_(detail::FolderPrefix(asNamed)), diskPrefix_(detail::FolderPrefix(chosenPath)), outer_(current) {
  // The chosen file itself: as given when it exists so, else its case variant on disk.
  std::string name = detail::NameOf(chosenPath);
  const std::vector<std::string> variants = CaseVariants(Folder(), name);
  if (!variants.empty()) name = Pick(variants, {name});
  const size_t dot = ExtensionStart(name);
  chosenStem_ = name.substr(0, dot);
  const std::string ext = name.substr(dot);
  upperExtensions_ = HasUpper(ext) && !HasLower(ext);
  current = this;
}

ChosenFolder::~ChosenFolder() { current = outer_; }

const ChosenFolder* ChosenFolder::Current() { return current; }

std::string ChosenFolder::Folder() const { return detail::FolderOfPrefix(diskPrefix_); }

bool ChosenFolder::Map(const std::string& path, std::string& onDisk) const {
  if (detail::FolderPrefix(path) != namedPrefix_) return false;
  const std::string name = detail::NameOf(path);
  const std::vector<std::string> variants = CaseVariants(Folder(), name);
  if (variants.empty()) {
    onDisk = diskPrefix_ + name;
    return true;
  }
  const size_t dot = ExtensionStart(name);
  const std::string stem = name.substr(0, dot);
  const std::string ext = CaseOf(name.substr(dot), upperExtensions_);
  std::vector<std::string> preferred;
  if (detail::Folded(stem) == detail::Folded(chosenStem_)) preferred.push_back(chosenStem_ + ext);
  preferred.push_back(stem + ext);
  preferred.push_back(name);
  onDisk = diskPrefix_ + Pick(variants, preferred);
  return true;
}

}  // namespace files
