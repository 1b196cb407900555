#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <map>

#include "layout/command_line.h"

namespace {

struct Outcome {
  int status = -1;
  QString out, err;
};

// The program with no display of any kind, under a timeout; its standard output into
// outputFile when one is named.
Outcome RunProgram(const QStringList& args, const std::map<QString, QString>& set = {},
                   const QString& outputFile = {}) {
  QTemporaryDir home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) env.remove(name);
  env.insert("HOME", home.path());
  env.insert("XDG_RUNTIME_DIR", home.path());
  for (const auto& [name, value] : set) env.insert(name, value);
  QProcess p;
  p.setProcessEnvironment(env);
  if (!outputFile.isEmpty()) p.setStandardOutputFile(outputFile);
  p.start(QStringLiteral(SZENKONV_PROGRAM), args);
  Outcome run;
  if (!p.waitForFinished(20000)) {
    p.kill();
    p.waitForFinished(5000);
    ADD_FAILURE() << "the program did not end";
    return run;
  }
  run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.out = QString::fromUtf8(p.readAllStandardOutput());
  run.err = QString::fromUtf8(p.readAllStandardError());
  return run;
}

TEST(CommandLine, help_and_version_need_no_display) {
  const Outcome help = RunProgram({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.startsWith("Aufruf: szenkonv [DATEI]\n")) << help.out.toStdString();
  EXPECT_TRUE(help.out.contains("Strg+O")) << help.out.toStdString();
  EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
  const Outcome version = RunProgram({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, QStringLiteral("szenkonv " VK_VERSION "\n"));
  const Outcome wrong = RunProgram({"--hilfe"});
  EXPECT_EQ(wrong.status, 2);
  // One line naming the fault and one pointing at the help, as the batch command does.
  EXPECT_EQ(wrong.err, QStringLiteral("szenkonv: unbekannte Option --hilfe\n„szenkonv --help“ zeigt die Aufrufmöglichkeiten.\n"));
  EXPECT_TRUE(wrong.out.isEmpty()) << wrong.out.toStdString();
}

// Help and version that cannot be written (a full disk) are a failure: one line and status 1.
TEST(CommandLine, help_and_version_on_a_full_disk_fail_with_one_line) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const Outcome run = RunProgram({QString::fromLatin1(option)}, {}, QStringLiteral("/dev/full"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, QStringLiteral("szenkonv: Die Standardausgabe kann nicht geschrieben werden. "
                                      "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden\n"));
  }
}

// Without a display the program says so in one German line and exits with 1, for each way
// the toolkit may look for one; it never aborts.
TEST(CommandLine, no_display_gives_one_german_line_and_status_1) {
  QTemporaryDir scenario;
  const std::map<QString, QString> cases[] = {
      {},                                                  // nothing set
      {{"QT_QPA_PLATFORM", "xcb"}},                        // X without DISPLAY
      {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":7391"}},  // a display that is not there
      {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "vk-none"}},
  };
  for (const auto& env : cases) {
    std::string trace;
    for (const auto& [name, value] : env) trace += name.toStdString() + "=" + value.toStdString() + " ";
    SCOPED_TRACE(trace);
    const Outcome run = RunProgram({scenario.path() + "/hafen.jpg"}, env);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, QString::fromStdString(command_line::NoDisplayMessage() + "\n"));
    EXPECT_TRUE(run.out.isEmpty());
  }
}

}  // namespace
