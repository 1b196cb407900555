#include "batch/list.h"

#include "batch/text_format.h"
#include "errors/shown_name.h"

namespace batch {

std::vector<std::string> PrintGroups(const std::vector<Landscape>& landscapes,
                                     const std::vector<std::vector<size_t>>& groups, bool null, std::ostream& out) {
  std::vector<std::string> failures;
  for (const std::vector<size_t>& group : groups) {
    const std::string& folder = landscapes[group.front()].outputFolder;
    bool oneFolder = true, dash = false;
    for (size_t i : group) {
      oneFolder = oneFolder && landscapes[i].outputFolder == folder;
      dash = dash || landscapes[i].path.rfind('-', 0) == 0;
    }
    if (!oneFolder) {
      failures.push_back(errors::ShownName(landscapes[group.front()].path) +
                       ": teilt Dateien mit Szenarien, deren Ausgaben in einen anderen Ordner gehen");
      continue;
    }
    std::string line = folder.empty() ? "" : "-o " + ShellWord(folder) + " ";
    if (dash) line += "-- ";
    for (size_t k = 0; k < group.size(); ++k) {
      if (k) line += ' ';
      line += ShellWord(landscapes[group[k]].path);
    }
    out << line << (null ? '\0' : '\n');
  }
  out << std::flush;
  return failures;
}

}  // namespace batch
