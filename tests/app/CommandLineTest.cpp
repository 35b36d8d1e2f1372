#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <sstream>

#include "app/CommandLine.h"
#include "support/ScriptedDialogs.h"
#include "support/WaitUntil.h"

namespace ocrelis::app {
namespace {

TEST(CommandLine, ReadsTheInstrumentChoice) {
  struct Case {
    std::vector<std::string> args;
    CommandLine::Instrument instrument;
    std::string device;
    char model;
  };
  const Case cases[] = {
      {{}, CommandLine::Instrument::Scan, "", 'A'},
      {{"--scan"}, CommandLine::Instrument::Scan, "", 'A'},
      {{"--simulate"}, CommandLine::Instrument::Simulate, "", 'A'},
      {{"--simulate=B"}, CommandLine::Instrument::Simulate, "", 'B'},
      {{"--port", "/dev/pts/3"}, CommandLine::Instrument::Device, "/dev/pts/3", 'A'},
      {{"--port=COM3"}, CommandLine::Instrument::Device, "COM3", 'A'},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto cl = parseCommandLine(c.args, &error);
    ASSERT_TRUE(cl.has_value()) << error;
    EXPECT_EQ(cl->instrument, c.instrument);
    EXPECT_EQ(cl->device, c.device);
    EXPECT_EQ(cl->model, c.model);
  }
}

TEST(CommandLine, RefusesWhatItCannotUseWithAMessage) {
  const std::vector<std::vector<std::string>> bad = {{"--port"},
                                                     {"--port="},
                                                     {"--simulate=C"},
                                                     {"--simulate", "--port", "x"},
                                                     {"--scan", "--simulate"},
                                                     {"--frobnicate"}};
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(parseCommandLine(args, &error).has_value()) << args.front();
    EXPECT_FALSE(error.empty());
  }
}

TEST(CommandLine, TakesOneWorkbookBesideTheOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string file;
    CommandLine::Instrument instrument;
  };
  const Case cases[] = {
      {{"TP1.xlsx"}, "TP1.xlsx", CommandLine::Instrument::Scan},
      {{"--simulate", "/home/prof/Séance 3.ods"},
       "/home/prof/Séance 3.ods",
       CommandLine::Instrument::Simulate},
      {{"C:\\TP\\mesures.xlsx", "--port", "COM3"},
       "C:\\TP\\mesures.xlsx",
       CommandLine::Instrument::Device},
      {{"--", "-groupe2.xlsx"}, "-groupe2.xlsx", CommandLine::Instrument::Scan},
      {{"--scan"}, "", CommandLine::Instrument::Scan},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto cl = parseCommandLine(c.args, &error);
    ASSERT_TRUE(cl.has_value()) << error;
    EXPECT_EQ(cl->file, c.file);
    EXPECT_EQ(cl->instrument, c.instrument);
  }
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"a.xlsx", "b.xlsx"}, {""}, {"--", "a.xlsx", "b.ods"}}) {
    std::string error;
    EXPECT_FALSE(parseCommandLine(bad, &error).has_value());
    EXPECT_FALSE(error.empty());
  }
}

TEST(CommandLine, ClasseTakesAnyNumberOfWorkbooksAndNoInstrument) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {{"--classe"}, {}},
      {{"--classe", "g1.xlsx", "g2.ods", "/home/prof/TP 3"},
       {"g1.xlsx", "g2.ods", "/home/prof/TP 3"}},
      {{"g1.xlsx", "g2.xlsx", "--classe"}, {"g1.xlsx", "g2.xlsx"}},
      {{"--classe", "--", "-g1.xlsx", "--classe"}, {"-g1.xlsx", "--classe"}},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto cl = parseCommandLine(c.args, &error);
    ASSERT_TRUE(cl.has_value()) << error;
    EXPECT_TRUE(cl->classe);
    EXPECT_EQ(cl->files, c.files);
    // Nothing is opened as the lesson: there is no lesson without an instrument.
    EXPECT_EQ(cl->file, "");
  }
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--classe", "--simulate"},
                                              {"--port", "COM3", "--classe"},
                                              {"--classe", "--scan", "a.xlsx"},
                                              {"--classe", ""}}) {
    std::string error;
    EXPECT_FALSE(parseCommandLine(bad, &error).has_value()) << bad[1];
    EXPECT_FALSE(error.empty());
  }
  EXPECT_NE(usageText().find("--classe [FILE...]"), std::string::npos);
}

TEST(CommandLine, HelpIsAFlag) {
  const auto cl = parseCommandLine({"--help"}, nullptr);
  ASSERT_TRUE(cl.has_value());
  EXPECT_TRUE(cl->help);
  EXPECT_NE(usageText().find("--simulate"), std::string::npos);
}

TEST(CommandLine, ABadOneShowsTheUsageInADialogWhenADisplayExists) {
  for (const bool display : {true, false}) {
    test::ScriptedDialogs dialogs;
    std::ostringstream err;
    reportBadCommandLine("unknown argument 'C:\\TP\\mesures.xlsx'", display, dialogs, err);
    EXPECT_NE(err.str().find("unknown argument 'C:\\TP\\mesures.xlsx'"), std::string::npos);
    EXPECT_NE(err.str().find(usageText()), std::string::npos);
    ASSERT_EQ(dialogs.calls.size(), display ? 1u : 0u);
    if (display) {
      EXPECT_EQ(dialogs.calls[0].kind, "error");
      EXPECT_EQ(dialogs.calls[0].title, "Ocrelis");
      EXPECT_TRUE(dialogs.calls[0].text.contains("mesures.xlsx"));
      EXPECT_TRUE(dialogs.calls[0].text.contains(QString::fromStdString(usageText())));
    }
  }
}

// The program itself: the toolkit takes its own options before ours are read.
TEST(CommandLine, TheProgramLeavesTheToolkitItsOptions) {
  struct Case {
    QStringList args;
    bool withDisplayVariables;
    int exitCode;
    const char* output;  // in stdout for 0, in stderr otherwise
  };
  const Case cases[] = {
      {{"-platform", "offscreen", "--help"}, true, 0, "Usage: ocrelis"},
      {{"-platform", "offscreen", "-reverse", "--help"}, true, 0, "Usage: ocrelis"},
      {{"-platform", "offscreen", "--frobnicate"}, true, 2, "unknown argument '--frobnicate'"},
      // --help needs no display at all.
      {{"--help"}, false, 0, "Usage: ocrelis"},
  };
  for (const Case& c : cases) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!c.withDisplayVariables) {
      for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(QString::fromLatin1(name));
      }
    }
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(OCRELIS_APP), c.args);
    ASSERT_TRUE(program.waitForFinished(30000)) << c.args.join(' ').toStdString();
    const QString text = QString::fromUtf8(c.exitCode == 0 ? program.readAllStandardOutput()
                                                           : program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.args.join(' ').toStdString();
    EXPECT_EQ(program.exitCode(), c.exitCode) << c.args.join(' ').toStdString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.output))) << text.toStdString();
  }
}

// --classe starts no instrument and claims no session file; the same start without it does
// (its lock beside the file it will write).
TEST(CommandLine, TheClassWindowAloneKeepsNoSessionFile) {
  const QDir folder(QProcessEnvironment::systemEnvironment().value("XDG_DATA_HOME") + "/Ocrelis");
  const auto sessionFiles = [&] {
    return folder.entryList({QStringLiteral("seance-*")}, QDir::Files | QDir::Hidden).size();
  };
  struct Case {
    QStringList args;
    bool sessionFile;
  };
  for (const Case& c :
       {Case{{"-platform", "offscreen", "--classe", "tests/export/fixtures/lecon.xlsx"}, false},
        Case{{"-platform", "offscreen", "--simulate"}, true}}) {
    const qsizetype before = sessionFiles();
    QProcess program;
    program.start(QStringLiteral(OCRELIS_APP), c.args);
    ASSERT_TRUE(program.waitForStarted(10000));
    // Both wait for the user; the lesson's first write comes within a few seconds.
    const bool written = test::waitUntil([&] { return sessionFiles() > before; },
                                         std::chrono::seconds(c.sessionFile ? 20 : 3));
    EXPECT_EQ(program.state(), QProcess::Running) << c.args.join(' ').toStdString();
    EXPECT_EQ(written, c.sessionFile) << c.args.join(' ').toStdString();
    program.kill();
    program.waitForFinished(10000);
  }
}

}  // namespace
}  // namespace ocrelis::app
