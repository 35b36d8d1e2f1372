#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/ClassResultsLauncher.h"
#include "app/CommandLine.h"
#include "app/DataFolders.h"
#include "app/LinkSupervisor.h"
#include "app/WorkbookOpening.h"
#include "platform/CachedPortLister.h"
#include "platform/DpiAwareness.h"
#include "platform/NumericLocale.h"
#include "platform/SystemSerialPort.h"
#include "simulator/VirtualInstrument.h"
#include "simulator/VirtualInstrumentPort.h"
#include "simulator/VirtualPortLister.h"
#include "simulator_ui/VirtualInstrumentWindow.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/TransientWindows.h"

// The life of the process: the command line, the choice of instrument (serial ports, one
// device, or the virtual instrument), the start-up and the main loop.
namespace ocrelis::app {

namespace {

bool hasDisplay() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

int runApplication(int argc, char** argv) {
  // --help needs no display: answered before the toolkit looks for one.
  const auto early = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), nullptr);
  if (early && early->help) {
    std::cout << usageText();
    return 0;
  }

  platform::declareSystemDpiAware();
  // The window is laid out in screen pixels and only its fonts follow the screen's pixels per
  // inch (scaled): the toolkit must not scale the whole window a second time.
  if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  }
  // Takes the toolkit's own options (-style, -platform, -reverse...) out of the arguments.
  QApplication qtApp(argc, argv);
  // The toolkit has just set the C library's locale from the environment: numbers back to "C".
  ocrelis::platform::useCNumbersProcessWide();
  QApplication::setApplicationName(QStringLiteral("Ocrelis"));
  QApplication::setApplicationVersion(QStringLiteral(OCRELIS_VERSION));
  // The main window goes only through the application end, never by closing its last window.
  QApplication::setQuitOnLastWindowClosed(false);

  // The toolkit's own words (Oui, Non, Annuler, the file dialog) in French, like the rest.
  QTranslator qtFrench;
  if (qtFrench.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qtFrench);
  }

  ui::QtDialogs dialogs;
  std::vector<std::string> args;
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) args.push_back(arguments[i].toStdString());
  std::string cmdError;
  const auto cl = parseCommandLine(args, &cmdError);
  if (!cl) {
    reportBadCommandLine(cmdError, hasDisplay(), dialogs, std::cerr);
    return 2;
  }
  if (cl->help) {
    std::cout << usageText();
    return 0;
  }
  if (cl->classe) {
    QStringList paths;
    for (const std::string& f : cl->files) paths << QString::fromStdString(f);
    return runClassResultsAlone(paths, dialogs);
  }

  Application app(dialogs);

  // The instrument: the serial ports, one given device, or the virtual instrument.
  std::shared_ptr<simulator::VirtualInstrument> virtualInstrument;
  std::unique_ptr<platform::PortLister> lister;
  if (cl->instrument == CommandLine::Instrument::Simulate) {
    simulator::VirtualInstrument::Config config;
    config.modelByte = cl->model;
    virtualInstrument = std::make_shared<simulator::VirtualInstrument>(config);
    app.state().port_serie = std::make_unique<simulator::VirtualInstrumentPort>(virtualInstrument);
    lister = std::make_unique<simulator::VirtualPortLister>(virtualInstrument);
  } else {
    app.state().port_serie = platform::makeSystemSerialPort();
    lister = platform::makeSystemPortLister();
  }

  QString missing;
  StartOptions options;
  options.sessionFolder = sessionFolder();
  const DataPlaces places = builtInDataPlaces(QCoreApplication::applicationDirPath());
  options.imagesFolder = findDataFolder(QStringLiteral("images"), places);
  options.fontsFolder = findDataFolder(QStringLiteral("fonts"), places);
  if (!app.startUp(options, &missing)) {
    std::cerr << "Ocrelis cannot start: the file " << missing.toStdString()
              << " cannot be read (is Ocrelis installed whole?).\n";
    if (hasDisplay()) {
      dialogs.error(nullptr, QStringLiteral("Ocrelis"),
                    QStringLiteral("Le fichier %1 est introuvable ou illisible.\n"
                                   "L'application ne peut pas démarrer.")
                        .arg(missing));
    }
    return 1;
  }

  std::unique_ptr<simulator_ui::VirtualInstrumentWindow> simulatorWindow;
  if (virtualInstrument) {
    simulatorWindow = std::make_unique<simulator_ui::VirtualInstrumentWindow>(virtualInstrument);
    // The bench stands for the instrument, not for a window of the application.
    simulatorWindow->setProperty(ui::kIndependentWindow, true);
    simulatorWindow->placeAtScreenRightEdge();
    simulatorWindow->show();
  }

  // Read before the instrument is looked for; it waits in the state as a restored lesson does,
  // and wins over an interrupted lesson.
  if (!cl->file.empty()) app.opening().openAtStart(QString::fromStdString(cl->file));

  app::LinkSupervisor& link = app.createLink(*lister);
  if (cl->instrument == CommandLine::Instrument::Device) {
    std::string error;
    if (!link.startOnDevice(cl->device, &error)) {
      std::cerr << "ocrelis: " << error << "\n";
      dialogs.error(app.window(), QStringLiteral("Ocrelis"),
                    QStringLiteral("Impossible d'ouvrir le port %1 :\n%2")
                        .arg(QString::fromStdString(cl->device), QString::fromStdString(error)));
      app.end();
      return 1;
    }
  } else {
    link.start();
  }
  const int rc = app.exec();
  simulatorWindow.reset();
  return rc;
}

}  // namespace ocrelis::app
