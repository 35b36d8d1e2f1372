/*
 * Draws the application mark into QImages of any size. appLogo fits a square of side min(width,
 * height) in the centre of the image and scales the painter, so drawMark always works in the same
 * 100 x 100 units. drawMark paints from back to front: the dark disc, then the spectrum fan and
 * the incoming white beam, both clipped to the disc, then the cuvette over them, and the orange
 * ring last. appLogoPictures and appIconSizes only call appLogo at fixed sizes.
 */
#include "AppLogo.h"

#include <QPainterPath>
#include <QtMath>

#include "Shapes.h"
#include "SpectralColour.h"
#include "Style.h"

namespace ocrelis::images {

namespace {

// The mark is designed on a 100 x 100 grid.
void drawMark(QPainter& p) {
  const QPointF c(50, 50);
  QPainterPath disc;
  disc.addEllipse(c, 45, 45);
  p.setPen(Qt::NoPen);
  p.setBrush(kDarkGrey);
  p.drawPath(disc);

  // The save/restore pair limits the disc clip to the rays and the white beam, so the cuvette and
  // the ring drawn later are not cut at the disc edge.
  p.save();
  p.setClipPath(disc);
  // The spectrum fans out of the cuvette's exit face.
  const QPointF exit(57, 53);
  const int rays = 60;
  const double spread = 56;
  for (int i = 0; i < rays; ++i) {
    // nm is the middle of the i-th of 60 equal slices of 420..680 nm, e.g. i = 0 gives about 422.2
    // and i = 59 gives about 677.8.
    const double nm = 420 + (680 - 420) * (i + 0.5) / rays;
    // Short wavelengths are bent most, so violet is at the bottom.
    const double a0 = qDegreesToRadians(-spread / 2 + spread * (rays - i - 1) / rays);
    const double a1 = qDegreesToRadians(-spread / 2 + spread * (rays - i) / rays);
    QPainterPath ray;
    ray.moveTo(exit);
    ray.lineTo(exit + QPointF(60 * qCos(a0), 60 * qSin(a0)));
    ray.lineTo(exit + QPointF(60 * qCos(a1), 60 * qSin(a1)));
    ray.closeSubpath();
    // The 0.4-wide pen in the same colour makes each wedge spill 0.2 units past its edges, so
    // neighbouring wedges overlap.
    p.setPen(QPen(SpectralColour::ofWavelength(nm), 0.4));
    p.setBrush(SpectralColour::ofWavelength(nm));
    p.drawPath(ray);
  }
  p.setPen(roundPen(kWhite, 5));
  // The white beam runs from the left edge of the grid to x 36, the cuvette's left face, while the
  // fan starts at its right face (x 57).
  p.drawLine(QPointF(0, 53), QPointF(36, 53));
  p.restore();

  // The cuvette, drawn over the beam.
  const QRectF body(36, 27, 21, 46);
  // The path is left open at the top, and its bottom corners are rounded with radius 4 by
  // quadratic curves. When it is stroked, the top stays open and the rim line is drawn separately.
  QPainterPath glass;
  glass.moveTo(body.topLeft());
  glass.lineTo(body.left(), body.bottom() - 4);
  glass.quadTo(body.left(), body.bottom(), body.left() + 4, body.bottom());
  glass.lineTo(body.right() - 4, body.bottom());
  glass.quadTo(body.right(), body.bottom(), body.right(), body.bottom() - 4);
  glass.lineTo(body.topRight());
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xE4, 0xF3, 0xFC));
  p.drawPath(glass);
  p.save();
  p.setClipPath(glass);
  p.setBrush(kLightBlue);
  // The liquid starts at y 41, and the glass clip trims the rectangle to the rounded bottom at y
  // 73.
  p.drawRect(QRectF(body.left(), 41, body.width(), 40));
  p.setBrush(QColor(255, 255, 255, 160));
  p.drawRect(QRectF(body.left() + 4, body.top(), 3.5, body.height()));
  p.restore();
  p.setPen(roundPen(kWhite, 3.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(glass);
  // The rim extends 3 units past each side of the glass.
  p.drawLine(QPointF(body.left() - 3, body.top()), QPointF(body.right() + 3, body.top()));

  p.setPen(QPen(kOrange, 7));
  p.setBrush(Qt::NoBrush);
  // The ring is centred on the disc's radius of 45. Its 7-unit pen covers the disc edge and the
  // clipped ray ends.
  p.drawEllipse(c, 45, 45);
}

}  // namespace

QImage appLogo(int width, int height) {
  QImage image = blankImage(width, height);
  QPainter p(&image);
  prepare(p);
  // For example, appLogo(117, 115) gives side 115, an offset of (1, 0) and a scale of 1.15.
  const double side = std::min(width, height);
  p.translate((width - side) / 2.0, (height - side) / 2.0);
  p.scale(side / 100.0, side / 100.0);
  drawMark(p);
  return image;
}

ImageList appLogoPictures() {
  return {
      {QStringLiteral("logo_cadre.png"), appLogo(117, 115)},
      {QStringLiteral("logo.png"), appLogo(80, 80)},
  };
}

std::vector<QImage> appIconSizes() {
  return {appLogo(16, 16), appLogo(32, 32), appLogo(48, 48), appLogo(256, 256)};
}

}  // namespace ocrelis::images
