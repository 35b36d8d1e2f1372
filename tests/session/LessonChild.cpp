// A lesson in a process of its own, for the tests that end it the hard way: it starts the
// application over a pseudo-terminal as a user does (its session kept in the data folder of
// XDG_DATA_HOME), measures a spectrum, three standards and X with the model shown, writes the
// workbook to argv[2], prints "ready" once the lesson is in its session file, then
//   kill:   waits to be killed;
//   unplug: the cable goes, the next measurement ends the application on the lost link;
//   quit:   closes the window and answers yes to the close confirmation.
// "shots DIR" instead starts again on the display with the real dialogs, over an interrupted
// lesson, and writes screenshots of the question and of the restored law screen to DIR.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "app/Application.h"
#include "app/LinkSupervisor.h"
#include "app/SessionKeeper.h"
#include "calibration/Calibration.h"
#include "calibration/CalibrationGraph.h"
#include "calibration/CalibrationTable.h"
#include "calibration/CuvetteX.h"
#include "calibration/LawScreen.h"
#include "export/ExportMenus.h"
#include "measure/Spectrum.h"
#include "measure/WavelengthSelection.h"
#include "measure/Zero.h"
#include "platform/NumericLocale.h"
#include "platform/QtPortLister.h"
#include "platform/SystemSerialPort.h"
#include "simulator/VirtualInstrumentTool.h"
#include "support/ScriptedDialogs.h"
#include "support/WaitUntil.h"
#include "ui/Dialogs.h"
#include "ui/ImageButton.h"
#include "ui/InstrumentExchange.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"

using namespace ocrelis;
using namespace std::chrono_literals;

namespace {

int fail(const char* what) {
  std::cerr << "lesson child: " << what << "\n";
  return 3;
}

bool waitFor(const std::function<bool()>& done) {
  return test::waitUntil(done, 20s, [] { QTest::qWait(5); });
}

void grabScreen(const QString& dir, const char* what) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen->geometry().size();
  screen->grabWindow(0).save(QStringLiteral("%1/%2-%3x%4.png")
                                 .arg(dir, QString::fromLatin1(what))
                                 .arg(size.width())
                                 .arg(size.height()));
}

// The real dialogs; the question is photographed while it is up, then answered yes.
class ShootingDialogs final : public ui::Dialogs {
 public:
  explicit ShootingDialogs(QString dir) : m_dir(std::move(dir)) {}
  bool question(QWidget* parent, const QString& title, const QString& text) override {
    QTimer::singleShot(1500, [this] {
      grabScreen(m_dir, "question");
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        box->button(QMessageBox::Yes)->click();
      }
    });
    answered = true;
    return m_real.question(parent, title, text);
  }
  void warning(QWidget* p, const QString& t, const QString& x) override { m_real.warning(p, t, x); }
  void error(QWidget* p, const QString& t, const QString& x) override { m_real.error(p, t, x); }
  void information(QWidget* p, const QString& t, const QString& x) override {
    m_real.information(p, t, x);
  }
  QString saveFile(QWidget*, const SaveFileRequest&) override { return {}; }
  bool answered = false;

 private:
  QString m_dir;
  ui::QtDialogs m_real;
};

int shots(const QString& dir) {
  test::VirtualInstrumentTool tool({"--fast", "--seed", "7"});
  if (!tool.spawned()) return fail("no virtual instrument");
  ShootingDialogs dialogs(dir);
  app::Application app(dialogs);
  app.state().port_serie = platform::makeSystemSerialPort();
  app::StartOptions options;
  options.sessionFolder = app::sessionFolder();
  QString error;
  if (!app.startUp(options, &error)) return fail("no start-up");
  platform::QtPortLister lister;
  std::string openError;
  if (!app.createLink(lister).startOnDevice(tool.devicePath(), &openError))
    return fail("no device");
  core::AppState& state = app.state();
  if (!waitFor([&] {
        return app.menu()->button(ui::MainMenu::Zero)->isEnabledState() && dialogs.answered &&
               !state.liste_concentrations.empty();
      })) {
    return fail("no model byte or no restored lesson");
  }
  app.zero().faire_le_blanc();
  if (!waitFor([&] { return state.blanc; })) return fail("no zero");
  if (!waitFor([&] { return !app.exchange().isBusy(); })) return fail("exchange busy");
  app.wavelength().action(QStringLiteral("630 nm"));
  app.calibration().law().loi();
  app.calibration().graph().modelisation();
  QTest::qWait(1000);
  grabScreen(dir, "loi");
  app.end();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qtApp(argc, argv);
  ocrelis::platform::useCNumbersProcessWide();
  QApplication::setApplicationName(QStringLiteral("Ocrelis"));
  if (argc < 3) return fail("usage: lesson_child kill|unplug|quit WORKBOOK | shots DIR");
  const std::string mode = argv[1];
  if (mode == "shots") return shots(QString::fromLocal8Bit(argv[2]));

  test::VirtualInstrumentTool tool({"--fast", "--seed", "7"});
  if (!tool.spawned()) return fail("no virtual instrument");
  // A killed child cannot end its tool: the test does, or the tool would keep the test's
  // output open and hold up the test runner.
  std::cout << "tool " << tool.pid() << std::endl;
  const std::string device = tool.devicePath();
  test::ScriptedDialogs dialogs;
  app::Application app(dialogs);
  app.state().port_serie = platform::makeSystemSerialPort();
  app::StartOptions options;
  options.screenWidth = 1920;
  options.screenHeight = 1080;
  options.pixelsPerInch = 96;
  options.sessionFolder = app::sessionFolder();
  QString error;
  if (!app.startUp(options, &error)) return fail("no start-up");
  platform::QtPortLister lister;
  std::string openError;
  if (!app.createLink(lister).startOnDevice(device, &openError)) return fail("no device");
  core::AppState& state = app.state();
  if (!waitFor([&] { return app.menu()->button(ui::MainMenu::Zero)->isEnabledState(); })) {
    return fail("no model byte");
  }

  app.zero().faire_le_blanc();
  if (!waitFor([&] { return state.blanc; })) return fail("no zero");
  if (!waitFor([&] { return !app.exchange().isBusy(); })) return fail("exchange busy");
  tool.command("cuve 4");
  app.spectrum().faire_le_spectre();
  if (!waitFor([&] { return !state.liste_absorbances_spectre.empty(); }))
    return fail("no spectrum");
  if (!waitFor([&] { return !app.exchange().isBusy(); })) return fail("exchange busy");
  app.wavelength().action(QStringLiteral("630 nm"));

  calibration::Calibration& cal = app.calibration();
  cal.law().loi();
  cal.table().selection_unite(QStringLiteral("mmol/L"));
  const char* concentrations[] = {"0.01", "0.02", "4e-2"};
  for (int i = 0; i < 3; ++i) {
    cal.table().entry(i)->setText(QString::fromLatin1(concentrations[i]));
    cal.table().lecture_saisie(i);
    tool.command("cuve " + std::to_string(i + 1));
    if (!tool.logged("ok cuve " + std::to_string(i + 1))) return fail("no cuvette");
    cal.table().clique_bouton(i);
    if (!waitFor([&] { return state.absorbances[i].has_value(); })) return fail("no standard");
    if (!waitFor([&] { return !app.exchange().isBusy(); })) return fail("exchange busy");
  }
  // Typed, never validated: it must come back as typed.
  cal.table().entry(5)->setText(QStringLiteral("0.06"));
  cal.graph().modelisation();
  tool.command("cuve X");
  if (!tool.logged("ok cuve X")) return fail("no cuvette X");
  cal.cuvetteX().clique_btn_cuveX();
  if (!waitFor([&] { return state.liste_valeur_abs_cuveX.size() == 1; })) return fail("no X");
  if (!waitFor([&] { return !app.exchange().isBusy(); })) return fail("exchange busy");

  dialogs.savePaths.push_back(QString::fromLocal8Bit(argv[2]));
  app.exports().exporter_tableau();
  if (!waitFor([&] { return app.session() && app.session()->settled(); })) return fail("not kept");
  std::cout << "ready " << app.session()->sessionFile().toStdString() << std::endl;

  if (mode == "kill") {
    for (;;) QTest::qWait(100);
  }
  if (mode == "unplug") {
    tool.command("unplug");
    cal.cuvetteX().clique_btn_cuveX();  // fails: the link-loss shutdown, then the end
  } else if (mode == "quit") {
    dialogs.answers.push_back(true);
    app.window()->close();
  }
  const int rc = app.exec();
  std::cout << "ended" << std::endl;
  return rc;
}
