#include "batch/options.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "batch/text_format.h"
#include "errors/shown_name.h"
#include "platform/processors.h"

namespace batch {
namespace {

constexpr OptionSpec kOptions[] = {
    {"-r", "--recursive", "", "Ordner rekursiv durchsuchen"},
    {"-j", "--jobs", "N", "N Szenarien gleichzeitig umwandeln (Ausgabe bleibt in der Reihenfolge); "
                          "ohne -j so viele, wie der Prozess Prozessoren nutzen darf, stets "
                          "begrenzt durch die Speichergrenze"},
    {"-o", "--output-dir", "DIR", "Ausgaben nach DIR schreiben (mit -r samt Unterordnern), Quellen unberührt"},
    {"-n", "--no-clobber", "", "keine vorhandene Datei ersetzen: ein solches Szenario schlägt fehl"},
    {"", "--dry-run", "", "Landschaftsart, Streifenform und Ausgabedateien zeigen, nichts schreiben"},
    {"", "--list", "", "unabhängige Gruppen von Szenarien ausgeben, eine je Zeile, nichts umwandeln"},
    {"", "--json", "", "je Szenario ein JSON-Objekt auf stdout (kind, form als Wörter)"},
    {"-0", "--null", "", "jeden Pfad, jede Zeile von --list und --dry-run und jedes JSON-Objekt "
                         "von --json mit NUL statt Zeilenende abschließen"},
    {"", "--strict", "", "Warnungen über beschädigte Eingaben lassen das Szenario fehlschlagen, bevor "
                         "es etwas schreibt"},
    {"", "--max-memory", "SIZE", "Speichergrenze für Bilder in Bytes oder mit K, M, G (etwa 256M); "
                                 "ohne: ein Viertel des Arbeitsspeichers"},
    {"-q", "--quiet", "", "auf stderr nur Fehler (von -q und -v gilt das letzte)"},
    {"-v", "--verbose", "", "je Szenario Landschaftsart, Streifenform und Zeit auf stderr"},
    {"", "--version", "", "Version zeigen"},
    {"-h", "--help", "", "diese Hilfe"},
};

const OptionSpec* FindShort(const std::string& name) {
  for (const OptionSpec& o : kOptions)
    if (name == o.shortName) return &o;
  return nullptr;
}

// The long option of that name, or the only one it begins; nothing, with `error` set, for
// an unknown or ambiguous name.
const OptionSpec* FindLong(const std::string& name, std::string& error) {
  const OptionSpec* found = nullptr;
  int matches = 0;
  std::string candidates;
  for (const OptionSpec& o : kOptions) {
    const std::string longName = o.longName;
    if (name == longName) return &o;
    if (longName.rfind(name, 0) != 0) continue;
    found = &o;
    candidates += (matches++ ? ", " : "") + longName;
  }
  if (matches == 1) return found;
  error = matches == 0 ? "unbekannte Option: " + errors::ShownName(name) : "mehrdeutige Option: " + errors::ShownName(name) + " (" + candidates + ")";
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
  else if (name == "--quiet") options.quiet = true, options.verbose = false;  // the last of -q, -v wins
  else if (name == "--verbose") options.verbose = true, options.quiet = false;
  else if (name == "--version") options.version = true;
  else if (name == "--help") options.help = true;
  else if (name == "--jobs") {
    const auto jobs = ParseJobs(value);
    if (!jobs) return error = "ungültige Anzahl für -j: " + errors::ShownName(value), false;
    options.jobs = *jobs;
  } else if (name == "--output-dir") {
    if (value.empty()) return error = "leerer Ordnername für -o", false;
    options.outputDir = value;
  } else if (name == "--max-memory") {
    options.maxMemory = ParseSize(value);
    if (!options.maxMemory) return error = "ungültige Größe für --max-memory: " + errors::ShownName(value), false;
  }
  return true;
}

// text broken at spaces into lines of at most `width` columns, each after `indent`; the
// first line continues `lead`, which already fills `indent` columns.
std::string Wrapped(const std::string& lead, const std::string& text, size_t indent, size_t width) {
  std::string result = lead, line;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find(' ', begin);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(begin, end - begin);
    if (!line.empty() && indent + DisplayColumns(line) + 1 + DisplayColumns(word) > width) {
      result += line + "\n" + std::string(indent, ' ');
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    begin = end + 1;
  }
  return result + line + "\n";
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

int DefaultJobs() { return platform::UsableProcessors(); }

std::string Usage() {
  constexpr size_t kWidth = 79, kIndent = 24;  // lines stay within an 80-column terminal
  std::string text =
      "Aufruf: szenkonv-batch [OPTION ...] LANDSCHAFT|ORDNER ...\n"
      "Wandelt jedes Szenario um wie Laden und Speichern im Fenster: Streifen in\n"
      "Maskenform werden zu Streifen mit Schlüsselfarbe (Ausgabe NAME##A), alle\n"
      "anderen zu Masken (NAME##N). Ein Ordner wird nach Landschaften (.bmp, .jpg,\n"
      ".jpeg) durchsucht, neben denen ein Streifen 1 (.qx1) liegt; mit -r auch seine\n"
      "Unterordner. Eine Landschaft, die eine andere Landschaft desselben Ordners\n"
      "schreiben würde, wird dabei übersprungen.\n"
      "Kurze Optionen lassen sich bündeln (-rqj 2), lange abkürzen (--rec).\n";
  for (const OptionSpec& o : kOptions) {
    std::string names = std::string("  ") + (*o.shortName ? std::string(o.shortName) + ", " : "    ") + o.longName;
    if (*o.value) names += std::string(" ") + o.value;
    names = names.size() + 2 <= kIndent ? names + std::string(kIndent - names.size(), ' ')
                                        : names + "\n" + std::string(kIndent, ' ');
    text += Wrapped(names, o.help, kIndent, kWidth);
  }
  text += "Rückgabewert: 0 alle Szenarien umgewandelt, 1 mindestens eines fehlgeschlagen,\n"
          "nichts zu tun, ein Ordner nicht lesbar oder stdout nicht schreibbar,\n"
          "2 Aufruffehler.\n";
  return text;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options options;
  bool onlyPaths = false;
  // Takes the value of an option that needs one: the rest of this word, or the next word.
  auto valueOf = [&](const OptionSpec& o, const std::string& shown, std::optional<std::string> attached,
                     size_t& i) -> std::optional<std::string> {
    if (attached) return attached;
    if (++i == args.size()) return error = errors::ShownName(shown) + " braucht einen Wert (" + o.value + ")", std::nullopt;
    return args[i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (onlyPaths || a.size() < 2 || a[0] != '-') {
      options.paths.push_back(a);
    } else if (a == "--") {
      onlyPaths = true;
    } else if (a[1] == '-') {
      // "--name" or "--name=value"; a name may be shortened while it stays unambiguous.
      const size_t eq = a.find('=');
      const std::string name = a.substr(0, eq);
      const OptionSpec* o = FindLong(name, error);
      if (!o) return std::nullopt;
      std::optional<std::string> attached;
      if (eq != std::string::npos) attached = a.substr(eq + 1);
      if (!*o->value && attached) return error = std::string(o->longName) + " nimmt keinen Wert", std::nullopt;
      std::string value;
      if (*o->value) {
        const auto v = valueOf(*o, o->longName, attached, i);
        if (!v) return std::nullopt;
        value = *v;
      }
      if (!Apply(*o, value, options, error)) return std::nullopt;
    } else {
      // Short options bundle: "-rq" is "-r -q"; an option with a value takes the rest of the
      // word ("-j2", "-rj2") or, at the end of the word, the next one ("-rqj 2").
      for (size_t k = 1; k < a.size(); ++k) {
        const std::string shown = std::string("-") + a[k];
        const OptionSpec* o = FindShort(shown);
        if (!o) return error = "unbekannte Option: " + errors::ShownName(shown), std::nullopt;
        std::string value;
        if (*o->value) {
          const auto v = valueOf(*o, shown, k + 1 < a.size() ? std::optional(a.substr(k + 1)) : std::nullopt, i);
          if (!v) return std::nullopt;
          value = *v;
          k = a.size();
        }
        if (!Apply(*o, value, options, error)) return std::nullopt;
      }
    }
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
