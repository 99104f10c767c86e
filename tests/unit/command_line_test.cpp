#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/version_record.h"

namespace {

struct Outcome {
  std::optional<int> status;
  std::string out;
  std::string err;
};

Outcome Handle(const std::vector<const char*>& args) {
  std::ostringstream out;
  std::ostringstream err;
  Outcome outcome;
  outcome.status = baudora::HandleCommandLine(args, out, err);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

TEST(CommandLine, NoArgumentsStartTheWindow) {
  const Outcome o = Handle({});
  EXPECT_FALSE(o.status.has_value());
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
}

TEST(CommandLine, HelpAndVersion) {
  for (const char* help : {"--help", "-h"}) {
    const Outcome o = Handle({help});
    EXPECT_EQ(o.status, 0) << help;
    EXPECT_TRUE(o.out.starts_with("Usage: baudora [--help | --version]\n")) << o.out;
    EXPECT_EQ(o.err, "");
  }
  // --help wins wherever it stands.
  EXPECT_TRUE(Handle({"--version", "--help"}).out.starts_with("Usage: "));

  const Outcome v = Handle({"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, std::string("baudora 1.0.0.0\n") + "Быстрый расчет скорости UART\n" +
                       baudora::version::kLegalCopyright + "\n");
  EXPECT_EQ(v.err, "");
}

TEST(CommandLine, AnythingElseIsAUsageError) {
  struct Case {
    std::vector<const char*> args;
    std::string message;  // the first line on stderr
  };
  const std::vector<Case> cases = {
      {{"--verbose"}, "baudora: unknown option '--verbose'"},
      {{"-display"}, "baudora: unknown option '-display'"},
      {{"--help", "--bogus"}, "baudora: unknown option '--bogus'"},
      {{"file.txt"}, "baudora: unexpected argument 'file.txt'"},
      {{""}, "baudora: unexpected argument ''"},
      {{"--"}, "baudora: unknown option '--'"},
      // What could steer a terminal is shown escaped; text in other scripts stays as it is.
      {{"-\x1b[31mred"}, "baudora: unknown option '-\\x1B[31mred'"},
      {{"a\nb"}, "baudora: unexpected argument 'a\\x0Ab'"},
      {{"\xc2\x9b"}, "baudora: unexpected argument '\\xC2\\x9B'"},
      {{"\xff\xd0"}, "baudora: unexpected argument '\\xFF\\xD0'"},
      {{"\xed\xa0\x80"}, "baudora: unexpected argument '\\xED\\xA0\\x80'"},
      {{"скорость"}, "baudora: unexpected argument 'скорость'"},
  };
  for (const Case& c : cases) {
    const Outcome o = Handle(c.args);
    EXPECT_EQ(o.status, baudora::kExitUsage) << c.message;
    EXPECT_EQ(o.out, "") << c.message;
    EXPECT_EQ(o.err, c.message + "\nTry 'baudora --help' for more information.\n");
  }
}

TEST(CommandLine, AFailedWriteEndsWithStatus1) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  std::ostringstream err;
  const std::vector<const char*> args = {"--version"};
  EXPECT_EQ(baudora::HandleCommandLine(args, out, err), 1);
  EXPECT_EQ(err.str(), "baudora: cannot write the output\n");
}

}  // namespace
