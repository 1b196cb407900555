#include "app/startup_messages.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// The context's strings point into the toolkit's static data; they outlive the start-up.
struct Held {
  QtMsgType type;
  const char* file;
  int line;
  const char* function;
  const char* category;
  QString text;
};

// One start-up at a time, on the main thread.
QtMessageHandler previousHandler = nullptr;
std::vector<Held>* held = nullptr;
std::string* noDisplay = nullptr;

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // The toolkit's own reasons are left out: the line says what to do.
    std::fprintf(stderr, "%s\n", noDisplay->c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  held->push_back(Held{type, context.file, context.line, context.function, context.category, text});
}

}  // namespace

StartupMessages::StartupMessages(std::string noDisplayLine) {
  held = new std::vector<Held>;
  noDisplay = new std::string(std::move(noDisplayLine));
  previousHandler = qInstallMessageHandler(Hold);
}

StartupMessages::~StartupMessages() {
  qInstallMessageHandler(previousHandler);
  for (const Held& m : *held)
    qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category), m.text);
  delete held;
  delete noDisplay;
  held = nullptr;
  noDisplay = nullptr;
}
