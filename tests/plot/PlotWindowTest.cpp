/*
 * Tests PlotWindow, a top-level window holding its own Figure. The tests cover the figure's pixel
 * size from inches times dpi, scaling down to fit a given room, the Return and Escape keys, a run
 * that blocks until the window closes while other events go on, and deletion on close. Windows are
 * mostly tracked with QPointer because closing them deletes them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <vector>

#include "plot/Figure.h"
#include "plot/HoverCursor.h"
#include "plot/PlotWindow.h"

namespace ocrelis::plot {
namespace {

TEST(PlotWindow, IsATopLevelOcrelisWindowWithAFigureOfItsOwn) {
  auto* first = new PlotWindow(5, 6, 144, PlotWindow::Show::OwnSize);
  auto* second = new PlotWindow(8, 6, 144, PlotWindow::Show::Maximised);
  EXPECT_TRUE(first->isWindow());
  EXPECT_EQ(first->windowTitle(), "Ocrelis");
  // Size in inches times dpi: 5 × 144 = 720 and 6 × 144 = 864.
  EXPECT_EQ(first->figure().pixelSize(), QSize(720, 864));
  // Showing maximised leaves the figure's own pixel size alone: 8 × 144 = 1152.
  EXPECT_EQ(second->figure().pixelSize(), QSize(1152, 864));
  EXPECT_NE(&first->figure(), &second->figure());
  // Never shown or run, so they are deleted by hand.
  delete first;
  delete second;
}

TEST(PlotWindow, AFigureTooLargeForTheRoomIsScaledDownWholeAndOneThatFitsIsNot) {
  struct Case {
    double widthIn;
    double heightIn;
    QSize room;
    QSize pixels;
  };
  // One factor scales the whole figure: the smaller of the room's width over the figure's and the
  // room's height over the figure's, rounded to whole pixels. For 8 × 6 in at 144 dpi (1152 × 864)
  // in a 1366 × 698 room, 698/864 ≈ 0.808, and 1152 × 0.808 ≈ 931. In a 900 × 1000 room the width
  // rules: 900/1152 = 0.78125, and 864 × 0.78125 = 675. An empty room sets no limit.
  const Case cases[] = {
      // a 1366 x 768 screen less a task bar and a title bar
      {8, 6, {1366, 698}, {931, 698}},
      {5, 6, {1366, 698}, {582, 698}},
      // narrower than it is high
      {8, 6, {900, 1000}, {900, 675}},
      // it fits: nothing changes
      {8, 6, {1920, 1050}, {1152, 864}},
      {5, 6, {720, 864}, {720, 864}},
      {8, 6, {}, {1152, 864}},
  };
  for (const Case& c : cases) {
    PlotWindow window(c.widthIn, c.heightIn, 144, PlotWindow::Show::Maximised, c.room);
    const Figure& figure = window.figure();
    EXPECT_EQ(figure.pixelSize(), c.pixels) << c.room.width() << "x" << c.room.height();
    // Everything drawn in points shrinks with it: the same figure at a lower dpi.
    const double scale = static_cast<double>(c.pixels.height()) / (c.heightIn * 144);
    EXPECT_NEAR(figure.dpi(), 144 * scale, 0.2) << c.room.width() << "x" << c.room.height();
    // At 144 dpi a point is 2 px (144/72), so 22 pt becomes 44 px times the scale.
    EXPECT_NEAR(figure.pt(22.0), 22.0 * 2.0 * scale, 0.01);
    // The size in inches is kept; only the dpi drops.
    EXPECT_DOUBLE_EQ(figure.widthInches(), c.widthIn);
  }
}

TEST(PlotWindow, EscapeClosesTheViewAndReturnOnAFigureActsAsAClick) {
  // QPointer because the window deletes itself once closed.
  QPointer<PlotWindow> window = new PlotWindow(5, 6, 100, PlotWindow::Show::OwnSize);
  std::vector<Qt::MouseButton> clicks;
  QObject::connect(&window->figure(), &Figure::mousePressed,
                   [&](Qt::MouseButton b) { clicks.push_back(b); });
  QObject::connect(&window->figure(), &Figure::mouseReleased,
                   [&](Qt::MouseButton b) { clicks.push_back(b); });
  // Queued with a zero delay so the keys are sent from inside runUntilClosed's loop, once the
  // window is up.
  QTimer::singleShot(0, [&] {
    QWidget* focus = window->figure().focusProxy();
    ASSERT_NE(focus, nullptr);
    // Return on the figure's focus proxy must give a press and a release with the left button, the
    // pair checked at the end.
    QTest::keyClick(focus, Qt::Key_Return);
    QTest::keyClick(focus, Qt::Key_Escape);
  });
  QTimer guard;  // never hang on a view that stays open
  guard.setSingleShot(true);
  // If Escape fails, the guard closes the window after five seconds, so the test ends and the
  // check below reports it.
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (window) window->close();
  });
  guard.start(5000);
  window->runUntilClosed();
  // Still active means the window closed before the five seconds ran out.
  EXPECT_TRUE(guard.isActive()) << "Escape did not close the view";
  EXPECT_EQ(clicks, (std::vector<Qt::MouseButton>{Qt::LeftButton, Qt::LeftButton}));
}

TEST(PlotWindow, RunsUntilClosedWhileOtherEventsGoOnAndIsGoneOnReturn) {
  struct Case {
    PlotWindow::Show show;
    bool maximised;
  };
  for (const Case& c :
       {Case{PlotWindow::Show::OwnSize, false}, Case{PlotWindow::Show::Maximised, true}}) {
    QPointer<PlotWindow> window = new PlotWindow(5, 6, 144, c.show);
    QPointer<Figure> figure = &window->figure();
    int ticks = 0;
    bool wasVisible = false;
    bool wasMaximised = false;
    QTimer other;  // stands for the main window's own work
    // runUntilClosed must keep other timers running: on the third tick the window's state is
    // recorded while it is still open, and then it is closed.
    QObject::connect(&other, &QTimer::timeout, [&] {
      if (++ticks == 3) {
        wasVisible = window->isVisible();
        wasMaximised = window->isMaximized();
        window->close();
      }
    });
    // A 1 ms interval, so the ticks come quickly.
    other.start(1);
    window->runUntilClosed();
    other.stop();
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(wasVisible);
    EXPECT_EQ(wasMaximised, c.maximised);
    // Both are already deleted when runUntilClosed returns.
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(figure.isNull());
  }
}

TEST(PlotWindow, ClosedWithoutRunningStillDeletesItself) {
  QPointer<PlotWindow> window = new PlotWindow(5, 6, 144, PlotWindow::Show::OwnSize);
  window->show();
  window->close();
  // Processes the deferred deletion that closing posted, with no event loop running.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

}  // namespace
}  // namespace ocrelis::plot
