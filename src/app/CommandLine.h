#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace ocrelis::ui {
class Dialogs;
}

namespace ocrelis::app {

// How the application reaches its instrument (with no option it scans the serial ports), and
// the workbook to open as the lesson: `ocrelis [options] [FILE]`; or `ocrelis --classe
// [FILE...]`, the class's results alone, without any instrument.
struct CommandLine {
  enum class Instrument { Scan, Device, Simulate };
  Instrument instrument = Instrument::Scan;
  std::string device;  // --port DEVICE
  char model = 'A';    // --simulate=A|B
  bool help = false;
  std::string file;                // a workbook (.xlsx, .ods); after "--" a name may start with "-"
  bool classe = false;             // --classe: the window "Résultats de la classe" only
  std::vector<std::string> files;  // its workbooks and folders
};

// Parses the arguments after the program name. nullopt with a message for a bad command line.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string* error);

std::string usageText();

// A command line we cannot use: the message and the usage on `err`, and also in an error
// dialog when a display exists, since a program started from the desktop (a file dropped on
// its icon) has no console to show `err`.
void reportBadCommandLine(const std::string& error, bool display, ui::Dialogs& dialogs,
                          std::ostream& err);

}  // namespace ocrelis::app
