/*
 * Tests the hover cursor attached to a figure. Targets are added as marker sets or polylines, the
 * pointer is moved over the canvas, and the cursor's shown state, picked data point and label are
 * checked. Each test starts from a freshly laid-out, rendered and exposed figure, so dataToPixel
 * matches the pixels the mouse hits. The tests cover picking judged in pixels, hiding away from
 * targets and outside the plot area, and drawing on a buffered layer of its own.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <memory>

#include "plot/Figure.h"
#include "plot/HoverCursor.h"
#include "plot/PlotCanvas.h"

namespace ocrelis::plot {
namespace {

// A square-ish plot area where one x unit is a few pixels and one y unit hundreds: the
// nearest point in data units is not the nearest on screen.
class HoverCursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_figure = std::make_unique<Figure>(4, 4, 100);
    m_figure->setXRange(0, 100);
    m_figure->setYRange(0, 1);
    m_figure->setGrid(true);
    m_figure->tightLayout();
    // Created only once tightLayout has fixed the plot area.
    m_cursor = new HoverCursor(*m_figure);
    // Labels give x with two decimals and y with three: the point (32, 0.55) reads "32.00|0.550".
    m_cursor->setTextFunction(
        [](double x, double y) { return QString("%1|%2").arg(x, 0, 'f', 2).arg(y, 0, 'f', 3); });
    m_figure->render();
    m_figure->show();
    // Waiting for exposure keeps the pixel mapping and the synthetic mouse moves on the geometry
    // actually shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_figure.get()));
  }

  // toPoint rounds to whole pixels, so the pointer can land up to half a pixel off the requested
  // spot; the tolerances below allow for this.
  void moveTo(QPointF pixel) { QTest::mouseMove(&m_figure->canvas(), pixel.toPoint()); }
  QPointF px(double x, double y) const { return m_figure->dataToPixel({x, y}); }

  std::unique_ptr<Figure> m_figure;
  HoverCursor* m_cursor = nullptr;
};

TEST_F(HoverCursorTest, PicksTheMarkerNearestInPixelsNotInDataUnits) {
  // From (30, 0.55): A is 0.06 away in data but ~12 px; B is 2 units away but ~7 px.
  m_cursor->addTarget(HoverCursor::TargetKind::Markers, {{30, 0.49}, {32, 0.55}});
  const QPointF pointer = px(30, 0.55);
  // Checks the test's premise on this layout first, so a changed scale fails here rather than in
  // the cursor's answer.
  ASSERT_LT(std::hypot(px(32, 0.55).x() - pointer.x(), 0),
            std::abs(px(30, 0.49).y() - pointer.y()));
  moveTo(pointer);
  ASSERT_TRUE(m_cursor->isShown());
  EXPECT_EQ(m_cursor->dataPoint(), QPointF(32, 0.55));
  EXPECT_EQ(m_cursor->text(), "32.00|0.550");
}

TEST_F(HoverCursorTest, PicksTheFootOfThePerpendicularOnAPolyline) {
  m_cursor->addTarget(HoverCursor::TargetKind::Polyline, {{0, 0}, {40, 0.8}, {100, 0.2}});
  // 6 px off the first segment, perpendicular to it in pixel space, at its point x = 20.
  const QPointF on = px(20, 0.4);
  const QPointF direction = px(40, 0.8) - px(0, 0);
  // Rotating the segment's pixel direction by a quarter turn and dividing by its length gives a
  // unit normal, so 6 * normal lies exactly 6 px off the segment.
  const QPointF normal =
      QPointF(direction.y(), -direction.x()) / std::hypot(direction.x(), direction.y());
  moveTo(on + 6 * normal);
  ASSERT_TRUE(m_cursor->isShown());
  EXPECT_NEAR(m_cursor->dataPoint().x(), 20, 0.5);
  EXPECT_NEAR(m_cursor->dataPoint().y(), 0.4, 0.01);
  // Beyond the bend, the second segment is the nearer one.
  moveTo(px(70, 0.5) + QPointF(0, -3));
  ASSERT_TRUE(m_cursor->isShown());
  // (70, 0.5) lies on the second segment, since 0.8 − 0.6·30/60 = 0.5; whatever x is picked, its y
  // must satisfy that segment's equation.
  EXPECT_NEAR(m_cursor->dataPoint().y(), 0.8 - 0.6 * (m_cursor->dataPoint().x() - 40) / 60, 1e-9);
}

TEST_F(HoverCursorTest, AMarkerOnTheLineWinsOverTheLineNearIt) {
  m_cursor->addTarget(HoverCursor::TargetKind::Markers, {{50, 0.5}});
  m_cursor->addTarget(HoverCursor::TargetKind::Polyline, {{0, 0}, {100, 1}});
  // The marker lies on the line itself, so the line's own nearest point is at most 3 px away too;
  // the marker still has to win.
  moveTo(px(50, 0.5) + QPointF(3, 0));
  ASSERT_TRUE(m_cursor->isShown());
  EXPECT_EQ(m_cursor->dataPoint(), QPointF(50, 0.5));
  // Farther along the line, the line's own point shows.
  moveTo(px(60, 0.6) + QPointF(2, 0));
  ASSERT_TRUE(m_cursor->isShown());
  EXPECT_GT(m_cursor->dataPoint().x(), 59);
}

TEST_F(HoverCursorTest, HidesFarFromTargetsOutsideThePlotAreaAndWhenThePointerLeaves) {
  m_cursor->addTarget(HoverCursor::TargetKind::Polyline, {{0, 0.5}, {100, 0.5}});
  // Each hiding case starts from a shown cursor, so any hide comes from the move just made.
  const auto showAgain = [&] {
    moveTo(px(50, 0.5));
    ASSERT_TRUE(m_cursor->isShown());
  };
  showAgain();
  // Straight below the horizontal line by more than the pick distance.
  moveTo(px(50, 0.5) + QPointF(0, HoverCursor::kPickDistancePx + 5));
  EXPECT_FALSE(m_cursor->isShown());
  showAgain();
  // Left of the plot area, level with the line and only a few pixels past its first point.
  moveTo(QPointF(m_figure->plotArea().left() - 3, px(50, 0.5).y()));
  EXPECT_FALSE(m_cursor->isShown());
  showAgain();
  QEvent leave(QEvent::Leave);
  // sendEvent delivers the Leave synchronously, so the check right after sees its effect.
  QApplication::sendEvent(&m_figure->canvas(), &leave);
  EXPECT_FALSE(m_cursor->isShown());
}

TEST_F(HoverCursorTest, SkipsTheGapsOfABrokenPolyline) {
  // The NaN pair splits the polyline into two pieces; no segment may join their ends.
  m_cursor->addTarget(HoverCursor::TargetKind::Polyline,
                      {{0, 0.2}, {40, 0.2}, {NAN, NAN}, {60, 0.8}, {100, 0.8}});
  moveTo(px(50, 0.5));  // would be on a segment joining (40, 0.2) and (60, 0.8)
  EXPECT_FALSE(m_cursor->isShown());
}

TEST_F(HoverCursorTest, MovingRedrawsOnlyTheCursorLayer) {
  m_cursor->addTarget(HoverCursor::TargetKind::Polyline, {{0, 0.5}, {100, 0.5}});
  QCPLayer* layer = m_figure->canvas().layer("hoverCursor");
  ASSERT_NE(layer, nullptr);
  // A buffered layer can be redrawn on its own, which lets the moves below avoid full replots.
  EXPECT_EQ(layer->mode(), QCPLayer::lmBuffered);
  const QImage before = m_figure->grab().toImage();

  // Counts full replots of the canvas; the moves and the hide below must leave it at zero.
  QSignalSpy replots(&m_figure->canvas(), &QCustomPlot::beforeReplot);
  // Each move lands 2 px below the line, within reach, so the cursor follows it along.
  for (int x = 10; x <= 90; x += 10) moveTo(px(x, 0.5) + QPointF(0, 2));
  ASSERT_TRUE(m_cursor->isShown());
  const QImage shown = m_figure->grab().toImage();
  moveTo(px(50, 0.5) + QPointF(0, 60));
  ASSERT_FALSE(m_cursor->isShown());
  const QImage hidden = m_figure->grab().toImage();
  EXPECT_EQ(replots.count(), 0);
  EXPECT_NE(shown, before);
  // Hidden again, the image equals the one taken before any move: the cursor leaves no trace on
  // the other layers.
  EXPECT_EQ(hidden, before);
}

TEST_F(HoverCursorTest, ClearingTheFigureDropsTheTargets) {
  m_cursor->addTarget(HoverCursor::TargetKind::Markers, {{50, 0.5}});
  moveTo(px(50, 0.5));
  ASSERT_TRUE(m_cursor->isShown());
  m_figure->clear();
  // clear() drops the targets and hides the cursor at once, before any further move.
  EXPECT_FALSE(m_cursor->isShown());
  m_figure->render();
  // One pixel over, so this is a fresh move after the re-render, where the old marker used to be.
  moveTo(px(50, 0.5) + QPointF(1, 0));
  EXPECT_FALSE(m_cursor->isShown());
}

}  // namespace
}  // namespace ocrelis::plot
