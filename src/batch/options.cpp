#include "batch/options.h"

#include <charconv>

namespace batch {

const char* const kUsage =
    "Aufruf: szenkonv-batch [--dry-run] [-r] [-j N] LANDSCHAFT|ORDNER ...\n"
    "Wandelt jedes Szenario um wie Laden und Speichern im Fenster: Streifen in Maskenform\n"
    "werden zu Streifen mit Schlüsselfarbe (Ausgabe NAME##A), alle anderen zu Masken (NAME##N).\n"
    "Ein Ordner wird nach Landschaften (.bmp, .jpg, .jpeg) durchsucht, neben denen ein Streifen 1\n"
    "(.qx1) liegt; mit -r auch seine Unterordner.\n"
    "  --dry-run  zeigt Landschaftsart, Streifenform und die Ausgabedateien, schreibt nichts\n"
    "  -r         Ordner rekursiv durchsuchen\n"
    "  -j N       N Szenarien gleichzeitig umwandeln (Ausgabe bleibt in der Reihenfolge)\n"
    "  --help     diese Hilfe\n"
    "Rückgabewert: 0 alle Szenarien umgewandelt, 1 mindestens eines fehlgeschlagen, 2 Aufruffehler.\n";

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options options;
  bool onlyPaths = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (onlyPaths || a.empty() || a[0] != '-' || a == "-") {
      options.paths.push_back(a);
    } else if (a == "--") {
      onlyPaths = true;
    } else if (a == "--dry-run") {
      options.dryRun = true;
    } else if (a == "-r" || a == "--recursive") {
      options.recursive = true;
    } else if (a == "--help" || a == "-h") {
      options.help = true;
    } else if (a == "-j" || a.rfind("-j", 0) == 0 || a.rfind("--jobs=", 0) == 0) {
      std::string value;
      if (a == "-j") {
        if (++i == args.size()) {
          error = "-j braucht eine Anzahl";
          return std::nullopt;
        }
        value = args[i];
      } else {
        value = a.substr(a[1] == 'j' ? 2 : 7);
      }
      int jobs = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), jobs);
      if (ec != std::errc() || end != value.data() + value.size() || jobs < 1 || jobs > 256) {
        error = "ungültige Anzahl für -j: " + value;
        return std::nullopt;
      }
      options.jobs = jobs;
    } else {
      error = "unbekannte Option: " + a;
      return std::nullopt;
    }
  }
  if (!options.help && options.paths.empty()) {
    error = "keine Landschaft angegeben";
    return std::nullopt;
  }
  return options;
}

}  // namespace batch
