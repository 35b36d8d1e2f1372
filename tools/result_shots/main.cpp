// Pictures of the enlarged views as a user sees them on a screen of a given size: the spectrum,
// the law with each remark its result box can make, the kinetics with each of its remarks.
// Each view is pictured whole (its window) and, on a real display, with the whole screen.
// Usage: ocrelis-result-shots <output folder> [WIDTHxHEIGHT]   (default 1366x768)
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "app/Application.h"
#include "calibration/Calibration.h"
#include "calibration/CalibrationGraph.h"
#include "calibration/CalibrationTable.h"
#include "core/AppState.h"
#include "kinetics/KineticsGraph.h"
#include "kinetics/KineticsScreen.h"
#include "measure/Spectrum.h"
#include "measure/SpectrumTools.h"
#include "platform/NumericLocale.h"
#include "plot/Figure.h"
#include "plot/PlotWindow.h"
#include "support/LessonEdit.h"
#include "support/ScriptedDialogs.h"
#include "ui/MainWindow.h"

namespace {

using namespace ocrelis;
using core::Absorbance;

// Cleared by any failed window save in shootView; main returns 1 if it was cleared. The
// whole-screen saves are not checked.
bool g_ok = true;

// Runs `open`, which shows an enlarged view in a loop of its own, and pictures that view.
void shootView(const QDir& out, const QString& name, const std::function<void()>& open) {
  // The timer lives on this frame while open() stays in the view's loop, so it keeps firing until
  // a view appears.
  QTimer look;
  look.setInterval(50);
  // Every 50 ms looks for the first visible PlotWindow among the top-level widgets and ignores all
  // others.
  QObject::connect(&look, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* view = qobject_cast<plot::PlotWindow*>(w);
      if (!view || !view->isVisible()) continue;
      look.stop();
      // The 300 ms wait lets the view lay out and paint before it is grabbed.
      QTest::qWait(300);
      if (!view->grab().save(out.filePath(name + ".png"))) g_ok = false;
      // An offscreen platform has no real screen to grab, so the _screen picture is made only on a
      // real display.
      if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(out.filePath(name + "_screen.png"));
      }
      std::printf("%s: window %dx%d, figure %dx%d\n", qPrintable(name), view->width(),
                  view->height(), view->figure().width(), view->figure().height());
      // Closing the view ends its loop, so open() returns and the next view can be pictured.
      view->close();
      return;
    }
  });
  look.start();
  open();
}

// Writes concentrations c into the table's entry boxes and absorbances a into the lesson, then
// opens the enlarged law graph; boxes past c.size() are emptied and absorbances past a.size()
// become empty.
void law(app::Application& app, const QDir& out, const QString& name, const std::vector<double>& c,
         const std::vector<double>& a, double ax, const std::vector<double>& xHistory = {}) {
  core::AppState& state = app.state();
  // Each series has its own X: the readings of the one before are not its X's.
  test::editLesson(state, [&](core::Lesson& l) {
    l.liste_valeur_abs_cuveX.clear();
    l.liste_valeur_concentration_cuveX.clear();
    // Each past X reading is stored with concentration 0.0.
    for (double x : xHistory) {
      l.liste_valeur_abs_cuveX.push_back(Absorbance::measured(x));
      l.liste_valeur_concentration_cuveX.push_back(0.0);
    }
  });
  calibration::Calibration& cal = app.calibration();
  for (int i = 0; i < core::kCuvetteCount; ++i) {
    // Seventeen significant digits make the text read back as the same double.
    cal.table().entry(i)->setText(i < static_cast<int>(c.size()) ? QString::number(c[i], 'g', 17)
                                                                 : QString());
  }
  test::editLesson(state, [&](core::Lesson& l) {
    for (std::size_t i = 0; i < l.absorbances.size(); ++i) {
      l.absorbances[i] =
          i < a.size() ? std::optional<Absorbance>(Absorbance::measured(a[i])) : std::nullopt;
    }
    l.valeur_abs_cuveX = Absorbance::measured(ax);
  });
  state.afficher_modelisation = false;
  cal.graph().modelisation();
  shootView(out, name, [&] { cal.graph().detacher_graphique_loi(); });
}

// Builds a run with one reading every 10 s from 0 to seconds inclusive, lawOf taking time in
// minutes, plus noise rounded to thousandths; negative values are stored as zeroed. With seconds =
// 120 that is 13 points.
void kineticsRun(app::Application& app, const QDir& out, const QString& name,
                 const std::function<double(double)>& lawOf, int seconds, double noise) {
  core::AppState& state = app.state();
  // A new generator with fixed seed 7 per call gives each run the same noise sequence on every
  // machine.
  std::mt19937 generator(7);
  std::normal_distribution<double> gauss(0.0, noise);
  test::editLesson(state, [&](core::Lesson& l) {
    l.liste_temps.clear();
    l.liste_absorbance_cinetique.clear();
    for (int s = 0; s <= seconds; s += 10) {
      l.liste_temps.push_back(s);
      const double v = std::round((lawOf(s / 60.0) + gauss(generator)) * 1000.0) / 1000.0;
      l.liste_absorbance_cinetique.push_back(v < 0.0 ? Absorbance::zeroed()
                                                     : Absorbance::measured(v));
    }
    // Whole minutes, at least 1: 30 s gives 0 and so 1; 3600 s gives 60.
    l.duree_totale = std::max(1, seconds / 60);
  });
  shootView(out, name, [&] { app.kinetics().graph().detacher_graphique_cinetique(); });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ocrelis-result-shots <output folder> [WIDTHxHEIGHT]\n");
    return 2;
  }
  QApplication qapp(argc, argv);
  ocrelis::platform::useCNumbersProcessWide();
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.exists()) {
    std::fprintf(stderr, "result-shots: no folder %s\n", argv[1]);
    return 2;
  }
  int width = 1366;
  int height = 768;
  // An argument that does not yield both numbers is rejected with status 2.
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "result-shots: %s is no WIDTHxHEIGHT\n", argv[2]);
    return 2;
  }
  test::ScriptedDialogs dialogs;
  app::Application app(dialogs);
  app::StartOptions options;
  options.screenWidth = width;
  options.screenHeight = height;
  options.pixelsPerInch = 96;
  QString error;
  if (!app.startUp(options, &error)) {
    std::fprintf(stderr, "result-shots: %s\n", qPrintable(error));
    return 1;
  }
  core::AppState& state = app.state();
  // A relative path, resolved against the current folder.
  state.image_spectre_fond = "images/spectre_fond.png";
  (void)state.setModel({415, 445, 480, 515, 555, 590, 630, 680});
  state.selectWavelength("590 nm");
  // One absorbance per wavelength, in the order given to setModel.
  state.measureSpectrum({Absorbance::measured(0.12), Absorbance::measured(0.08),
                         Absorbance::measured(0.06), Absorbance::measured(0.09),
                         Absorbance::measured(0.31), Absorbance::measured(0.78),
                         Absorbance::measured(0.45), Absorbance::measured(0.05)});
  app.spectrum().afficher_spectre();
  shootView(out, QStringLiteral("spectrum_enlarged"),
            [&] { app.spectrumTools().detacher_graphique_spectre_normal(); });

  state.selectUnit("mol/L");
  const std::vector<double> c{1e-6, 2e-6, 4e-6, 6e-6, 8e-6};
  // Nearly proportional, about 1e5 per mol/L: 1e-6 gives 0.100. X at 0.524 lies within the
  // standards, while 0.9 in the next call lies past the highest, 0.785.
  const std::vector<double> a{0.100, 0.199, 0.397, 0.592, 0.785};
  law(app, out, QStringLiteral("law_worked_example"), c, a, 0.524);
  law(app, out, QStringLiteral("law_extrapolated"), c, a, 0.9);
  state.selectUnit("mg/L");
  // a = 0.05 + 0.1·c, e.g. c = 1 gives 0.15, so the line does not pass through the origin.
  law(app, out, QStringLiteral("law_intercept"), {1, 2, 3, 4, 5}, {0.15, 0.25, 0.35, 0.45, 0.55},
      0.3);
  law(app, out, QStringLiteral("law_same_concentration"), {2, 2, 2}, {0.5, 0.51, 0.49}, 0.3);
  law(app, out, QStringLiteral("law_one_standard"), {2}, {0.5}, 0.3);
  state.selectUnit("mol/L");
  const std::vector<double> c5{2e-6, 4e-6, 6e-6, 8e-6, 1e-5};
  // The others follow 0.198 per 2e-6, which puts the fourth at 0.792; it reads 0.872.
  law(app, out, QStringLiteral("law_outlier"), c5, {0.198, 0.396, 0.594, 0.872, 0.990}, 0.527);
  law(app, out, QStringLiteral("law_curvature"), c5, {0.194, 0.380, 0.558, 0.729, 0.891}, 0.499);
  law(app, out, QStringLiteral("law_two_standards"), {2e-6, 4e-6}, {0.199, 0.397}, 0.527);
  law(app, out, QStringLiteral("law_x_readings"), c, a, 0.546, {0.524, 0.526, 0.546});

  // Readings every 10 s over 3600 s give 361 points.
  kineticsRun(
      app, out, QStringLiteral("kinetics_crystal_violet"),
      [](double t) { return 1.04 * std::exp(-0.21 * t); }, 3600, 0.0025);
  kineticsRun(
      app, out, QStringLiteral("kinetics_undecided"),
      [](double t) { return std::exp(std::log(0.79) / 2.0 * t); }, 120, 0.01);
  kineticsRun(
      app, out, QStringLiteral("kinetics_poor_fit"),
      [](double t) { return 0.9 - 0.6 / (1.0 + std::exp(-2.0 * (t - 10.0))); }, 1200, 0.0025);
  kineticsRun(
      app, out, QStringLiteral("kinetics_final_absorbance"),
      [](double t) { return 0.05 + 0.95 * std::exp(-0.12 * t); }, 1800, 0.0025);
  kineticsRun(
      app, out, QStringLiteral("kinetics_rising"),
      [](double t) { return 0.8 - 0.75 * std::exp(-0.15 * t); }, 1800, 0.0025);
  kineticsRun(
      app, out, QStringLiteral("kinetics_below_model"),
      [](double t) { return -0.03 + 1.03 * std::exp(-0.12 * t); }, 1800, 0.0025);
  kineticsRun(
      app, out, QStringLiteral("kinetics_too_short"), [](double t) { return std::exp(-0.12 * t); },
      30, 0.0025);
  kineticsRun(
      app, out, QStringLiteral("kinetics_no_change"), [](double) { return 0.6; }, 600, 0.0025);
  // Ends the application before the exit status is returned.
  app.end();
  return g_ok ? 0 : 1;
}
