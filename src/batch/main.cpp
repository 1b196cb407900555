// szenkonv-batch: converts scenarios from the command line, as load and save in the window do.

#include <cstdlib>
#include <iostream>

#include "batch/options.h"
#include "batch/run.h"
#include "errors/errors.h"
#include "platform/text_output.h"
#include "platform/program_arguments.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "scenario/process_memory.h"

namespace {

// The progress line is drawn only where a terminal can show it; its width is asked each time,
// as the window may change.
batch::TerminalWidth ProgressTerminal() {
  if (!platform::StandardErrorRedrawsLines()) return {};
  return [] {
    if (const size_t asked = platform::StandardErrorColumns(); asked > 0) return asked;
    const char* columns = std::getenv("COLUMNS");
    const long n = columns ? std::strtol(columns, nullptr, 10) : 0;
    return n > 0 ? size_t(n) : size_t(80);
  };
}

}  // namespace

int main(int argc, char** argv) {
  platform::TakeClosedStandardDescriptors();
  platform::UseUtf8StandardStreams();
  // A file beyond the file-size limit fails its scenario; the run goes on with the next.
  platform::IgnoreFileSizeLimitSignal();
  scenario::KeepFreedPictureMemory();
  std::string error;
  const auto options = batch::ParseOptions(platform::ProgramArguments(argc, argv), error);
  if (!options) {
    std::cerr << "szenkonv-batch: " << error << "\n"
              << "„szenkonv-batch --help“ zeigt die Aufrufmöglichkeiten.\n";
    return 2;
  }
  if (options->help) return errors::WriteStandardOutput("szenkonv-batch", batch::Usage()) ? 0 : 1;
  if (options->version) return errors::WriteStandardOutput("szenkonv-batch", "szenkonv-batch " VK_VERSION "\n") ? 0 : 1;
  return batch::Run(*options, std::cout, std::cerr, ProgressTerminal());
}
