// --help, the manual page, the README and the shell completion name the same options, each
// one the program takes.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "batch/options.h"
#include "batch_run.h"

using namespace batch_test;

namespace {

using Names = std::set<std::string>;

Names FromTable() {
  Names names;
  for (const batch::OptionSpec& o : batch::kOptionTable) {
    if (*o.shortName) names.insert(o.shortName);
    names.insert(o.longName);
  }
  return names;
}

// The option names a text documents: every group matched by the pattern, with "\-" (a roff
// hyphen) read as "-".
Names Documented(const std::string& text, const std::string& pattern) {
  Names names;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    for (size_t g = 1; g < it->size(); ++g)
      if ((*it)[g].matched) names.insert(std::regex_replace((*it)[g].str(), std::regex(R"(\\-)"), "-"));
  return names;
}

// The part of a text from a line starting with `from` to the next line starting with `to`.
std::string Section(const std::string& text, const std::string& from, const std::string& to) {
  const size_t begin = text.find("\n" + from);
  if (begin == std::string::npos) return {};
  const size_t end = text.find("\n" + to, begin + 1);
  return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

}  // namespace

TEST(BatchDocs, help_manual_page_readme_and_completion_agree_on_every_option) {
  const Names table = FromTable();
  ASSERT_FALSE(table.empty());

  Folder dir("docs-help");
  // "  -r, --recursive  ..." or "      --dry-run  ..." (a wrapped line is indented further)
  EXPECT_EQ(Documented(RunBatch(dir, {"--help"}).out, R"(\n  (?:(-\w), |    )(--[\w-]+))"), table);

  // ".TP" then "\fB\-r\fR, \fB\-\-recursive\fR" or "\fB\-\-dry\-run\fR"
  // The English page and its German translation alike.
  for (const auto& [page, heading] : {std::pair{"/docs/man/szenkonv-batch.1", ".SH OPTIONS"},
                                      std::pair{"/docs/man/de/szenkonv-batch.1", ".SH OPTIONEN"}}) {
    const std::string man = Section(Slurp(std::string(SOURCE_DIR) + page), heading, ".SH ");
    EXPECT_EQ(Documented(man, R"(\n\.TP\n(?:\\fB(\\-\w)\\fR, )?\\fB(\\-\\-[\w\\-]+)\\fR)"), table) << page;
  }

  // "| `-r`, `--recursive` |" or "| `--dry-run` |"
  const std::string readme = Section(Slurp(std::string(SOURCE_DIR) + "/README.md"),
                                     "## Stapelverarbeitung / batch conversion", "## ");
  EXPECT_EQ(Documented(readme, R"(\n\| (?:`(-\w)`, )?`(--[\w-]+)`)"), table);

  const std::string completion = Slurp(std::string(SOURCE_DIR) + "/data/completion/szenkonv-batch");
  std::smatch opts;
  ASSERT_TRUE(std::regex_search(completion, opts, std::regex(R"(opts="([^"]*)\")")));
  const std::vector<std::string> words = Split(opts[1].str(), ' ');
  EXPECT_EQ(Names(words.begin(), words.end()), table);
}

#ifndef _WIN32  // the completion is bash's
// The completion offers options and, after -o (also at the end of a bundle), folders only.
TEST(BatchDocs, completion_offers_options_and_folders) {
  Folder dir("docs-completion");
  std::filesystem::create_directories(dir.path() / "unter");
  dir.Put("land.JPG", {});
  dir.Put("notiz.txt", {});
  const std::string script = "source " + Quote(std::string(SOURCE_DIR) + "/data/completion/szenkonv-batch") +
                             "; cd " + Quote(dir.path().string()) + "; complete_words() { COMP_WORDS=(\"$@\"); "
                             "COMP_CWORD=$(($# - 1)); COMPREPLY=(); _szenkonv_batch; printf '%s|' \"${COMPREPLY[@]}\"; "
                             "echo; }; complete_words szenkonv-batch --no; complete_words szenkonv-batch -o ''; "
                             "complete_words szenkonv-batch -r ''; complete_words szenkonv-batch -ro ''; "
                             "complete_words szenkonv-batch -rj ''";
  const Result r = Shell(dir, "exec bash -c " + Quote(script));
  EXPECT_EQ(r.out, "--no-clobber|\nunter|\nunter|land.JPG|\nunter|\n|\n") << r.err;
}
#endif
