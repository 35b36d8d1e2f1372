#include "app/CommandLine.h"

#include <QString>
#include <ostream>

#include "ui/Dialogs.h"

namespace ocrelis::app {

std::string usageText() {
  return "Usage: ocrelis [--scan | --simulate[=A|B] | --port DEVICE] [--help] [FILE]\n"
         "       ocrelis --classe [FILE...]\n"
         "\n"
         "Without an option, Ocrelis looks for the spectrophotometer among the serial ports.\n"
         "FILE is a workbook (.xlsx or .ods) written by Ocrelis, opened as the lesson; a name\n"
         "that starts with '-' is given after '--'.\n"
         "  --scan            look for the spectrophotometer among the serial ports (default)\n"
         "  --simulate[=A|B]  use the virtual instrument (model A: 8 wavelengths, the default;\n"
         "                    model B: 6 wavelengths), with its control window\n"
         "  --port DEVICE     open DEVICE (for example /dev/ttyUSB0, COM3 or a pseudo-terminal)\n"
         "                    without scanning, then wait for the instrument's model byte\n"
         "  --classe          the class's results from the groups' workbooks (FILE...: workbooks\n"
         "                    or folders of them), without any instrument\n"
         "  --help            show this text\n";
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string* error) {
  CommandLine cl;
  bool instrumentChosen = false;
  const auto choose = [&](CommandLine::Instrument instrument) {
    if (instrumentChosen) {
      if (error) *error = "choose one of --scan, --simulate and --port";
      return false;
    }
    instrumentChosen = true;
    cl.instrument = instrument;
    return true;
  };
  bool optionsEnded = false;
  // One workbook, or with --classe any number: decided once every argument is read.
  const auto takeFile = [&](const std::string& a) {
    cl.files.push_back(a);
    if (cl.file.empty()) cl.file = a;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || (!a.empty() && a[0] != '-')) {
      if (a.empty()) {
        if (error) *error = "an empty file name";
        return std::nullopt;
      }
      takeFile(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "--classe") {
      cl.classe = true;
    } else if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--scan") {
      if (!choose(CommandLine::Instrument::Scan)) return std::nullopt;
    } else if (a == "--simulate" || a.rfind("--simulate=", 0) == 0) {
      if (!choose(CommandLine::Instrument::Simulate)) return std::nullopt;
      if (a.size() > 10) {
        const std::string model = a.substr(11);
        if (model != "A" && model != "B") {
          if (error) *error = "--simulate takes A or B, not '" + model + "'";
          return std::nullopt;
        }
        cl.model = model[0];
      }
    } else if (a == "--port" || a.rfind("--port=", 0) == 0) {
      if (!choose(CommandLine::Instrument::Device)) return std::nullopt;
      if (a == "--port") {
        if (i + 1 >= args.size() || args[i + 1].empty()) {
          if (error) *error = "--port needs a device, for example --port /dev/ttyUSB0";
          return std::nullopt;
        }
        cl.device = args[++i];
      } else {
        cl.device = a.substr(7);
        if (cl.device.empty()) {
          if (error) *error = "--port needs a device, for example --port /dev/ttyUSB0";
          return std::nullopt;
        }
      }
    } else {
      if (error) *error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  if (cl.classe) {
    if (instrumentChosen) {
      if (error) *error = "--classe uses no instrument: no --scan, --simulate or --port with it";
      return std::nullopt;
    }
    cl.file.clear();
  } else if (cl.files.size() > 1) {
    if (error) *error = "one workbook at a time: '" + cl.files[0] + "' and '" + cl.files[1] + "'";
    return std::nullopt;
  }
  return cl;
}

void reportBadCommandLine(const std::string& error, bool display, ui::Dialogs& dialogs,
                          std::ostream& err) {
  err << "ocrelis: " << error << "\n\n" << usageText();
  if (display) {
    dialogs.error(nullptr, QStringLiteral("Ocrelis"),
                  QStringLiteral("Ocrelis ne peut pas démarrer avec ces arguments :\n%1\n\n%2")
                      .arg(QString::fromStdString(error), QString::fromStdString(usageText())));
  }
}

}  // namespace ocrelis::app
