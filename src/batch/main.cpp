// szenkonv-batch: converts scenarios from the command line, as load and save in the window do.

#include <unistd.h>

#include <iostream>

#include "batch/options.h"
#include "batch/run.h"
#include "graphics/picture_memory.h"

int main(int argc, char** argv) {
  KeepFreedPictureMemory();
  std::string error;
  const auto options = batch::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "szenkonv-batch: " << error << "\n" << batch::Usage();
    return 2;
  }
  if (options->help) {
    std::cout << batch::Usage();
    return 0;
  }
  if (options->version) {
    std::cout << "szenkonv-batch " VK_VERSION "\n";
    return 0;
  }
  return batch::Run(*options, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
