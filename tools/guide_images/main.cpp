// Drives the real application on the virtual instrument through a whole lesson, offscreen, and
// writes the screenshots of the teacher's guide and of the AppStream metadata.
// Usage: QT_QPA_PLATFORM=offscreen ocrelis-guide-images <output folder> [<groups' workbooks>]
// (scripts/make-guide-images builds and runs it into docs/images). With a folder of groups'
// workbooks, the class results window is pictured too.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/Application.h"
#include "app/LinkSupervisor.h"
#include "calibration/Calibration.h"
#include "calibration/CalibrationGraph.h"
#include "classresults/ClassResultsWindow.h"
#include "core/AppState.h"
#include "kinetics/KineticsGraph.h"
#include "kinetics/KineticsScreen.h"
#include "platform/NumericLocale.h"
#include "plot/Figure.h"
#include "plot/PlotCanvas.h"
#include "plot/PlotWindow.h"
#include "simulator/VirtualInstrument.h"
#include "simulator/VirtualInstrumentPort.h"
#include "simulator/VirtualPortLister.h"
#include "simulator_ui/VirtualInstrumentWindow.h"
#include "ui/Dialogs.h"
#include "ui/InstrumentExchange.h"
#include "ui/MainWindow.h"

namespace {

using namespace std::chrono_literals;
using ocrelis::simulator::CuvetteContent;

// Answers every question yes and saves into the output folder; a guide run has nobody to ask.
class GuideDialogs final : public ocrelis::ui::Dialogs {
 public:
  explicit GuideDialogs(QString folder) : m_folder(std::move(folder)) {}
  bool question(QWidget*, const QString&, const QString&) override { return true; }
  void warning(QWidget*, const QString& title, const QString& text) override {
    std::fprintf(stderr, "warning: %s: %s\n", qPrintable(title), qPrintable(text));
  }
  void error(QWidget*, const QString& title, const QString& text) override {
    std::fprintf(stderr, "error: %s: %s\n", qPrintable(title), qPrintable(text));
  }
  void information(QWidget*, const QString&, const QString&) override {}
  QString saveFile(QWidget*, const SaveFileRequest& request) override {
    return QDir(m_folder).filePath(QStringLiteral("guide") + request.defaultExtension);
  }

 private:
  QString m_folder;
};

class Lesson {
 public:
  Lesson(ocrelis::app::Application& app,
         std::shared_ptr<ocrelis::simulator::VirtualInstrument> bench, QDir out)
      : m_app(app), m_bench(std::move(bench)), m_out(std::move(out)) {}

  ocrelis::ui::MainWindow& window() { return *m_app.window(); }
  const ocrelis::core::AppState& state() { return m_app.state(); }

  template <class T = QWidget>
  T* find(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == name) return qobject_cast<T*>(top);
      if (T* w = top->findChild<T*>(name)) return w;
    }
    return nullptr;
  }

  bool waitFor(const std::function<bool()>& done, const char* what,
               std::chrono::milliseconds timeout = 20s) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) {
        std::fprintf(stderr, "guide: %s did not come within %lld ms\n", what,
                     static_cast<long long>(timeout.count()));
        return false;
      }
      QTest::qWait(20);
    }
    return true;
  }

  // The pointer entering a button, as a user's does before a click: the menu's hover help.
  void hover(const QString& name) {
    if (auto* button = find<QPushButton>(name)) {
      QEvent enter(QEvent::Enter);
      QApplication::sendEvent(button, &enter);
      QTest::qWait(30);
    }
  }

  // The pointer resting over a point of a graph, in data coordinates: its hover annotation.
  void point(ocrelis::plot::Figure& figure, QPointF data) {
    ocrelis::plot::PlotCanvas& canvas = figure.canvas();
    const QPoint at = canvas.mapFrom(&figure, figure.dataToPixel(data).toPoint());
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(canvas.mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &move);
    QTest::qWait(50);
  }

  // Clicks an enabled button by its name; false when it is missing or disabled.
  bool click(const QString& name, bool waitForReply = true) {
    auto* button = find<QPushButton>(name);
    if (!button || !button->isVisible() || !button->isEnabled()) {
      std::fprintf(stderr, "guide: no button %s to click\n", qPrintable(name));
      return false;
    }
    button->click();
    QTest::qWait(50);
    // A measurement returns at once; its result comes with the instrument's reply. A kinetic
    // run keeps the exchange busy until it ends: its start is not waited for.
    if (!waitForReply) return true;
    return waitFor([&] { return !m_app.exchange().isBusy(); }, "the instrument's reply");
  }

  bool type(const QString& name, const QString& text, bool pressReturn = true) {
    auto* entry = find<QLineEdit>(name);
    if (!entry) {
      std::fprintf(stderr, "guide: no entry %s\n", qPrintable(name));
      return false;
    }
    entry->setFocus();
    entry->clear();
    QTest::keyClicks(entry, text);
    if (pressReturn) QTest::keyClick(entry, Qt::Key_Return);
    QTest::qWait(30);
    return true;
  }

  ocrelis::app::Application& app() { return m_app; }
  void put(CuvetteContent content) {
    m_bench->setContent(content);
    if (m_benchWindow) m_benchWindow->refresh();
  }
  void setBenchWindow(ocrelis::simulator_ui::VirtualInstrumentWindow* w) { m_benchWindow = w; }

  // The virtual instrument's own window, alone.
  bool shotBench(const QString& file) {
    if (!m_benchWindow) return false;
    m_benchWindow->refresh();
    QTest::qWait(100);
    const QString path = m_out.filePath(file);
    if (!m_benchWindow->grab().save(path)) {
      std::fprintf(stderr, "guide: cannot write %s\n", qPrintable(path));
      return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
  }
  void setReactionSpeed(double factor) { m_bench->setReactionSpeed(factor); }

  // An enlarged view, pictured alone: `open` runs its window until the picture is taken.
  bool shotEnlarged(const QString& file, const std::function<void()>& open) {
    bool saved = false;
    QTimer look;
    look.setInterval(100);
    QObject::connect(&look, &QTimer::timeout, [&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* view = qobject_cast<ocrelis::plot::PlotWindow*>(top);
        if (!view || !view->isVisible()) continue;
        look.stop();
        const QString path = m_out.filePath(file);
        saved = view->figure().grab().save(path);
        if (saved) std::printf("%s\n", qPrintable(path));
        view->close();
        return;
      }
    });
    look.start();
    open();
    if (!saved) std::fprintf(stderr, "guide: no enlarged view for %s\n", qPrintable(file));
    return saved;
  }

  // The main window with every other visible window of ours painted where it stands.
  bool shot(const QString& file) {
    QTest::qWait(100);
    QWidget& main = window();
    QPixmap picture = main.grab();
    QPainter painter(&picture);
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top == &main || !top->isVisible() ||
          top->objectName() == QStringLiteral("fenetre_instrument_virtuel"))
        continue;
      // Our secondary windows are centred on the screen, as the main window is; the offscreen
      // screen is smaller than the one laid out for, so centre them on the main window here.
      const QPixmap window = top->grab();
      painter.drawPixmap((main.width() - window.width()) / 2, (main.height() - window.height()) / 2,
                         window);
    }
    painter.end();
    const QString path = m_out.filePath(file);
    if (!picture.save(path)) {
      std::fprintf(stderr, "guide: cannot write %s\n", qPrintable(path));
      return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
  }

 private:
  ocrelis::app::Application& m_app;
  std::shared_ptr<ocrelis::simulator::VirtualInstrument> m_bench;
  QDir m_out;
  ocrelis::simulator_ui::VirtualInstrumentWindow* m_benchWindow = nullptr;
};

bool runLesson(Lesson& l) {
  bool ok = true;
  ok &= l.waitFor(
      [&] {
        return l.find<QPushButton>(QStringLiteral("btn_zero")) &&
               l.find<QPushButton>(QStringLiteral("btn_zero"))->isVisible();
      },
      "the zero's button");
  ok &= l.shot(QStringLiteral("accueil.png"));

  l.put(CuvetteContent::solvent());
  ok &= l.click(QStringLiteral("btn_zero"));
  ok &= l.shot(QStringLiteral("zero.png"));

  l.put(CuvetteContent::standardNumber(4));
  ok &= l.click(QStringLiteral("btn_spectre"));
  ok &= l.shot(QStringLiteral("spectre.png"));
  ok &= l.shotBench(QStringLiteral("instrument_virtuel.png"));

  // The wavelength dialog is pictured open, then the choice is made.
  QTimer::singleShot(300, [&] {
    if (auto* list = l.find<QComboBox>(QStringLiteral("liste_longueurs_onde"))) {
      list->setCurrentIndex(list->findText(QStringLiteral("630 nm")));
    }
    ok &= l.shot(QStringLiteral("longueur_onde.png"));
    ok &= l.click(QStringLiteral("btn_valider"));
  });
  ok &= l.click(QStringLiteral("btn_onde"));
  ok &= l.waitFor([&] { return !l.find(QStringLiteral("fenetre_longueur_onde")); },
                  "the wavelength dialog's end");

  l.put(CuvetteContent::unknown());
  ok &= l.click(QStringLiteral("btn_absorbance"));
  ok &= l.shot(QStringLiteral("absorbance.png"));

  // Beer-Lambert: five standards, the graph with its model, then the unknown X.
  ok &= l.click(QStringLiteral("btn_loi"));
  const char* concentrations[] = {"1e-6", "2e-6", "4e-6", "6e-6", "8e-6"};
  for (int i = 0; i < 5; ++i) {
    ok &=
        l.type(QStringLiteral("saisie_tableau_%1").arg(i), QString::fromLatin1(concentrations[i]));
    l.put(CuvetteContent::standardNumber(i + 1));
    ok &= l.click(QStringLiteral("btn_tableau_%1").arg(i));
  }
  ok &= l.click(QStringLiteral("btn_afficher_graphique_loi"));
  ok &= l.click(QStringLiteral("btn_modelisation"));
  l.put(CuvetteContent::unknown());
  ok &= l.click(QStringLiteral("btn_cuveX"));
  ok &= l.shot(QStringLiteral("loi.png"));
  ok &= l.shotEnlarged(QStringLiteral("loi_agrandie.png"),
                       [&] { l.app().calibration().graph().detacher_graphique_loi(); });
  ok &= l.click(QStringLiteral("btn_retour"));

  // Kinetics: a run of 5 s intervals on the fading mixture for two minutes, with the reaction
  // sped up ten times, as the bench's speed list offers (the application's clock stays real),
  // pictured after Stop, when the export tile is shown.
  l.hover(QStringLiteral("btn_cinetique"));
  ok &= l.click(QStringLiteral("btn_cinetique"));
  if (auto* interval = l.find<QSpinBox>(QStringLiteral("spin_box_intervalle")))
    interval->setValue(0);
  if (auto* duration = l.find<QSpinBox>(QStringLiteral("spin_box_duree"))) duration->setValue(0);
  l.setReactionSpeed(10.0);
  l.put(CuvetteContent::reactingMixture());
  ok &= l.click(QStringLiteral("btn_acquisition"), false);
  QTest::qWait(121000);
  ok &= l.click(QStringLiteral("btn_stop"));
  ok &= l.waitFor(
      [&] {
        auto* back = l.find<QPushButton>(QStringLiteral("btn_retour_cinetique"));
        return back && back->isVisible() && back->isEnabled();
      },
      "the kinetics' back button");
  // The pointer on the point measured after one minute shows that point's values.
  const ocrelis::core::AppState& state = l.state();
  if (state.liste_temps_min.size() > 12) {
    l.point(*l.window().kineticsPanel()->figure(),
            QPointF(state.liste_temps_min[12], state.liste_absorbance_cinetique[12].value()));
  }
  ok &= l.shot(QStringLiteral("cinetique.png"));
  ok &= l.shotEnlarged(QStringLiteral("cinetique_agrandie.png"),
                       [&] { l.app().kinetics().graph().detacher_graphique_cinetique(); });

  // The whole workbook, for the picture of the spreadsheet.
  if (auto* menu = l.find<QMenu>(QStringLiteral("menu_context_cinetique"))) {
    for (QAction* action : menu->actions()) {
      if (action->text() == QStringLiteral("Vers Excel")) action->trigger();
    }
  } else {
    std::fprintf(stderr, "guide: no kinetics export menu\n");
    ok = false;
  }
  return ok;
}

// The class results of the groups' workbooks in `groups`, a reference typed and the ninth
// group left out (its fourth standard is wrongly diluted, as its remark says), pictured at the
// size of a small laptop's screen.
bool classShot(GuideDialogs& dialogs, const QString& groups, const QDir& out) {
  ocrelis::classresults::ClassResultsWindow window(dialogs);
  window.resize(1366, 740);
  window.show();
  window.addPaths({groups});
  const auto settled = [&] {
    for (int i = 0; i < 500 && window.waiting() > 0; ++i) QTest::qWait(20);
    QTest::qWait(100);
    return window.waiting() == 0;
  };
  if (!settled() || window.files().size() < 9) {
    std::fprintf(stderr, "guide: the groups' workbooks of %s were not read\n", qPrintable(groups));
    return false;
  }
  if (auto* reference = window.findChild<QLineEdit*>(QStringLiteral("saisie_reference"))) {
    reference->setText(QStringLiteral("5.32e-6"));
  }
  if (auto* table = window.findChild<QTableWidget*>(QStringLiteral("tableau_classe"))) {
    if (QTableWidgetItem* counted = table->item(8, 0)) counted->setCheckState(Qt::Unchecked);
  }
  QTest::qWait(200);
  const QString path = out.filePath(QStringLiteral("classe.png"));
  if (!window.grab().save(path)) {
    std::fprintf(stderr, "guide: cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qtApp(argc, argv);
  ocrelis::platform::useCNumbersProcessWide();
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: ocrelis-guide-images <output folder> [<groups' workbooks>]\n");
    return 2;
  }
  QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  QApplication::setQuitOnLastWindowClosed(false);

  GuideDialogs dialogs(out.absolutePath());
  ocrelis::app::Application app(dialogs);
  ocrelis::simulator::VirtualInstrument::Config config;
  config.seed = 7;  // the same pictures at every run
  config.timing = ocrelis::simulator::FirmwareTiming::realistic().scaled(0.1);
  auto bench = std::make_shared<ocrelis::simulator::VirtualInstrument>(config);
  bench->setNoise(0.0);
  app.state().port_serie = std::make_unique<ocrelis::simulator::VirtualInstrumentPort>(bench);
  ocrelis::simulator::VirtualPortLister lister(bench);

  ocrelis::app::StartOptions options;
  options.screenWidth = 1920;
  options.screenHeight = 1080;
  options.pixelsPerInch = 96;
  QString missing;
  if (!app.startUp(options, &missing)) {
    std::fprintf(stderr, "cannot start: %s is missing (run from the repository)\n",
                 qPrintable(missing));
    return 1;
  }
  app.createLink(lister).start();

  Lesson lesson(app, bench, out);
  ocrelis::simulator_ui::VirtualInstrumentWindow benchWindow(bench);
  benchWindow.show();
  lesson.setBenchWindow(&benchWindow);
  bool ok = runLesson(lesson);
  app.end();
  if (argc == 3) ok &= classShot(dialogs, QString::fromLocal8Bit(argv[2]), out);
  return ok ? 0 : 1;
}
