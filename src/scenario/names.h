#pragma once
// How scenario file names are formed, on the letter-case and extension rules of
// files/name_text.h.

#include <string>
#include <vector>

namespace scenario {

// True for a name whose extension is .bmp, .jpg or .jpeg, in any letter case: the pictures
// a scenario's landscape may be.
bool IsLandscapeName(const std::string& name);

struct BaseNames {
  std::string BaseName;  // the upper-cased path without its extension
  std::string BaseExt;   // the upper-cased extension, dot included
};
BaseNames SplitBaseName(const std::string& chosenPath);

struct FolderAndName {
  std::string Folder;  // up to and including the last separator ("/"; on Windows "\\" too)
  std::string Name;    // after it
};
FolderAndName SplitFolder(const std::string& baseName);

// The output name for a name part: "A" when the written strips are keyed, "N" for masks.
std::string OutputName(const std::string& namePart, char formLetter);
// The folder part followed by the output name.
std::string OutputStem(const std::string& baseName, char formLetter);
// The landscape file names a save of this name part could write while its strip form is not
// known: keyed form gives OutputName(A).bmp, mask form OutputName(N).bmp or OutputName(N).jpg.
std::vector<std::string> PossibleLandscapeOutputs(const std::string& namePart);

// The name of strip n (1 to 9) as loading names strip 1 (".QX1") and as saving names
// every strip (".qx" + digit).
std::string StripName(const std::string& baseName, int n, bool capitals);

}  // namespace scenario
