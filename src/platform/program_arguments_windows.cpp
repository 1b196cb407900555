#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "platform/program_arguments.h"
#include "platform/wide_text.h"

namespace platform {

std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  const std::unique_ptr<LPWSTR, decltype(&::LocalFree)> words(::CommandLineToArgvW(::GetCommandLineW(), &count),
                                                              &::LocalFree);
  std::vector<std::string> args;
  if (!words) return args;
  for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(words.get()[i]));
  return args;
}

}  // namespace platform
