/*
 * Draws the six 80 x 80 main-menu buttons and returns each with its greyed twin. Every icon starts
 * from a transparent canvas, sets render hints through prepare and lays the white tile, then draws
 * its subject. Later items cover earlier ones, which is why the axes are usually added near the
 * end. The chart-like icons share drawAxes, whose origin (18, 62) is also where the lines they
 * plot begin.
 */
#include "MenuIcons.h"

#include <QPainterPath>
#include <QtMath>

#include "Shapes.h"
#include "Style.h"

namespace ocrelis::images {

namespace {

constexpr int kSize = 80;

// Blank: a cuvette of clear solvent marked 0.
QImage zeroIcon() {
  QImage image = blankImage(kSize, kSize);
  QPainter p(&image);
  prepare(p);
  drawMenuTile(p);
  // The body spans y 15 to 66 and the liquid fills from y 28, so the 0 centred at y 47 sits inside
  // the liquid.
  drawCuvette(p, QRectF(25, 15, 30, 51), QColor(0xDF, 0xF0, 0xFB), 28, kStroke, kDarkGrey);
  drawCentredText(p, QPointF(40, 47), QStringLiteral("0"), roboto(27), kBlue);
  return image;
}

// The axes used by the chart-like icons; origin at (18, 62).
void drawAxes(QPainter& p) {
  // Draws with whatever brush is set, so callers must leave it empty or the open L would fill as a
  // triangle.
  p.setPen(roundPen(kDarkGrey, kStroke));
  QPainterPath axes;
  axes.moveTo(18, 13);
  axes.lineTo(18, 62);
  axes.lineTo(67, 62);
  p.drawPath(axes);
}

// Spectrum: an absorption band over the colours of the visible spectrum.
QImage spectreIcon() {
  QImage image = blankImage(kSize, kSize);
  QPainter p(&image);
  prepare(p);
  drawMenuTile(p);
  QPainterPath curve;
  curve.moveTo(20, 52);
  curve.cubicTo(28, 50, 30, 18, 38, 18);
  curve.cubicTo(46, 18, 48, 44, 56, 47);
  curve.cubicTo(60, 48, 63, 47, 65, 46);
  // under closes the curve down to y = 61 and back along the baseline, giving the area below the
  // curve.
  QPainterPath under = curve;
  under.lineTo(65, 61);
  under.lineTo(20, 61);
  under.closeSubpath();
  p.save();
  // The band is clipped to that area. restore drops the clip before the curve is stroked.
  p.setClipPath(under);
  drawSpectrumBand(p, QRectF(19, 14, 47, 48), 400, 700);
  p.restore();
  p.setPen(roundPen(kDarkGrey, 3.0));
  p.setBrush(Qt::NoBrush);
  // The curve and then the axes come after the band so they sit over its edges.
  p.drawPath(curve);
  drawAxes(p);
  return image;
}

// Wavelength: a sine wave with lambda spanning one period.
QImage ondeIcon() {
  QImage image = blankImage(kSize, kSize);
  QPainter p(&image);
  prepare(p);
  drawMenuTile(p);
  const double period = 30;
  const double x0 = 12;
  const double centreY = 52;
  const double amplitude = 11;
  QPainterPath wave;
  // 113 samples 0.5 px apart cover x from 12 to 68, a little under two periods of 30.
  for (int i = 0; i <= 112; ++i) {
    const double x = x0 + i * 0.5;
    // Crests at x0 + period/4 and one period later.
    const double y = centreY - amplitude * qSin(2 * M_PI * (x - x0) / period);
    if (i == 0) {
      wave.moveTo(x, y);
    } else {
      wave.lineTo(x, y);
    }
  }
  p.setPen(roundPen(kBlue, kStroke));
  p.setBrush(Qt::NoBrush);
  p.drawPath(wave);
  // crest1 = 12 + 7.5 = 19.5 and crest2 = 49.5; at both, the wave reaches centreY - amplitude =
  // 41.
  const double crest1 = x0 + period / 4;
  const double crest2 = crest1 + period;
  const double arrowY = 31;
  QPen guide = roundPen(kMidGrey, 1.5);
  guide.setDashPattern({2, 2.5});
  p.setPen(guide);
  // The dashed guides run from y 28 near the arrow down to y 38, just above each crest.
  p.drawLine(QPointF(crest1, arrowY - 3), QPointF(crest1, centreY - amplitude - 3));
  p.drawLine(QPointF(crest2, arrowY - 3), QPointF(crest2, centreY - amplitude - 3));
  p.setPen(roundPen(kOrange, 2.5));
  // The shaft stops 5 px short of each crest. The heads are 7 long with tips 0.5 px inside the
  // crests, so they cover the gap.
  p.drawLine(QPointF(crest1 + 5, arrowY), QPointF(crest2 - 5, arrowY));
  drawArrowHead(p, QPointF(crest1 + 0.5, arrowY), 180, 7, 8, kOrange);
  drawArrowHead(p, QPointF(crest2 - 0.5, arrowY), 0, 7, 8, kOrange);
  // λ is centred over the midpoint x = 34.5.
  drawCentredText(p, QPointF((crest1 + crest2) / 2, 18), QString(QChar(0x03BB)), roboto(19),
                  kDarkGrey);
  return image;
}

// Absorbance: a beam weakened by a coloured cuvette, and A.
QImage absIcon() {
  QImage image = blankImage(kSize, kSize);
  QPainter p(&image);
  prepare(p);
  drawMenuTile(p);
  const double beamY = 46;
  p.setPen(roundPen(kOrange, 7));
  // The incoming beam is 7 px wide and ends at the cuvette's left side, x = 27.
  p.drawLine(QPointF(9, beamY), QPointF(27, beamY));
  p.setPen(roundPen(QColor(0xFF, 0xAE, 0x00, 130), 3.5));
  // The outgoing beam is thinner and translucent, starting at the cuvette's right side, x = 48.
  p.drawLine(QPointF(48, beamY), QPointF(62, beamY));
  drawArrowHead(p, QPointF(70, beamY), 0, 8, 10, QColor(0xFF, 0xC9, 0x55));
  // The cuvette is drawn after the beams, so its glass covers their ends.
  drawCuvette(p, QRectF(27, 22, 21, 44), kBlue, 32, 3.0, kDarkGrey);
  // The beam shows through the solution as a lighter band.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF, 0xD0, 0x60, 150));
  // The band stays 1.5 px inside each glass wall (27 to 48).
  p.drawRect(QRectF(28.5, beamY - 3, 18, 6));
  drawCentredText(p, QPointF(61, 22), QStringLiteral("A"), roboto(21), kBlue);
  return image;
}

// Beer-Lambert: points on a straight line through the origin, A against C.
QImage loiIcon() {
  QImage image = blankImage(kSize, kSize);
  QPainter p(&image);
  prepare(p);
  drawMenuTile(p);
  p.setPen(roundPen(kOrange, kStroke));
  // The line starts at the axes' origin; the axes are drawn after it, so their corner covers its
  // start.
  p.drawLine(QPointF(18, 62), QPointF(64, 20));
  drawAxes(p);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  // Each point (18 + 46t, 62 - 42t) lies on the orange line, e.g. t = 0.5 gives (41, 41).
  for (double t : {0.25, 0.5, 0.75}) {
    p.drawEllipse(QPointF(18 + 46 * t, 62 - 42 * t), 4.2, 4.2);
  }
  drawCentredText(p, QPointF(29, 18), QStringLiteral("A"), roboto(13), kDarkGrey);
  drawCentredText(p, QPointF(66, 70), QStringLiteral("C"), roboto(12), kDarkGrey);
  return image;
}

// Kinetics: a stopwatch with the elapsed time shaded.
QImage cinetiqueIcon() {
  QImage image = blankImage(kSize, kSize);
  QPainter p(&image);
  prepare(p);
  drawMenuTile(p);
  const QPointF c(40, 45);
  const double r = 22;
  p.setPen(roundPen(kDarkGrey, kStroke));
  p.setBrush(kDarkGrey);
  p.drawRoundedRect(QRectF(35, 12, 10, 5), 1.5, 1.5);
  p.drawLine(QPointF(40, 17), QPointF(40, 22));
  p.save();
  // The side button is drawn in coordinates centred on the dial and turned 45 degrees, so it sits
  // 2 to 6 px outside the rim.
  p.translate(c);
  p.rotate(45);
  p.drawLine(QPointF(0, -r - 2), QPointF(0, -r - 6));
  p.restore();
  p.setBrush(kWhite);
  p.drawEllipse(c, r, r);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF, 0xAE, 0x00, 90));
  // Qt measures these angles in sixteenths of a degree from 3 o'clock. Start 90 is 12 o'clock and
  // a sweep of -120 runs clockwise, so the shaded sector spans 12 to 4 o'clock, inset 4 px from
  // the rim.
  p.drawPie(QRectF(c.x() - r + 4, c.y() - r + 4, 2 * r - 8, 2 * r - 8), 90 * 16, -120 * 16);
  p.setPen(roundPen(kDarkGrey, 2.0));
  for (int k = 0; k < 12; ++k) {
    // Angle a turns clockwise from 12 o'clock because x uses sin and y subtracts cos. Every third
    // tick (k = 0, 3, 6, 9) starts at r - 6 instead of r - 4 and so is longer.
    const double a = k * M_PI / 6;
    const double inner = (k % 3 == 0) ? r - 6 : r - 4;
    p.drawLine(QPointF(c.x() + inner * qSin(a), c.y() - inner * qCos(a)),
               QPointF(c.x() + (r - 2) * qSin(a), c.y() - (r - 2) * qCos(a)));
  }
  // 120 degrees clockwise from 12 o'clock, the same edge where the shaded sector ends.
  const double hand = 2 * M_PI / 3;
  p.setPen(roundPen(kOrange, kStroke));
  p.drawLine(c, QPointF(c.x() + (r - 5) * qSin(hand), c.y() - (r - 5) * qCos(hand)));
  p.setPen(Qt::NoPen);
  p.setBrush(kDarkGrey);
  p.drawEllipse(c, 3, 3);
  return image;
}

}  // namespace

// Six addPair calls give twelve entries in menu order.
ImageList mainMenuIcons() {
  ImageList out;
  addPair(out, QStringLiteral("logo_zero"), zeroIcon());
  addPair(out, QStringLiteral("logo_spectre"), spectreIcon());
  addPair(out, QStringLiteral("logo_onde"), ondeIcon());
  addPair(out, QStringLiteral("logo_abs"), absIcon());
  addPair(out, QStringLiteral("logo_loi"), loiIcon());
  addPair(out, QStringLiteral("logo_cinetique"), cinetiqueIcon());
  return out;
}

}  // namespace ocrelis::images
