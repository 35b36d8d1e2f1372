// Pictures of each state of the kinetics screen, for a look by eye: idle, counting down,
// running, stopped, and the enlarged graph. The instrument answers at once and the run's time
// is a manual clock, so every picture shows the same moment on every machine.
// Usage: QT_QPA_PLATFORM=offscreen ocrelis-kinetics-shots <output folder>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/Application.h"
#include "core/AppState.h"
#include "kinetics/AnsweringPort.h"
#include "kinetics/KineticsGraph.h"
#include "kinetics/KineticsScreen.h"
#include "kinetics/ValueListSpinBox.h"
#include "platform/NumericLocale.h"
#include "plot/PlotWindow.h"
#include "support/ManualClock.h"
#include "support/ScriptedDialogs.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"
#include "ui/StatusBar.h"

namespace {

using namespace ocrelis;

// Runs the event loop until done returns true or ten seconds pass, and returns whether done became
// true.
bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10'000); }

// Drives the kinetics screen through its states in order and writes one window picture per state;
// returns 1 as soon as an awaited state does not come, otherwise 0 only if every picture was
// saved.
int shoot(app::Application& app, test::ManualClock& clock, test::AnsweringPort& port,
          const QDir& out) {
  ui::MainWindow& window = *app.window();
  kinetics::KineticsScreen& screen = app.kinetics();
  bool ok = true;
  const auto shot = [&](const char* name) {
    // The short wait lets pending events repaint the window before it is grabbed; a failed save
    // clears ok but does not stop the sequence.
    QTest::qWait(20);
    const QString file = out.filePath(QString::fromLatin1(name) + ".png");
    if (!window.grab().save(file)) {
      std::fprintf(stderr, "kinetics-shots: cannot write %s\n", qPrintable(file));
      ok = false;
    }
  };
  // Reads the status bar's timer label, which the waits below compare with exact hh:mm:ss strings.
  const auto timer = [&] { return window.statusBar()->timerText()->text(); };
  const auto check = [&](bool reached, const char* what) {
    if (!reached) std::fprintf(stderr, "kinetics-shots: %s did not come\n", what);
    return reached;
  };
  // Spin boxes are found by object name; a name that is not found is skipped without a message.
  const auto choose = [&](int d, int interval, int duration) {
    const auto set = [&](const char* name, int value) {
      if (auto* spin = window.findChild<kinetics::ValueListSpinBox*>(QString::fromLatin1(name)))
        spin->setCurrentText(QString::number(value));
    };
    set("spin_box_delai", d);
    set("spin_box_intervalle", interval);
    set("spin_box_duree", duration);
  };

  screen.cinetique();
  shot("kinetics_idle");
  // With auto-advance off, time moves only through advance() below, so the countdown picture shows
  // the same moment on every machine.
  clock.setAutoAdvance(false);
  choose(30, 10, 5);
  screen.demarrer_cinetique();
  if (!check(waitFor([&] { return timer() == "00:00:30"; }), "the countdown")) return 1;
  // 30 − 3.5 leaves 26.5 s, and the awaited label is 00:00:26.
  clock.advance(3.5);
  if (!check(waitFor([&] { return timer() == "00:00:26"; }), "the countdown's fourth second"))
    return 1;
  shot("kinetics_countdown");
  // Twelve replies, from 1200 down to 540 in steps of 60 (k = 11 gives 1200 − 660).
  for (int k = 0; k < 12; ++k) port.queueReply(std::to_string(1200 - 60 * k));
  // Replies from the thirteenth request on are held back until release(), so the running picture
  // shows twelve points.
  port.holdRepliesFrom(13);
  clock.setAutoAdvance(true);
  if (!check(waitFor([&] { return app.state().liste_temps.size() >= 12; }), "twelve points"))
    return 1;
  shot("kinetics_running");
  // The stop is asked for before the held reply is released; the run counts as ended when
  // runActive turns false.
  screen.arret_cinetique();
  port.release();
  if (!check(waitFor([&] { return !screen.runActive(); }), "the run's end")) return 1;
  shot("kinetics_stopped");

  // The enlarged view is a nested loop: pictured and closed from inside it.
  QTimer look;
  // The enlarged graph runs its own loop, so the timer polls from inside it every 50 ms, grabs the
  // visible PlotWindow, stops itself and closes the view, which lets detacher_graphique_cinetique
  // return.
  look.setInterval(50);
  QObject::connect(&look, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* view = qobject_cast<plot::PlotWindow*>(w); view && view->isVisible()) {
        look.stop();
        if (!view->grab().save(out.filePath(QStringLiteral("kinetics_enlarged.png")))) ok = false;
        view->close();
      }
    }
  });
  look.start();
  // Must come after look.start(), as this call stays in the view's loop until the view closes.
  screen.graph().detacher_graphique_cinetique();
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ocrelis-kinetics-shots <output folder>\n");
    return 2;
  }
  QApplication qapp(argc, argv);
  ocrelis::platform::useCNumbersProcessWide();
  const QDir out(QString::fromLocal8Bit(argv[1]));
  // The folder must already exist; it is not created here.
  if (!out.exists()) {
    std::fprintf(stderr, "kinetics-shots: no folder %s\n", argv[1]);
    return 2;
  }
  test::ScriptedDialogs dialogs;
  app::Application app(dialogs);
  app::StartOptions options;
  // A fixed 1920x1080 screen at 96 pixels per inch keeps the layout the same on every machine.
  options.screenWidth = 1920;
  options.screenHeight = 1080;
  options.pixelsPerInch = 96;
  QString error;
  if (!app.startUp(options, &error)) {
    std::fprintf(stderr, "kinetics-shots: %s\n", qPrintable(error));
    return 1;
  }
  test::ManualClock clock;
  auto port = std::make_unique<test::AnsweringPort>(&clock);
  port->open("answering");
  // A reference is kept before ownership moves into the state, so shoot can still queue and hold
  // replies on this port.
  test::AnsweringPort& answering = *port;
  core::AppState& state = app.state();
  state.port_serie = std::move(port);
  // The state is set as if connected with the blank done, eight wavelengths and 630 nm selected,
  // so the kinetics screen can start a run.
  state.connexion = true;
  state.blanc = true;
  state.liste_longueurs_onde = {415, 445, 480, 515, 555, 590, 630, 680};
  state.longueur_onde_selection = "630 nm";
  // A link loss is only reported; the pictures go on.
  app.setLinkLoss([] { std::fprintf(stderr, "kinetics-shots: link loss\n"); });
  app.menu()->activer_btn_menu();
  app.kinetics().setClock(clock);
  const int status = shoot(app, clock, answering, out);
  // The run goes first: it may hold the clock and the port.
  app.end();
  return status;
}
