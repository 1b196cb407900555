#include "scenario/names.h"

#include <vector>

#include "files/name_text.h"

namespace scenario {
namespace {

// A name split into its characters: UTF-8 sequences stay whole, so cutting a name never
// leaves half an umlaut. A byte that starts no valid sequence counts as one character.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> chars;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (i + len > text.size()) len = 1;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) len = 1;
    chars.push_back(text.substr(i, len));
    i += len;
  }
  return chars;
}

}  // namespace

bool IsLandscapeName(const std::string& name) {
  const std::string ext = files::UpperCase(files::ExtractFileExt(name));
  return ext == ".BMP" || ext == ".JPG" || ext == ".JPEG";
}

BaseNames SplitBaseName(const std::string& chosenPath) {
  const std::string path = files::UpperCase(chosenPath);
  BaseNames names;
  names.BaseExt = files::ExtractFileExt(path);
  names.BaseName = path.substr(0, path.size() - names.BaseExt.size());
  return names;
}

FolderAndName SplitFolder(const std::string& baseName) {
  const size_t slash = baseName.find_last_of(files::kPathSeparators);
  if (slash == std::string::npos) return {"", baseName};
  return {baseName.substr(0, slash + 1), baseName.substr(slash + 1)};
}

std::string OutputName(const std::string& namePart, char formLetter) {
  const std::vector<std::string> chars = Characters(namePart);
  const size_t n = chars.size();
  // The character before the last one; for a one-character name, that character.
  if (n > 0) {
    const std::string& c = chars[n >= 2 ? n - 2 : 0];
    if (c == "_" || c == "#") {
      std::string name;
      for (size_t i = 0; i + 1 < n; ++i) name += chars[i];
      return name + formLetter;
    }
  }
  std::string name;
  for (size_t i = 0; i < 6; ++i) name += i < n ? chars[i] : "#";
  return name + "#" + formLetter;
}

std::string OutputStem(const std::string& baseName, char formLetter) {
  const FolderAndName parts = SplitFolder(baseName);
  return parts.Folder + OutputName(parts.Name, formLetter);
}

std::vector<std::string> PossibleLandscapeOutputs(const std::string& namePart) {
  const std::string keyed = OutputName(namePart, 'A'), mask = OutputName(namePart, 'N');
  return {keyed + ".bmp", mask + ".bmp", mask + ".jpg"};
}

std::string StripName(const std::string& baseName, int n, bool capitals) {
  return baseName + (capitals ? ".QX" : ".qx") + char('0' + n);
}

}  // namespace scenario
