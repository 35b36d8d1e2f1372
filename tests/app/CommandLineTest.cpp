#include <gtest/gtest.h>

#include "app/CommandLine.h"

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
  const std::vector<std::vector<std::string>> bad = {
      {"--port"}, {"--port="}, {"--simulate=C"}, {"--simulate", "--port", "x"}, {"--scan", "--simulate"},
      {"--frobnicate"}};
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(parseCommandLine(args, &error).has_value()) << args.front();
    EXPECT_FALSE(error.empty());
  }
}

TEST(CommandLine, HelpIsAFlag) {
  const auto cl = parseCommandLine({"--help"}, nullptr);
  ASSERT_TRUE(cl.has_value());
  EXPECT_TRUE(cl->help);
  EXPECT_NE(usageText().find("--simulate"), std::string::npos);
}

}  // namespace
}  // namespace ocrelis::app
