#include "layout/command_line.h"

#include "errors/shown_name.h"

namespace command_line {

Request Parse(const std::vector<std::string>& args) {
  Request request;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (option && arg == "--") {
      optionsEnded = true;
    } else if (option && (arg == "-h" || arg == "--help")) {
      // Help wins over everything else on the line, as it asks for nothing to be done.
      return Request{Request::kHelp, {}, {}};
    } else if (option && arg == "--version") {
      request.action = Request::kVersion;
    } else if (option) {
      return Request{Request::kWrongUse, {}, "unbekannte Option " + errors::ShownName(arg)};
    } else if (arg.empty()) {
      return Request{Request::kWrongUse, {}, "leerer Dateiname"};
    } else if (!request.file.empty()) {
      return Request{Request::kWrongUse, {}, "nur eine Datei kann geladen werden"};
    } else {
      request.file = arg;
    }
  }
  return request;
}

std::string Usage() {
  return "Aufruf: szenkonv [DATEI]\n"
         "Zeigt ein Veltrom-Szenario und wandelt seine Streifenbilder zwischen Maskenform und\n"
         "Schlüsselfarbenform um. DATEI (eine Landschaft, .bmp, .jpg oder .jpeg) wird beim Start\n"
         "geladen, als wäre sie im Dialog gewählt worden.\n"
         "  -h, --help     diese Hilfe\n"
         "      --version  Version zeigen\n"
         "Tasten: Strg+O laden, Strg+U umwandeln, Strg+S speichern, Strg+Q beenden.\n"
         "Rückgabewert: 0 beendet, 1 keine Anzeige oder Ausgabe nicht schreibbar,\n"
         "2 Aufruffehler.\n";
}

std::string WrongUseMessage(const std::string& error) {
  return "szenkonv: " + error + "\n„szenkonv --help“ zeigt die Aufrufmöglichkeiten.";
}

std::string NoDisplayMessage() {
  return "szenkonv: Keine Anzeige kann geöffnet werden (DISPLAY oder WAYLAND_DISPLAY prüfen).";
}

}  // namespace command_line
