/*
 * Draws the 80 x 80 buttons of the law and kinetics menus with QPainter and collects them, each
 * with its greyed twin, into one named list. Each icon function follows the same order: a
 * transparent canvas, prepare, the white menu tile, then its own strokes. Later drawing covers
 * earlier drawing, so the order of steps inside each function decides what sits on top.
 * lawAndKineticsIcons is the only entry point, and the return button is named by hand rather than
 * through addPair.
 */
#include "LawIcons.h"

#include <QPainterPath>

#include "Greying.h"
#include "Shapes.h"
#include "Style.h"

namespace ocrelis::images {

namespace {

// Edge of each square icon in pixels; drawMenuTile lays its tile out for this size.
constexpr int kSize = 80;

// Draws an L: up the left edge from top to bottom, then along the bottom to right. The brush is
// emptied because the open path would otherwise fill as a triangle.
void drawSmallAxes(QPainter& p, double left, double top, double right, double bottom) {
  p.setPen(roundPen(kDarkGrey, kStroke));
  p.setBrush(Qt::NoBrush);
  QPainterPath axes;
  axes.moveTo(left, top);
  axes.lineTo(left, bottom);
  axes.lineTo(right, bottom);
  p.drawPath(axes);
}

// Show the graph: a small chart and an eye.
QImage graphiqueIcon() {
  QImage image = blankImage(kSize, kSize);
  QPainter p(&image);
  prepare(p);
  drawMenuTile(p);
  QPainterPath line;
  // The three dots drawn below sit on the last three vertices of this polyline; the first vertex
  // gets none.
  line.moveTo(18, 50);
  line.lineTo(30, 38);
  line.lineTo(41, 42);
  line.lineTo(56, 20);
  p.setPen(roundPen(kBlue, 3.0));
  p.setBrush(Qt::NoBrush);
  p.drawPath(line);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  for (const QPointF& pt : {QPointF(30, 38), QPointF(41, 42), QPointF(56, 20)}) {
    p.drawEllipse(pt, 3.6, 3.6);
  }
  drawSmallAxes(p, 14, 13, 62, 56);
  // The eye sits on a white disc so that it stands off the axes.
  const QPointF eye(54, 58);
  p.setBrush(kWhite);
  p.drawEllipse(eye, 18, 14);
  QPainterPath lid;
  // The lid is two quadratic curves between the corners at x - 15 and x + 15. Their control points
  // lie 15 above and below, so each curve peaks about 7.5 px from the centre line, inside the 18 x
  // 14 white disc.
  lid.moveTo(eye.x() - 15, eye.y());
  lid.quadTo(eye.x(), eye.y() - 15, eye.x() + 15, eye.y());
  lid.quadTo(eye.x(), eye.y() + 15, eye.x() - 15, eye.y());
  p.setPen(roundPen(kDarkGrey, 3.0));
  p.setBrush(kWhite);
  p.drawPath(lid);
  p.setPen(Qt::NoPen);
  // The orange iris goes down first, then the smaller dark pupil on top.
  p.setBrush(kOrange);
  p.drawEllipse(eye, 6, 6);
  p.setBrush(kDarkGrey);
  p.drawEllipse(eye, 2.6, 2.6);
  return image;
}

// Model: a line fitted through scattered points.
QImage modelisationIcon() {
  QImage image = blankImage(kSize, kSize);
  QPainter p(&image);
  prepare(p);
  drawMenuTile(p);
  const QPointF origin(18, 62);
  // Maps t in [0, 1] along the fitted line from origin to (66, 18). For example, t = 0.5 gives
  // (42, 40).
  const auto onLine = [&](double t) { return QPointF(origin.x() + 48 * t, origin.y() - 44 * t); };
  // Each point lies on the line at t and is shifted vertically by offset; y grows downward, so
  // positive offsets fall below the line.
  const struct {
    double t;
    double offset;
  } points[] = {{0.22, -6}, {0.4, 6}, {0.58, -6}, {0.76, 5}, {0.94, -4}};
  QPen residual = roundPen(kMidGrey, 2.0);
  residual.setDashPattern({1.0, 1.5});
  // Residuals are drawn first so the line and the dots cover their ends.
  for (const auto& pt : points) {
    const QPointF on = onLine(pt.t);
    p.setPen(residual);
    p.drawLine(on, on + QPointF(0, pt.offset));
  }
  p.setPen(roundPen(kDarkGreen, kStroke));
  p.drawLine(origin, onLine(1.0));
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  for (const auto& pt : points) {
    p.drawEllipse(onLine(pt.t) + QPointF(0, pt.offset), 3.8, 3.8);
  }
  // The axes share the line's origin (18, 62), so the fitted line starts at their corner.
  drawSmallAxes(p, 18, 13, 67, 62);
  return image;
}

// Clear the table: a table grid and an eraser.
QImage effacerIcon() {
  QImage image = blankImage(kSize, kSize);
  QPainter p(&image);
  prepare(p);
  drawMenuTile(p);
  const QRectF table(11, 15, 50, 40);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  // The header band is a rounded rectangle 13 px high; the plain rectangle from top + 6 squares
  // off its lower corners so only the top corners stay round.
  p.drawRoundedRect(QRectF(table.left(), table.top(), table.width(), 13), 3, 3);
  p.drawRect(QRectF(table.left(), table.top() + 6, table.width(), 7));
  p.setPen(roundPen(kDarkGrey, 2.0));
  // Two column lines at thirds of the width, x = 11 + 50 * 1 / 3 ≈ 27.7 and 44.3, running from
  // under the header to the bottom edge at 55.
  for (int k = 1; k < 3; ++k) {
    const double x = table.left() + table.width() * k / 3;
    p.drawLine(QPointF(x, table.top() + 13), QPointF(x, table.bottom()));
  }
  p.drawLine(QPointF(table.left(), table.top() + 26), QPointF(table.right(), table.top() + 26));
  // The outline goes last so it covers the ends of the grid lines and the header's edges.
  p.setPen(roundPen(kDarkGrey, kStroke));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(table, 3, 3);
  // Eraser, tilted, overlapping the lower right corner.
  p.save();
  // The eraser is drawn in local coordinates centred at (55, 56) and turned 35 degrees
  // counterclockwise on screen; save and restore keep this transform from reaching later drawing.
  p.translate(55, 56);
  p.rotate(-35);
  const QRectF eraser(-16, -8, 32, 16);
  p.setPen(Qt::NoPen);
  p.setBrush(kWhite);
  // A white rounded rectangle 3 px larger on each side acts as a halo, separating the eraser from
  // the table lines beneath.
  p.drawRoundedRect(eraser.adjusted(-3, -3, 3, 3), 5, 5);
  p.setBrush(kOrange);
  // Orange covers x -16 to 2. The plain rectangle from -4 to 2 squares the right end of the
  // rounded orange part, so it meets the divider at x = 2 flat.
  p.drawRoundedRect(QRectF(-16, -8, 18, 16), 3, 3);
  p.drawRect(QRectF(-4, -8, 6, 16));
  p.setPen(roundPen(kDarkGrey, 3.0));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(eraser, 3, 3);
  p.drawLine(QPointF(2, -8), QPointF(2, 8));
  p.restore();
  return image;
}

// Return: an arrow that turns back to the left.
QImage retourIcon() {
  QImage image = blankImage(kSize, kSize);
  QPainter p(&image);
  prepare(p);
  drawMenuTile(p);
  QPainterPath path;
  path.moveTo(27, 29);
  path.lineTo(47, 29);
  // The arc's rectangle has centre (47, 43) and radius 14. Starting at 90 degrees (its top, where
  // the straight segment ended) and sweeping -180, it runs clockwise through (61, 43) to (47, 57),
  // then the path heads back left to x = 32.
  path.arcTo(QRectF(33, 29, 28, 28), 90, -180);
  path.lineTo(32, 57);
  p.setPen(roundPen(kBlue, 7));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  // The head points left (180) with its tip at x = 12. With length 19 its base is at x = 31,
  // overlapping the stroke's start at 27 so no gap shows.
  drawArrowHead(p, QPointF(12, 29), 180, 19, 24, kBlue);
  return image;
}

// Start: a play triangle.
QImage acquisitionIcon() {
  QImage image = blankImage(kSize, kSize);
  QPainter p(&image);
  prepare(p);
  drawMenuTile(p);
  QPainterPath triangle;
  triangle.moveTo(31, 22);
  triangle.lineTo(59, 40);
  triangle.lineTo(31, 58);
  triangle.closeSubpath();
  // A thick pen with round joins in the fill colour rounds the triangle's corners and grows it by
  // 4 px each way.
  p.setPen(roundPen(kGreen, 8));
  p.setBrush(kGreen);
  p.drawPath(triangle);
  return image;
}

// Stop: a square.
QImage stopIcon() {
  QImage image = blankImage(kSize, kSize);
  QPainter p(&image);
  prepare(p);
  drawMenuTile(p);
  p.setPen(Qt::NoPen);
  p.setBrush(kRed);
  // A 34 x 34 square centred on the tile: 23 + 17 = 40.
  p.drawRoundedRect(QRectF(23, 23, 34, 34), 6, 6);
  return image;
}

}  // namespace

// Builds the list in button order. Each addPair appends stem_active.png then stem_desactive.png,
// giving twelve entries in all.
ImageList lawAndKineticsIcons() {
  ImageList out;
  addPair(out, QStringLiteral("logo_loi_graphique"), graphiqueIcon());
  addPair(out, QStringLiteral("logo_modelisation"), modelisationIcon());
  addPair(out, QStringLiteral("logo_effacer"), effacerIcon());
  // Named by hand instead of through addPair, so the active file is logo_retour.png with no
  // _active suffix; the greyed twin keeps the usual name.
  const QImage retour = retourIcon();
  out.push_back({QStringLiteral("logo_retour.png"), retour});
  out.push_back({QStringLiteral("logo_retour_desactive.png"), greyed(retour)});
  addPair(out, QStringLiteral("logo_acquisition"), acquisitionIcon());
  addPair(out, QStringLiteral("logo_stop"), stopIcon());
  return out;
}

}  // namespace ocrelis::images
