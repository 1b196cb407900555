#include "files/chosen_folder.h"

#include <algorithm>
#include <vector>

#include "files/folder_listing.h"
#include "files/name_text.h"
#include "files/path_parts.h"

namespace files {
namespace {

// Where the extension of a name begins (its size when there is none).
size_t ExtensionStart(const std::string& name) { return name.size() - ExtractFileExt(name).size(); }

bool HasUpper(const std::string& s) { return LowerCase(s) != s; }
bool HasLower(const std::string& s) { return UpperCase(s) != s; }

std::string CaseOf(std::string text, bool upper) {
  return upper ? UpperCase(std::move(text)) : LowerCase(std::move(text));
}

// The entry among variants (byte order) that the order of preference picks.
std::string Pick(const std::vector<std::string>& variants, const std::vector<std::string>& preferred) {
  for (const std::string& p : preferred)
    if (std::binary_search(variants.begin(), variants.end(), p)) return p;
  return variants.front();
}

}  // namespace

ChosenFolder::ChosenFolder(const std::string& chosenPath) : diskPrefix_(detail::FolderPrefix(chosenPath)) {
  // The chosen file itself: as given when it exists so, else its case variant on disk.
  chosenName_ = detail::NameOf(chosenPath);
  const std::vector<std::string> variants = CaseVariants(Folder(), chosenName_);
  if (!variants.empty()) chosenName_ = Pick(variants, {chosenName_});
  const size_t dot = ExtensionStart(chosenName_);
  chosenStem_ = chosenName_.substr(0, dot);
  const std::string ext = chosenName_.substr(dot);
  upperExtensions_ = HasUpper(ext) && !HasLower(ext);
}

std::string ChosenFolder::Folder() const { return detail::FolderOfPrefix(diskPrefix_); }

std::string ChosenFolder::Entry(const std::string& name) const {
  const std::vector<std::string> variants = CaseVariants(Folder(), name);
  if (variants.empty()) return diskPrefix_ + name;
  const size_t dot = ExtensionStart(name);
  const std::string stem = name.substr(0, dot);
  const std::string ext = CaseOf(name.substr(dot), upperExtensions_);
  std::vector<std::string> preferred;
  if (UpperCase(stem) == UpperCase(chosenStem_)) preferred.push_back(chosenStem_ + ext);
  preferred.push_back(stem + ext);
  preferred.push_back(name);
  return diskPrefix_ + Pick(variants, preferred);
}

}  // namespace files
