// What a program started from a Windows shell gets and says: its arguments as UTF-8 whatever
// the code page, its German text unchanged through pipes, and one message when stdout is closed.
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "probe/german_text.h"

namespace {

std::wstring Probe() { return L"\"" + child_process::Beside(L"platform_probe.exe") + L"\""; }

}  // namespace

TEST(ProgramArguments, arrive_as_utf8_as_the_shell_quoted_them) {
  struct Case {
    std::wstring written;  // on the command line
    std::string arrives;   // as the program gets it
  };
  const Case cases[] = {
      {L"Größe.bmp", "Größe.bmp"},
      {L"\"Ordner mit Übermaß\\ä b.jpg\"", "Ordner mit Übermaß\\ä b.jpg"},
      {L"€", "€"},  // not in code page 1252 at the same place, not at all in 850
      {L"日本", "日本"},  // in no code page of the West
      {L"\"x\\\"y\"", "x\"y"},
      {L"\"\"", ""},
      {L"a\\\\b", "a\\\\b"},  // backslashes before no quote stay as they are
      {L"-j2", "-j2"},
  };
  std::wstring line = Probe() + L" args";
  std::string expected;
  for (const Case& c : cases) {
    line += L" " + c.written;
    expected += c.arrives + '\0';
  }
  const child_process::Result r = child_process::Run(line);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

TEST(StandardStreams, german_text_passes_pipes_byte_for_byte) {
  const child_process::Result r = child_process::Run(Probe() + L" text");
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kGermanText) << "no CR before LF, no code page conversion";
  EXPECT_EQ(r.err, kGermanText);
}

TEST(StandardStreams, a_closed_stdout_fails_the_write_with_one_message) {
  const child_process::Result r = child_process::Run(Probe() + L" text", true);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, std::string(kGermanText) +
                       "platform_probe: Die Standardausgabe kann nicht geschrieben werden. Das Handle ist ungültig\n");
}

// The batch tests on Windows give the program their arguments through CommandLine.
TEST(ProgramArguments, a_command_line_built_for_arguments_gives_them_back) {
  const std::vector<std::string> args = {"args", "", "a b", "C:\\Ordner mit Leerzeichen\\", "x\"y", "\\\\\"",
                                         "Größe\t€", "-0"};
  const child_process::Result r =
      child_process::Run(child_process::CommandLine(child_process::Beside(L"platform_probe.exe"), args));
  std::string expected;
  for (size_t i = 1; i < args.size(); ++i) expected += args[i] + '\0';
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}
