#include "plot/TextBoxPlacement.h"

#include <cmath>
#include <limits>

#include "plot/Figure.h"
#include "plot/TextBoxItem.h"

namespace ocrelis::plot {

namespace {

// Space kept between the box and the frame of the plot area.
constexpr double kInsetPt = 8.0;
// Lines are tested at points this far apart along them.
constexpr double kLineStepPx = 2.0;
// A hidden marker or box weighs more than any length of hidden line.
constexpr long kHiddenMarkerWeight = 1'000'000;

bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

long hidden(const Figure& figure, const QRectF& box, const Obstacles& obstacles) {
  long score = 0;
  const double r = obstacles.markerRadiusPx;
  const QRectF grown = box.adjusted(-r, -r, r, r);
  for (const QPointF& m : obstacles.markers) {
    if (finite(m) && grown.contains(figure.dataToPixel(m))) score += kHiddenMarkerWeight;
  }
  for (const QRectF& other : obstacles.boxes) {
    if (box.intersects(other)) score += kHiddenMarkerWeight;
  }
  for (const auto& line : obstacles.lines) {
    for (std::size_t i = 1; i < line.size(); ++i) {
      if (!finite(line[i - 1]) || !finite(line[i])) continue;
      const QPointF a = figure.dataToPixel(line[i - 1]);
      const QPointF b = figure.dataToPixel(line[i]);
      const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
      const int steps = std::max(1, static_cast<int>(std::ceil(length / kLineStepPx)));
      for (int s = 0; s <= steps; ++s) {
        if (box.contains(a + (b - a) * (static_cast<double>(s) / steps))) ++score;
      }
    }
  }
  return score;
}

}  // namespace

QRectF textBoxRect(const Figure& figure, const QString& text, QPointF figureFraction,
                   const TextBoxStyle& style) {
  const QSize size = figure.pixelSize();
  const QPointF baseline(figureFraction.x() * size.width(),
                         (1.0 - figureFraction.y()) * size.height());
  return TextBoxItem::boxRect(text, figure.fontOf(style.sizePt, style.bold), style, figure.pt(1.0),
                              baseline);
}

QPointF placeTextBox(const Figure& figure, const QString& text, const TextBoxStyle& style,
                     const std::vector<Corner>& preference, const Obstacles& obstacles) {
  // The box around a baseline at the origin: its size and where it lies from the baseline.
  const QRectF atOrigin = TextBoxItem::boxRect(text, figure.fontOf(style.sizePt, style.bold), style,
                                               figure.pt(1.0), QPointF(0.0, 0.0));
  const QRectF area = QRectF(figure.plotArea());
  const double inset = figure.pt(kInsetPt);
  const QSize size = figure.pixelSize();
  QPointF best;
  long bestScore = std::numeric_limits<long>::max();
  for (Corner corner : preference) {
    const bool left = corner == Corner::TopLeft || corner == Corner::BottomLeft;
    const bool top = corner == Corner::TopLeft || corner == Corner::TopRight;
    const double x = left ? area.left() + inset : area.right() - inset - atOrigin.width();
    const double y = top ? area.top() + inset : area.bottom() - inset - atOrigin.height();
    const QRectF box(x, y, atOrigin.width(), atOrigin.height());
    const long score = hidden(figure, box, obstacles);
    if (score < bestScore) {
      bestScore = score;
      const QPointF baseline = box.topLeft() - atOrigin.topLeft();
      best = QPointF(baseline.x() / size.width(), 1.0 - baseline.y() / size.height());
    }
    if (score == 0) break;
  }
  return best;
}

}  // namespace ocrelis::plot
