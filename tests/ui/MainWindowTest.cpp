/*
 * Checks the main window built by the application fixture, measured for a 1080-high screen: its
 * size, place and palette, its stacked rows and centre panels, its start texts, its hidden graph
 * panels and tool tiles, the message box on the media canvas, and the close confirmation, answered
 * through scripted dialogs. The tests outside the fixture build an Application themselves and pass
 * StartOptions to startUp. They check that start-up fails on a missing picture and falls back when
 * fonts are missing. They also check how the window, its click areas and its enlarged plot windows
 * shrink on small screens or on a screen reduced by a task bar.
 */
#include <QDir>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/AppState.h"
#include "kinetics/KineticsGraph.h"
#include "kinetics/KineticsScreen.h"
#include "plot/Figure.h"
#include "plot/PlotWindow.h"
#include "support/AppFixture.h"
#include "support/LessonEdit.h"
#include "ui/Canvas.h"
#include "ui/ImageButton.h"
#include "ui/InfoBar.h"
#include "ui/MainMenu.h"
#include "ui/Pictures.h"
#include "ui/StatusBar.h"
#include "ui/ToolTile.h"

namespace ocrelis::test {
namespace {

using MainWindowTest = AppFixture;

TEST_F(MainWindowTest, IsSizedAndPlacedForTheScreen) {
  EXPECT_EQ(window().pos(), QPoint(448, 126));
  EXPECT_EQ(window().size(), QSize(1024, 828));
  EXPECT_EQ(window().windowTitle(), "Ocrelis");
  EXPECT_FALSE(window().windowIcon().isNull());
  EXPECT_EQ(window().palette().color(QPalette::Window), QColor("#817979"));
}

TEST_F(MainWindowTest, StacksItsFiveRowsWithTheScreenSpacing) {
  // 1080-high screen: pad_y 26, margey 36.
  const QWidget* fenetre = find("fenetre");
  ASSERT_NE(fenetre, nullptr);
  struct Row {
    const char* name;
    QRect expected;
  };
  // Traced with the stated spacing: the margin row is margey 36 high. The title starts pad_y 26
  // later at 62 and ends at 136. The centre frame starts at 162 = 136 + 26 and ends at 597. The
  // info frame starts at 623 = 597 + 26. The title and info rows are inset 38 on each side: 38 +
  // 948 = 986.
  const Row rows[] = {
      {"canvas_marge", QRect(0, 0, 1024, 36)},
      {"canvas_titre", QRect(38, 62, 948, 74)},
      {"frame_centre", QRect(0, 162, 1024, 435)},
      {"frame_info", QRect(38, 623, 948, 108)},
      {"canvas_deco", QRect(0, 770, 1024, 25)},
      {"canvas_image_logo_app", QRect(20, 43, 117, 115)},
  };
  for (const Row& r : rows) {
    const QWidget* w = find(r.name);
    ASSERT_NE(w, nullptr) << r.name;
    EXPECT_EQ(QRect(posIn(w, fenetre), w->size()), r.expected) << r.name;
  }
}

TEST_F(MainWindowTest, PlacesTheCentrePanelsAtPadY) {
  const QWidget* centre = find("frame_centre");
  const QWidget* menu = find("canvas_menu");
  const QWidget* medias = find("canvas_medias");
  // The menu sits at pad_y 26 and at x 38, the same inset as the title. The media canvas starts at
  // 446 = 38 + 384 + 24, so its right edge falls at 446 + 540 = 986.
  EXPECT_EQ(QRect(posIn(menu, centre), menu->size()), QRect(38, 26, 384, 405));
  EXPECT_EQ(QRect(posIn(medias, centre), medias->size()), QRect(446, 26, 540, 405));
  // the media panel's right edge lines up with the title bar's
  EXPECT_EQ(posIn(medias, centre).x() + medias->width(), 986);
}

TEST_F(MainWindowTest, ShowsTheTitleAndTheStartTexts) {
  auto* title = find<QLabel>("label_titre");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Ocrelis");
  EXPECT_TRUE(title->font().bold());
  EXPECT_EQ(title->font().family(), "Roboto");
  EXPECT_EQ(title->font().pointSize(), 32);
  // The label's centre is mapped into the title canvas. 474 is half of that canvas's 948 width, so
  // the label is centred across it, and the tolerance of 1 absorbs rounding.
  const QPoint centre = title->mapTo(find("canvas_titre"), title->rect().center());
  EXPECT_NEAR(centre.x(), 474, 1);
  EXPECT_NEAR(centre.y(), 35, 1);

  auto* info = window().infoBar();
  EXPECT_EQ(info->style(), ui::InfoBar::Style::Help);
  EXPECT_TRUE(info->text().startsWith("Un spectrophotomètre permet de mesurer"));
  EXPECT_EQ(info->label()->font().pointSize(), 14);
  EXPECT_FALSE(info->label()->font().bold());

  auto* status = window().statusBar();
  EXPECT_EQ(status->wavelengthText()->text(), "Aucune longueur d'onde de sélectionnée");
  EXPECT_EQ(status->wavelengthText()->pos(), QPointF(10, 4));
  // The timer text already holds 00:00:00 at start but is hidden.
  EXPECT_FALSE(status->timerText()->isVisible());
  EXPECT_EQ(status->timerText()->text(), "00:00:00");
  EXPECT_EQ(status->timerText()->pos(), QPointF(470, 2));
  EXPECT_TRUE(status->creditText()->isVisible());
  EXPECT_TRUE(status->creditText()->text().contains("Ocrelis"));
  EXPECT_EQ(window().mediaPictureRole(), "image_intro");
}

TEST_F(MainWindowTest, CreatesTheGraphPanelsAndTilesHidden) {
  struct Panel {
    ui::GraphPanel* panel;
    const char* figure;
    QSize figureSize;
  };
  // All three panels share the media canvas size, 540 x 405. The figure inside differs: 420 x 390
  // for the spectrum, 536 x 377 for the other two.
  const Panel panels[] = {
      {window().spectrumPanel(), "legraphique_spectre", QSize(420, 390)},
      {window().lawPanel(), "legraphique_loi", QSize(536, 377)},
      {window().kineticsPanel(), "legraphique_cinetique", QSize(536, 377)},
  };
  for (const Panel& p : panels) {
    EXPECT_FALSE(p.panel->isVisible());
    EXPECT_EQ(p.panel->size(), QSize(540, 405));
    ASSERT_NE(p.panel->figure(), nullptr);
    EXPECT_EQ(p.panel->figure()->objectName(), p.figure);
    EXPECT_EQ(p.panel->figure()->size(), p.figureSize) << p.figure;
  }
  struct Tile {
    ui::Tile which;
    const char* name;
    QSize size;
    qreal pictureX;
    const char* caption;
  };
  // The spectrum tiles are 84 wide, against 70 for the other two, and their picture starts at x
  // 12. EnregistrerGraphique and CercleChromatique are 100 high to hold a two-line caption.
  const Tile tiles[] = {
      {ui::Tile::Cinetique, "canvas_cinetique", {70, 80}, 0, "Exporter"},
      {ui::Tile::LoiExporter, "canvas_loi_exporter", {70, 80}, 0, "Exporter"},
      {ui::Tile::SpectreExporter, "canvas_spectre_exporter", {84, 80}, 12, "Exporter"},
      {ui::Tile::EnregistrerGraphique,
       "canvas_enregistrer_graphique",
       {84, 100},
       12,
       "Enregistrer\nle spectre"},
      {ui::Tile::CercleChromatique,
       "canvas_cercle_chromatique",
       {84, 100},
       12,
       "Cercle\nchromatique"},
  };
  for (const Tile& t : tiles) {
    ui::ToolTile* tile = window().tile(t.which);
    ASSERT_NE(tile, nullptr) << t.name;
    EXPECT_EQ(tile->objectName(), t.name);
    EXPECT_FALSE(tile->isVisible());
    EXPECT_EQ(tile->size(), t.size);
    EXPECT_EQ(tile->picture()->pos().x(), t.pictureX);
    EXPECT_EQ(tile->caption()->text(), t.caption);
    EXPECT_EQ(tile->picture()->cursor().shape(), Qt::PointingHandCursor);
  }
}

TEST_F(MainWindowTest, ClearingMessagesKeepsTheMediaPicture) {
  // The rectangle must come out at (20, 20), 495 x 50, spanning x 20 to 515 of the 540-wide
  // canvas, with its title at (160, 30).
  window().drawPromptBox("Réglage du zéro", 160, false);
  auto* medias = window().medias();
  const auto items = medias->itemsTagged(ui::Canvas::kMessage);
  ASSERT_EQ(items.size(), 2);
  auto* rect = dynamic_cast<QGraphicsRectItem*>(items[0]);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->rect(), QRectF(20, 20, 495, 50));
  EXPECT_EQ(rect->brush().color(), QColor("#F0F0F0"));
  EXPECT_EQ(rect->pen().color(), QColor("#D9D9D9"));
  EXPECT_EQ(rect->pen().width(), 2);
  auto* title = dynamic_cast<ui::CanvasText*>(items[1]);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->pos(), QPointF(160, 30));
  EXPECT_EQ(title->colour(), QColor("#0070c0"));

  // clearMessages removes the items tagged kMessage. The single picture item, tagged image_canvas,
  // stays.
  window().clearMessages();
  EXPECT_TRUE(medias->itemsTagged(ui::Canvas::kMessage).isEmpty());
  EXPECT_EQ(medias->itemsTagged("image_canvas").size(), 1);
}

TEST_F(MainWindowTest, CloseConfirmationAnsweredNoKeepsEverything) {
  QSignalSpy ended(m_app.get(), &app::Application::ended);
  // ScriptedDialogs hands out the queued answers in order and records each call. The test sees one
  // question with its title and text, and "no" keeps the window alive without emitting ended.
  dialogs.answers = {false};
  window().close();
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].kind, "question");
  EXPECT_EQ(dialogs.calls[0].title, "Ocrelis");
  EXPECT_EQ(dialogs.calls[0].text, "Souhaitez-vous quitter cette application ?");
  EXPECT_TRUE(window().isVisible());
  EXPECT_FALSE(window().isDestroyed());
  EXPECT_EQ(ended.count(), 0);
}

TEST_F(MainWindowTest, CloseConfirmationAnsweredYesEndsTheApplication) {
  QSignalSpy ended(m_app.get(), &app::Application::ended);
  // "Yes" destroys and hides the window and emits ended exactly once.
  dialogs.answers = {true};
  window().close();
  EXPECT_TRUE(window().isDestroyed());
  EXPECT_FALSE(window().isVisible());
  EXPECT_EQ(ended.count(), 1);
}

TEST(StartUp, StopsBeforeAnyWindowAndNamesTheMissingFile) {
  // a menu picture, the window icon, a picture read only later
  for (const QString missing : {"logo_stop_active.png", "logo.ico", "spectre_fond2.png"}) {
    // Each round copies every file from images except the named one into a fresh temporary folder
    // and points startUp at it. startUp must fail, its error must end with that file name, and no
    // window may exist.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir images(QStringLiteral("images"));
    for (const QString& f : images.entryList(QDir::Files)) {
      if (f != missing) QFile::copy(images.filePath(f), dir.filePath(f));
    }
    ScriptedDialogs dialogs;
    app::Application app(dialogs);
    app::StartOptions options;
    options.imagesFolder = dir.path();
    QString error;
    EXPECT_FALSE(app.startUp(options, &error));
    EXPECT_TRUE(error.endsWith(missing)) << error.toStdString();
    EXPECT_EQ(app.window(), nullptr);
  }
}

TEST(StartUp, StartsWithTheSubstituteWhenAFontIsMissingAndSaysWhichOnStderr) {
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  ScriptedDialogs dialogs;
  app::Application app(dialogs);
  app::StartOptions options;
  // An empty fonts folder. startUp must still succeed, with show false so nothing appears on
  // screen. stderr must name both font files by their full path and mention a substitute.
  options.fontsFolder = empty.path();
  options.show = false;
  ::testing::internal::CaptureStderr();
  QString error;
  const bool started = app.startUp(options, &error);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(started) << error.toStdString();
  ASSERT_NE(app.window(), nullptr);
  for (const char* file : {"Roboto-Regular.ttf", "Roboto-Bold.ttf"}) {
    EXPECT_NE(said.find((empty.path() + QLatin1Char('/') + QLatin1String(file)).toStdString()),
              std::string::npos)
        << said;
  }
  EXPECT_NE(said.find("substitute"), std::string::npos) << said;
}

struct SmallScreen {
  const char* name;
  int width, height;
  QRect area;
  QMargins frame;
  QSize windowSize;
  double scale;
};

// Traced for the second screen: the area is 800 x 560, and the frame margins take 2 across and 31
// down, leaving 798 x 529. The full-size content is 1024 x 698, as on the first screen, so the
// height is the limit: scale 529 / 698 ≈ 0.758, and width 1024 × 0.758 ≈ 776.
const SmallScreen kSmallScreens[] = {
    {"1366x768", 1366, 768, QRect(0, 0, 1366, 768), QMargins(), QSize(1024, 698), 1},
    {"800x600 with a task bar", 800, 600, QRect(0, 0, 800, 560), QMargins(1, 30, 1, 1),
     QSize(776, 529), 529.0 / 698},
};

// Starts an Application on a simulated screen at 96 pixels per inch. A failed start is reported
// through EXPECT_TRUE, and the application is returned anyway.
std::unique_ptr<app::Application> startOn(const SmallScreen& screen, ui::Dialogs& dialogs) {
  auto app = std::make_unique<app::Application>(dialogs);
  app::StartOptions options;
  options.screenWidth = screen.width;
  options.screenHeight = screen.height;
  options.availableArea = screen.area;
  options.frameMargins = screen.frame;
  options.pixelsPerInch = 96;
  QString error;
  EXPECT_TRUE(app->startUp(options, &error)) << error.toStdString();
  return app;
}

TEST(SmallScreens, HoldEveryRowInsideTheWindow) {
  for (const SmallScreen& screen : kSmallScreens) {
    ScriptedDialogs dialogs;
    const auto app = startOn(screen, dialogs);
    ui::MainWindow& window = *app->window();
    EXPECT_EQ(window.size(), screen.windowSize) << screen.name;
    EXPECT_DOUBLE_EQ(window.contentScale(), screen.scale) << screen.name;
    // Both small screens use the reduced spacing, pad_y 13 and margey 4.
    EXPECT_EQ(app->state().pad_y, 13) << screen.name;
    EXPECT_EQ(app->state().margey, 4) << screen.name;
    QWidget* fenetre = window.fenetre();
    for (const char* name : {"frame_info", "canvas_deco"}) {
      const auto* row = fenetre->findChild<QWidget*>(QString::fromLatin1(name));
      ASSERT_NE(row, nullptr) << name;
      // The rows are laid out at full size and drawn scaled, so each bottom-right corner is
      // multiplied by the scale before it is compared with the window size. The extra 0.5 allows
      // for rounding.
      const QPoint bottomRight = row->mapTo(fenetre, QPoint(row->width(), row->height()));
      EXPECT_LE(bottomRight.y() * screen.scale, screen.windowSize.height() + 0.5)
          << screen.name << " " << name;
      EXPECT_LE(bottomRight.x() * screen.scale, screen.windowSize.width() + 0.5)
          << screen.name << " " << name;
    }
  }
}

TEST(SmallScreens, AScaledWindowStillTakesClicksWhereItsButtonsAreDrawn) {
  ScriptedDialogs dialogs;
  const auto app = startOn(kSmallScreens[1], dialogs);
  ui::MainWindow& window = *app->window();
  QApplication::processEvents();
  auto* view = window.findChild<QGraphicsView*>(QStringLiteral("vue_reduite"));
  ASSERT_NE(view, nullptr);
  app->state().connexion = true;
  app->menu()->activer_btn_menu();
  int clicks = 0;
  app->menu()->setAction(ui::MainMenu::Zero, [&] { ++clicks; });
  QWidget* button = app->menu()->button(ui::MainMenu::Zero)->button();
  const QPoint centre = button->mapTo(window.fenetre(), button->rect().center());
  // The Zero button's centre is taken in fenetre coordinates, used as a scene point and mapped
  // through the view. The click then lands where the scaled button is drawn, and its x must be the
  // full-size x times 0.758, within one pixel.
  const QPoint drawnAt = view->mapFromScene(QPointF(centre));
  EXPECT_NEAR(drawnAt.x(), centre.x() * kSmallScreens[1].scale, 1);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, drawnAt);
  EXPECT_EQ(clicks, 1);
}

TEST(SmallScreens, EnlargedViewsAreScaledDownWholeToFitTheRoomTheScreenLeaves) {
  for (const SmallScreen& screen : kSmallScreens) {
    SCOPED_TRACE(screen.name);
    ScriptedDialogs dialogs;
    const auto app = startOn(screen, dialogs);
    // The room is the available area less the frame margins: 1366 x 768 on the first screen and
    // 798 x 529 on the second.
    const QSize room = screen.area.size().shrunkBy(screen.frame);
    EXPECT_EQ(app->window()->secondaryWindowRoom(), room);
    core::AppState& state = app->state();
    for (int i = 0; i <= 12; ++i) {
      // Thirteen kinetic points at 0, 10, …, 120, with absorbance falling by 0.05 from 1.0 to 0.4.
      state.appendKineticPoint(10 * i, core::Absorbance::measured(1.0 - 0.05 * i));
    }
    test::editLesson(state, [&](core::Lesson& l) { l.duree_totale = 5; });
    QSize figure;
    // The expectations below read figure right after the detach call, so they pass only if this
    // lambda runs while that call is processing events. It finds the visible PlotWindow among the
    // top-level widgets, records its figure size in pixels and closes it.
    QTimer::singleShot(50, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* view = qobject_cast<plot::PlotWindow*>(w); view && view->isVisible()) {
          figure = view->figure().pixelSize();
          view->close();
        }
      }
    });
    app->kinetics().graph().detacher_graphique_cinetique();
    // 1152 x 864 at its own size: as tall as the room, as wide as its proportions give.
    EXPECT_EQ(figure.height(), room.height());
    EXPECT_NEAR(figure.width(), room.height() * 1152.0 / 864.0, 1.0);
  }
}

}  // namespace
}  // namespace ocrelis::test
