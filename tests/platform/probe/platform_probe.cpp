// A child for the platform tests on Windows, started as a user's shell starts the programs:
//   platform_probe args WORD ...  writes the arguments as the program gets them, each ended by NUL
//   platform_probe text           writes kGermanText to stdout and to stderr, each in two writes
//   platform_probe bytes          writes kGermanText's bytes to the stdout handle, as a program
//                                 that does nothing for the console would
// It starts as the programs start: closed standard streams taken, consoles shown UTF-8.
#include <windows.h>

#include <iostream>
#include <string>

#include "errors/errors.h"
#include "platform/text_output.h"
#include "platform/program_arguments.h"
#include "platform/standard_streams.h"
#include "german_text.h"

int main(int argc, char** argv) {
  platform::TakeClosedStandardDescriptors();
  platform::UseUtf8StandardStreams();
  const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
  if (args.empty()) return 2;
  if (args[0] == "args") {
    std::string text;
    for (size_t i = 1; i < args.size(); ++i) text += args[i] + '\0';
    return errors::WriteStandardOutput("platform_probe", text) ? 0 : 1;
  }
  if (args[0] == "text") {
    // Each stream gets the text in two writes that split a character, as a stream's writes may.
    const std::string text = kGermanText;
    const size_t inEuro = text.size() - 3, inUmlaut = 3;
    std::cerr << text.substr(0, inEuro) << std::flush << text.substr(inEuro) << std::flush;
    std::cout << text.substr(0, inUmlaut) << std::flush;
    return errors::WriteStandardOutput("platform_probe", text.substr(inUmlaut)) ? 0 : 1;
  }
  if (args[0] == "bytes") {
    DWORD written = 0;
    return WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), kGermanText, sizeof kGermanText - 1, &written, nullptr) ? 0 : 1;
  }
  return 2;
}
