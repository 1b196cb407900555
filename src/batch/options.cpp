#include "batch/options.h"

#include <charconv>
#include <limits>

namespace batch {
namespace {

constexpr OptionSpec kOptions[] = {
    {"-r", "--recursive", "", "Ordner rekursiv durchsuchen"},
    {"-j", "--jobs", "N", "N Szenarien gleichzeitig umwandeln (Ausgabe bleibt in der Reihenfolge)"},
    {"-o", "--output-dir", "DIR", "Ausgaben nach DIR schreiben (mit -r samt Unterordnern), Quellen unberührt"},
    {"-n", "--no-clobber", "", "keine vorhandene Datei ersetzen: ein solches Szenario schlägt fehl"},
    {"", "--dry-run", "", "Landschaftsart, Streifenform und Ausgabedateien zeigen, nichts schreiben"},
    {"", "--list", "", "unabhängige Gruppen von Szenarien ausgeben, eine je Zeile, nichts umwandeln"},
    {"", "--json", "", "je Szenario ein JSON-Objekt auf stdout"},
    {"-0", "--null", "", "Pfade und --list-Zeilen mit NUL statt Zeilenende trennen"},
    {"", "--strict", "", "Warnungen über beschädigte Eingaben lassen das Szenario fehlschlagen"},
    {"", "--max-memory", "SIZE", "Speichergrenze für Bilder (Bytes oder mit K, M, G, z. B. 256M)"},
    {"-q", "--quiet", "", "auf stderr nur Fehler"},
    {"-v", "--verbose", "", "je Szenario Landschaftsart, Streifenform und Zeit auf stderr"},
    {"", "--version", "", "Version zeigen"},
    {"-h", "--help", "", "diese Hilfe"},
};

const OptionSpec* Find(const std::string& name) {
  for (const OptionSpec& o : kOptions)
    if (name == o.shortName || name == o.longName) return &o;
  return nullptr;
}

std::optional<int> ParseJobs(const std::string& text) {
  int jobs = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  if (ec != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > 256) return std::nullopt;
  return jobs;
}

// Sets the option; false with `error` set when its value is not valid.
bool Apply(const OptionSpec& o, const std::string& value, Options& options, std::string& error) {
  const std::string name = o.longName;
  if (name == "--recursive") options.recursive = true;
  else if (name == "--no-clobber") options.noClobber = true;
  else if (name == "--dry-run") options.dryRun = true;
  else if (name == "--list") options.list = true;
  else if (name == "--json") options.json = true;
  else if (name == "--null") options.null = true;
  else if (name == "--strict") options.strict = true;
  else if (name == "--quiet") options.quiet = true;
  else if (name == "--verbose") options.verbose = true;
  else if (name == "--version") options.version = true;
  else if (name == "--help") options.help = true;
  else if (name == "--jobs") {
    const auto jobs = ParseJobs(value);
    if (!jobs) return error = "ungültige Anzahl für -j: " + value, false;
    options.jobs = *jobs;
  } else if (name == "--output-dir") {
    if (value.empty()) return error = "leerer Ordnername für -o", false;
    options.outputDir = value;
  } else if (name == "--max-memory") {
    options.maxMemory = ParseSize(value);
    if (!options.maxMemory) return error = "ungültige Größe für --max-memory: " + value, false;
  }
  return true;
}

}  // namespace

const std::span<const OptionSpec> kOptionTable(kOptions);

std::optional<uint64_t> ParseSize(const std::string& text) {
  uint64_t number = 0;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const auto [stop, ec] = std::from_chars(begin, end, number);
  if (ec != std::errc() || stop == begin) return std::nullopt;
  unsigned shift = 0;
  if (stop != end) {
    if (stop + 1 != end) return std::nullopt;
    switch (*stop) {
      case 'k': case 'K': shift = 10; break;
      case 'm': case 'M': shift = 20; break;
      case 'g': case 'G': shift = 30; break;
      default: return std::nullopt;
    }
  }
  if (number == 0 || number > (std::numeric_limits<uint64_t>::max() >> shift)) return std::nullopt;
  return number << shift;
}

std::string Usage() {
  std::string text =
      "Aufruf: szenkonv-batch [OPTION ...] LANDSCHAFT|ORDNER ...\n"
      "Wandelt jedes Szenario um wie Laden und Speichern im Fenster: Streifen in Maskenform\n"
      "werden zu Streifen mit Schlüsselfarbe (Ausgabe NAME##A), alle anderen zu Masken (NAME##N).\n"
      "Ein Ordner wird nach Landschaften (.bmp, .jpg, .jpeg) durchsucht, neben denen ein Streifen 1\n"
      "(.qx1) liegt; mit -r auch seine Unterordner. Eine Landschaft, die eine andere Landschaft\n"
      "desselben Ordners schreiben würde, wird dabei übersprungen.\n";
  for (const OptionSpec& o : kOptions) {
    std::string names = std::string(o.shortName).empty() ? "    " : std::string(o.shortName) + ", ";
    names += o.longName;
    if (*o.value) names += std::string(" ") + o.value;
    text += "  " + names + std::string(names.size() < 24 ? 24 - names.size() : 1, ' ') + o.help + "\n";
  }
  text += "Rückgabewert: 0 alle Szenarien umgewandelt, 1 mindestens eines fehlgeschlagen oder nichts\n"
          "zu tun, 2 Aufruffehler.\n";
  return text;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options options;
  bool onlyPaths = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (onlyPaths || a.size() < 2 || a[0] != '-') {
      options.paths.push_back(a);
      continue;
    }
    if (a == "--") {
      onlyPaths = true;
      continue;
    }
    // "--name=value", "-jVALUE" and "-oVALUE" carry their value; "-rq" bundles switches.
    std::string name = a, value;
    bool valueAttached = false;
    if (a.rfind("--", 0) == 0) {
      if (const size_t eq = a.find('='); eq != std::string::npos) {
        name = a.substr(0, eq), value = a.substr(eq + 1), valueAttached = true;
      }
    } else if (a.size() > 2) {
      name = a.substr(0, 2);
      const OptionSpec* first = Find(name);
      if (first && !*first->value) {
        // A bundle of switches: each must be a switch.
        for (size_t k = 1; k < a.size(); ++k) {
          const OptionSpec* o = Find(std::string("-") + a[k]);
          if (!o || *o->value) return error = "unbekannte Option: " + a, std::nullopt;
          Apply(*o, "", options, error);
        }
        continue;
      }
      value = a.substr(2), valueAttached = true;
    }
    const OptionSpec* o = Find(name);
    if (!o) return error = "unbekannte Option: " + a, std::nullopt;
    if (*o->value && !valueAttached) {
      if (++i == args.size()) return error = name + " braucht einen Wert (" + o->value + ")", std::nullopt;
      value = args[i];
    } else if (!*o->value && valueAttached) {
      return error = name + " nimmt keinen Wert", std::nullopt;
    }
    if (!Apply(*o, value, options, error)) return std::nullopt;
  }
  if (!options.help && !options.version && options.paths.empty()) {
    error = "keine Landschaft angegeben";
    return std::nullopt;
  }
  if (options.list && (options.json || options.dryRun)) {
    error = "--list verträgt sich nicht mit --json oder --dry-run";
    return std::nullopt;
  }
  return options;
}

}  // namespace batch
