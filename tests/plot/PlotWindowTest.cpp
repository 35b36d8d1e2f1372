#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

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
  EXPECT_EQ(first->figure().pixelSize(), QSize(720, 864));
  EXPECT_EQ(second->figure().pixelSize(), QSize(1152, 864));
  EXPECT_NE(&first->figure(), &second->figure());
  delete first;
  delete second;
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
    QObject::connect(&other, &QTimer::timeout, [&] {
      if (++ticks == 3) {
        wasVisible = window->isVisible();
        wasMaximised = window->isMaximized();
        window->close();
      }
    });
    other.start(1);
    window->runUntilClosed();
    other.stop();
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(wasVisible);
    EXPECT_EQ(wasMaximised, c.maximised);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(figure.isNull());
  }
}

TEST(PlotWindow, ClosedWithoutRunningStillDeletesItself) {
  QPointer<PlotWindow> window = new PlotWindow(5, 6, 144, PlotWindow::Show::OwnSize);
  window->show();
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

}  // namespace
}  // namespace ocrelis::plot
