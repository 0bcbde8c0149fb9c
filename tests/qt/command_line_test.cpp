// The command line before any window: usage, version, and a clear refusal
// of what the program does not take, while the toolkit's options pass.
#include "shell_qt/startup/command_line.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>
#include <string>
#include <vector>

namespace glasslate {
namespace {

// An empty exitCode means the program should go on and start; a value is the code to leave with at
// once.
struct Outcome {
  std::optional<int> exitCode;
  QString out, err;
};

// Puts the program's name in front, where argv carries it, so each test lists just the arguments
// after it. Both streams write into the returned strings.
Outcome Handle(const QStringList& arguments) {
  Outcome outcome;
  QTextStream out(&outcome.out), err(&outcome.err);
  outcome.exitCode = HandleCommandLine(QStringList{QStringLiteral("glasslate")} + arguments, out, err);
  return outcome;
}

TEST(CommandLineTest, HelpAndVersionAnswerAndExitZero) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    const Outcome help = Handle({QString::fromLatin1(option)});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.err.isEmpty());
    for (const char* part : {"Usage: glasslate", "--version", "-platform", "millimetres", "Glasslate.reg"})
      EXPECT_TRUE(help.out.contains(QString::fromLatin1(part))) << part << " missing from:\n" << help.out.toStdString();
  }
  for (const char* option : {"--version", "-v"}) {
    SCOPED_TRACE(option);
    const Outcome version = Handle({QString::fromLatin1(option)});
    EXPECT_EQ(version.exitCode, 0);
    // The literals join at compile time, so GLASSLATE_VERSION has to be a string literal itself.
    // Comparing the whole output also rules out extra lines.
    EXPECT_EQ(version.out, QStringLiteral("Glasslate " GLASSLATE_VERSION "\n"));
  }
}

TEST(CommandLineTest, WhatItDoesNotTakeIsNamedAndExitsTwo) {
  struct Case {
    QStringList arguments;
    const char* named;
  };
  // The names leave out the dashes, so the message may spell the option with or without them. In
  // the last case the unknown option wins over --help: exit code 2 and no usage on out.
  const std::vector<Case> cases = {
      {{"--bogus"}, "bogus"},
      {{"-x"}, "x"},
      {{"somefile.txt"}, "somefile.txt"},
      {{"-platform"}, "platform"},  // its value is missing
      {{"--help", "--nonsense"}, "nonsense"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Outcome outcome = Handle(c.arguments);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_TRUE(outcome.out.isEmpty());
    EXPECT_TRUE(outcome.err.contains(QString::fromLatin1(c.named))) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(QStringLiteral("--help"))) << outcome.err.toStdString();
  }
}

TEST(CommandLineTest, NoOptionOrTheToolkitsOwnStartTheProgram) {
  // A value in an argument of its own, such as xcb after -platform, must not be refused as a stray
  // word the way somefile.txt is. One dash or two, and a value after an equals sign, pass as well.
  for (const QStringList& arguments :
       {QStringList{}, QStringList{"-platform", "xcb"}, QStringList{"-display", ":1", "-style", "fusion"},
        QStringList{"--platform=wayland", "-reverse"}}) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const Outcome outcome = Handle(arguments);
    EXPECT_FALSE(outcome.exitCode.has_value());
    EXPECT_TRUE(outcome.out.isEmpty());
    EXPECT_TRUE(outcome.err.isEmpty());
  }
}

}  // namespace
}  // namespace glasslate
