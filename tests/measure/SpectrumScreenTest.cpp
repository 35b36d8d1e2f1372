/*
 * Drives the whole application's spectrum screen through MeasurementTest. A fake port is fed the
 * instrument's reply, spectrum() runs a measurement, and state(), window() and the link-loss
 * counter are inspected afterwards. A fake dialogs object records every dialog call and hands out
 * queued save paths and yes/no answers, so the save tests run without user input. The tests cover
 * measurement, panel and tile placement, failed replies, replacement by a second spectrum, the
 * enlarged view, saving and the colour wheel.
 */
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "measure/MeasurementFixture.h"
#include "measure/Spectrum.h"
#include "measure/SpectrumTools.h"
#include "plot/Figure.h"
#include "plot/HoverCursor.h"
#include "plot/PlotWindow.h"
#include "ui/Dialogs.h"
#include "ui/InfoBar.h"
#include "ui/ToolTile.h"
#include "ui/WorkbookFolder.h"

namespace ocrelis::test {
namespace {

using core::Absorbance;

class SpectrumScreenTest : public MeasurementTest {
 protected:
  // Marks blanc in the state and enables the menu buttons before any test measures.
  void SetUp() override {
    MeasurementTest::SetUp();
    state().blanc = true;
    m_app->menu()->activer_btn_menu();
  }
  plot::Figure& figure() { return *window().spectrumPanel()->figure(); }
  // Position of a widget's origin within the centre area, which all placement checks use.
  QPoint inCentre(const QWidget* w) { return w->mapTo(window().centreArea(), QPoint(0, 0)); }
  // Runs the enlarged view and hands its window to `look` before closing it.
  void withEnlargedView(const std::function<void(plot::PlotWindow&)>& look) {
    bool seen = false;
    // Queued with zero delay, so it runs from the event loop entered during the next call. If no
    // visible PlotWindow is found then, seen stays false and the expectation after the call fails.
    QTimer::singleShot(0, [&] {
      const auto windows = QApplication::topLevelWidgets();
      for (QWidget* w : windows) {
        if (auto* view = qobject_cast<plot::PlotWindow*>(w); view && view->isVisible()) {
          seen = true;
          look(*view);
          view->close();
        }
      }
    });
    m_app->spectrumTools().detacher_graphique_spectre_normal();
    EXPECT_TRUE(seen);
  }
};

TEST_F(SpectrumScreenTest, MeasuresDrawsAndPlacesTheTiles) {
  // Ten numbers for eight wavelengths: the extra two are ignored; 60 and below become 0.
  m_port->feed("10 60 61 523 800 600 100 50 99 99\r\n");
  spectrum();
  // The command sent to the instrument is "spectre".
  EXPECT_EQ(m_port->written(), "spectre");
  EXPECT_EQ(m_linkLosses, 0);
  // 10 and 60 are zeroed, 61 gives 0.061, 100 gives 0.1 and 50 is zeroed. The trailing 99s are
  // dropped.
  const std::vector<Absorbance> expected = {
      Absorbance::zeroed(),        Absorbance::zeroed(),      Absorbance::measured(0.061),
      Absorbance::measured(0.523), Absorbance::measured(0.8), Absorbance::measured(0.6),
      Absorbance::measured(0.1),   Absorbance::zeroed()};
  EXPECT_EQ(state().liste_absorbances_spectre, expected);
  EXPECT_FALSE(state().survol_btn);
  EXPECT_EQ(window().infoBar()->text(), "Mesure terminée !");
  EXPECT_EQ(window().infoBar()->style(), ui::InfoBar::Style::Status);

  ui::GraphPanel* panel = window().spectrumPanel();
  EXPECT_TRUE(panel->isVisible());
  // The panel sits at x = 446 at the state's top padding, with the figure inset 30 by 5 pixels
  // inside it.
  EXPECT_EQ(inCentre(panel), QPoint(446, state().pad_y));
  EXPECT_EQ(figure().mapTo(panel, QPoint(0, 0)), QPoint(30, 5));
  EXPECT_EQ(figure().size(), QSize(420, 390));
  EXPECT_EQ(figure().xRange(), std::make_pair(415.0, 680.0));
  // The largest absorbance is 0.8, so the top is 0.8 × 1.2 = 0.96.
  EXPECT_DOUBLE_EQ(figure().yRange().second, 0.96);
  EXPECT_EQ(figure().title(), "Spectre d'absorption");

  struct Tile {
    ui::Tile which;
    const char* name;
    int dy;
    QPoint caption;
  };
  // The three tiles stack at x = 890, at 40, 130 and 235 pixels below the padding, each with its
  // own caption offset.
  const Tile tiles[] = {
      {ui::Tile::SpectreExporter, "canvas_spectre_exporter", 40, {10, 60}},
      {ui::Tile::EnregistrerGraphique, "canvas_enregistrer_graphique", 130, {5, 60}},
      {ui::Tile::CercleChromatique, "canvas_cercle_chromatique", 235, {0, 60}}};
  for (const Tile& t : tiles) {
    ui::ToolTile* tile = window().tile(t.which);
    EXPECT_TRUE(tile->isVisible()) << t.name;
    EXPECT_EQ(inCentre(tile), QPoint(890, state().pad_y + t.dy)) << t.name;
    EXPECT_EQ(tile->caption()->mapTo(tile, QPoint(0, 0)), t.caption) << t.name;
    EXPECT_TRUE(tile->caption()->isVisible());
  }
  // The Spectre menu button is enabled again once the measurement ends.
  EXPECT_TRUE(m_app->menu()->button(ui::MainMenu::Spectre)->isEnabledState());
}

TEST_F(SpectrumScreenTest, FailuresEndInTheLinkLossAndKeepTheLastSpectrum) {
  m_port->feed("100 200 300 400 500 600 700 800\n");
  spectrum();
  const auto first = state().liste_absorbances_spectre;
  ASSERT_EQ(first.size(), 8u);
  struct Case {
    const char* reply;
    const char* background;
  };
  // Each case must add exactly one link loss: too few numbers, a non-number, or a valid reply
  // whose background picture cannot be read.
  const Case cases[] = {
      {"1 2 3\n", "images/spectre_fond.png"},                          // too few numbers
      {"100 200 x 400 500 600 700 800\n", "images/spectre_fond.png"},  // not a number
      {"100 200 300 400 500 600 700 800\n", "images/absent.png"},      // unreadable picture
  };
  int losses = 0;
  for (const Case& c : cases) {
    // Set before each measurement, so only the third case points at a missing picture.
    state().image_spectre_fond = c.background;
    m_port->feed(c.reply);
    spectrum();
    EXPECT_EQ(m_linkLosses, ++losses) << c.reply;
  }
  // The earlier eight-point spectrum is still held after all three failures.
  EXPECT_EQ(state().liste_absorbances_spectre.size(), 8u);
}

TEST_F(SpectrumScreenTest, ASecondSpectrumReplacesTheFirstEverywhere) {
  m_port->feed("100 200 300 400 500 600 700 800\n");
  spectrum();
  m_port->feed("800 700 600 500 400 300 200 100\n");
  spectrum();
  // Both spectra top out at 0.8, so the y-range alone cannot tell them apart. The first value, 0.8
  // rather than 0.1, shows the replacement.
  EXPECT_EQ(state().liste_absorbances_spectre.front(), Absorbance::measured(0.8));
  EXPECT_DOUBLE_EQ(figure().yRange().second, 0.96);
  withEnlargedView([](plot::PlotWindow& view) {
    EXPECT_EQ(view.windowTitle(), "Ocrelis");
    EXPECT_EQ(view.figure().size(), QSize(720, 864));
    EXPECT_FALSE(view.isMaximized());
    EXPECT_DOUBLE_EQ(view.figure().yRange().second, 0.96);
    // the first point of the second spectrum, as the hover cursor reads it
    view.hoverCursor().pointerAt(view.figure().dataToPixel(QPointF(415, 0.8)));
    EXPECT_EQ(view.hoverCursor().text(), "A = 0.800\nλ = 415 nm");
  });
}

TEST_F(SpectrumScreenTest, APressOnTheGraphOpensOneEnlargedViewOfTheCurrentSpectrum) {
  m_port->feed("100 200 300 400 500 600 700 800\n");
  spectrum();
  int views = 0;
  // Counts visible enlarged views 50 ms after the press, then closes them.
  QTimer::singleShot(50, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* view = qobject_cast<plot::PlotWindow*>(w); view && view->isVisible()) {
        ++views;
        view->close();
      }
    }
  });
  // A right-button press on the graph is the trigger. The 200 ms wait below lets the timer fire.
  emit figure().mousePressed(Qt::RightButton);
  QTest::qWait(200);
  EXPECT_EQ(views, 1);
}

class SpectrumSaveTest : public SpectrumScreenTest {
 protected:
  // Measures one spectrum first so each save test has a graph to write.
  void SetUp() override {
    SpectrumScreenTest::SetUp();
    m_port->feed("100 200 300 400 500 600 700 800\n");
    spectrum();
    ASSERT_TRUE(m_dir.isValid());
  }
  QTemporaryDir m_dir;
};

TEST_F(SpectrumSaveTest, AsksWithTheSaveDialogAndWritesNothingWhenCancelled) {
  m_app->spectrumTools().enregistrer_graphique_spectre();
  // No save path is queued, so the save dialog comes back cancelled and nothing is written.
  ASSERT_EQ(dialogs.calls.size(), 1u);
  const auto& request = dialogs.calls[0].request;
  EXPECT_EQ(request.title, "Enregistrer sous...");
  EXPECT_EQ(request.initialName, "spectre.png");
  EXPECT_EQ(request.defaultExtension, ".png");
  // Four file types are offered: PNG, JPEG, SVG and a catch-all "*".
  ASSERT_EQ(request.types.size(), 4u);
  EXPECT_EQ(request.types[0].name, "PNG");
  EXPECT_EQ(request.types[1].extension, ".jpg");
  EXPECT_EQ(request.types[2].extension, ".svg");
  EXPECT_EQ(request.types[3].extension, "*");
  EXPECT_EQ(ui::nameFilter(request.types[3]), "Tous les fichiers (*)");
  // Where the workbooks go, never a drive's root.
  EXPECT_EQ(request.initialFolder, ui::workbookFolder());
  EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_F(SpectrumSaveTest, WritesPngAndJpegAtTheFigureSizeAndSvgWithItsBackground) {
  // Each call takes the next queued path, so the three saves go to three formats.
  for (const char* name : {"s.png", "s.jpg", "s.svg"}) {
    dialogs.savePaths.push_back(m_dir.filePath(name));
    m_app->spectrumTools().enregistrer_graphique_spectre();
  }
  EXPECT_EQ(QImage(m_dir.filePath("s.png")).size(), QSize(420, 390));
  EXPECT_EQ(QImage(m_dir.filePath("s.jpg")).size(), QSize(420, 390));
  QFile svg(m_dir.filePath("s.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svg.readAll().contains("<image"));
  // No save may raise an error dialog.
  for (const auto& call : dialogs.calls) EXPECT_NE(call.kind, "error");
}

TEST_F(SpectrumSaveTest, AnExistingPictureIsReplacedOnlyAfterYes) {
  const QString path = m_dir.filePath("mesure.png");
  {
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("une autre image");
  }
  dialogs.savePaths.push_back(path);
  dialogs.answers.push_back(false);
  m_app->spectrumTools().enregistrer_graphique_spectre();
  // After answering No to the replace question, the save dialog is asked again. With no further
  // path queued it is cancelled, leaving the file untouched.
  ASSERT_EQ(dialogs.calls.size(), 3u);
  EXPECT_EQ(dialogs.calls[1].kind, "question");
  EXPECT_EQ(dialogs.calls[1].text, ui::replaceQuestion(path));
  EXPECT_EQ(dialogs.calls[2].kind, "saveFile");
  QFile kept(path);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "une autre image");
  kept.close();
  // Second round: Yes overwrites the file with the 420x390 graph.
  dialogs.savePaths.push_back(path);
  dialogs.answers.push_back(true);
  m_app->spectrumTools().enregistrer_graphique_spectre();
  EXPECT_EQ(QImage(path).size(), QSize(420, 390));
}

TEST_F(SpectrumSaveTest, AFailedWriteSaysSoInsteadOfPassingForSaved) {
  // The folder does not exist, so writing fails and an error dialog with an empty title must
  // follow.
  dialogs.savePaths.push_back(m_dir.filePath("absent/folder/s.png"));
  m_app->spectrumTools().enregistrer_graphique_spectre();
  ASSERT_EQ(dialogs.calls.size(), 2u);
  EXPECT_EQ(dialogs.calls[1].kind, "error");
  EXPECT_EQ(dialogs.calls[1].title, "");
  EXPECT_EQ(dialogs.calls[1].text, ui::saveFailedText());
}

TEST_F(SpectrumScreenTest, TheColourWheelIsCentredAndHoldsTheInput) {
  m_app->spectrumTools().cercle_chromatique();
  QWidget* wheel = window().findChild<QWidget*>("fenetre_cercle_chromatique");
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(wheel->size(), QSize(706, 706));
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  // Centred on the primary screen. On a 1920x1080 screen that is ((1920 − 706)/2, (1080 − 706)/2)
  // = (607, 187).
  EXPECT_EQ(wheel->pos(), QPoint((screen.width() - 706) / 2, (screen.height() - 706) / 2));
  EXPECT_EQ(wheel->windowTitle(), "Ocrelis");
  // Application-modal and kept on top, so it holds input until closed.
  EXPECT_EQ(wheel->windowModality(), Qt::ApplicationModal);
  EXPECT_TRUE(wheel->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(wheel->isVisible());
  wheel->close();
}

}  // namespace
}  // namespace ocrelis::test
