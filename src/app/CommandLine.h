#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ocrelis::app {

// How the application reaches its instrument. With no option it scans the serial ports.
struct CommandLine {
  enum class Instrument { Scan, Device, Simulate };
  Instrument instrument = Instrument::Scan;
  std::string device;  // --port DEVICE
  char model = 'A';    // --simulate=A|B
  bool help = false;
};

// Parses the arguments after the program name. nullopt with a message for a bad command line.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string* error);

std::string usageText();

}  // namespace ocrelis::app
