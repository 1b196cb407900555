// szenkonv-batch: converts scenarios from the command line, as load and save in the window do.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "batch/options.h"
#include "batch/run.h"
#include "errors/errors.h"
#include "scenario/process_memory.h"

namespace {

// A standard descriptor the caller closed (">&-") is taken by /dev/null opened for reading
// only, so that no file this program opens becomes its stdout (the list of paths would land
// in a picture), and a write to it still fails as on a closed descriptor.
void TakeClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int taken = open("/dev/null", O_RDONLY);
    if (taken >= 0 && taken != fd) {
      dup2(taken, fd);
      close(taken);
    }
  }
}

// The progress line is drawn only where a terminal can show it: stderr is a terminal whose
// TERM is set and not "dumb". Its width is asked each time, as the window may change.
batch::TerminalWidth ProgressTerminal() {
  const char* term = std::getenv("TERM");
  if (isatty(STDERR_FILENO) != 1 || term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return {};
  return [] {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size_t(size.ws_col);
    const char* columns = std::getenv("COLUMNS");
    const long n = columns ? std::strtol(columns, nullptr, 10) : 0;
    return n > 0 ? size_t(n) : size_t(80);
  };
}

}  // namespace

int main(int argc, char** argv) {
  TakeClosedStandardDescriptors();
  // Beyond the file-size limit (ulimit -f) a write fails with EFBIG instead of ending the
  // process: that file fails with its message and the run goes on with the next scenario.
  std::signal(SIGXFSZ, SIG_IGN);
  scenario::KeepFreedPictureMemory();
  std::string error;
  const auto options = batch::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "szenkonv-batch: " << error << "\n"
              << "„szenkonv-batch --help“ zeigt die Aufrufmöglichkeiten.\n";
    return 2;
  }
  if (options->help) return errors::WriteStandardOutput("szenkonv-batch", batch::Usage()) ? 0 : 1;
  if (options->version) return errors::WriteStandardOutput("szenkonv-batch", "szenkonv-batch " VK_VERSION "\n") ? 0 : 1;
  return batch::Run(*options, std::cout, std::cerr, ProgressTerminal());
}
