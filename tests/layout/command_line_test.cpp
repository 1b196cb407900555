#include "layout/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using command_line::Parse;
using command_line::Request;

TEST(CommandLine, reads_help_version_and_one_file) {
  const struct {
    std::vector<std::string> args;
    Request::Action action;
    std::string file;
  } cases[] = {
      {{}, Request::kRun, ""},
      {{"hafen.jpg"}, Request::kRun, "hafen.jpg"},
      {{"--", "-name.bmp"}, Request::kRun, "-name.bmp"},
      {{"-"}, Request::kRun, "-"},  // a file named "-"
      {{"--help"}, Request::kHelp, ""},
      {{"-h"}, Request::kHelp, ""},
      {{"--version"}, Request::kVersion, ""},
      {{"hafen.jpg", "--version", "--help"}, Request::kHelp, ""},
      {{"--version", "hafen.jpg"}, Request::kVersion, "hafen.jpg"},
      {{"--", "--help"}, Request::kRun, "--help"},
      {{"--hilfe"}, Request::kWrongUse, ""},
      {{"-platform", "xcb"}, Request::kWrongUse, ""},
      {{"a.bmp", "b.bmp"}, Request::kWrongUse, ""},
      {{""}, Request::kWrongUse, ""},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += "[" + a + "]";
    SCOPED_TRACE(line);
    const Request r = Parse(c.args);
    EXPECT_EQ(r.action, c.action);
    if (c.action == Request::kWrongUse) {
      EXPECT_FALSE(r.error.empty());
    } else if (c.action != Request::kHelp) {
      EXPECT_EQ(r.file, c.file);
    }
  }
}

}  // namespace
