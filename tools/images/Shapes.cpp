/*
 * Holds the drawing pieces the picture files share: canvas creation, painter setup, pen and font
 * presets, centred text, the menu tile, the active and greyed pair, a front-view cuvette, a
 * spectrum band and arrow heads. The draw helpers wrap their pen, brush, clip and transform
 * changes in save and restore, so the caller's painter state comes back unchanged. prepare instead
 * sets render hints and leaves them on.
 */
#include "Shapes.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QtMath>

#include "Greying.h"
#include "SpectralColour.h"
#include "Style.h"

namespace ocrelis::images {

QImage blankImage(int width, int height, const QColor& fill) {
  // Premultiplied ARGB keeps an alpha channel, so the default transparent fill leaves see-through
  // pixels around the icons.
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(fill);
  return image;
}

void prepare(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QPen roundPen(const QColor& colour, double width) {
  QPen pen(colour, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

QFont roboto(double pixelSize, bool bold) {
  QFont font(QStringLiteral("Roboto"));
  // The size is truncated to whole pixels, so 17.9 becomes 17.
  font.setPixelSize(static_cast<int>(pixelSize));
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

void drawCentredText(QPainter& p, const QPointF& centre, const QString& text, const QFont& font,
                     const QColor& colour) {
  // Centred on the ink of the glyphs rather than on the line box, so that
  // digits and capitals sit visually in the middle of their badge.
  QPainterPath path;
  // For example, ink centred at (7, -9) with centre (40, 47) gives a shift of (33, 56).
  path.addText(0, 0, font, text);
  const QRectF ink = path.boundingRect();
  p.save();
  p.translate(centre.x() - ink.center().x(), centre.y() - ink.center().y());
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(path);
  p.restore();
}

void drawMenuTile(QPainter& p) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(kWhite);
  // Inset 3 px on each side of an 80 x 80 canvas with corner radius 16; the numbers are fixed, so
  // the tile only fits icons of that size.
  p.drawRoundedRect(QRectF(3, 3, 74, 74), 16, 16);
  p.restore();
}

void addPair(ImageList& out, const QString& stem, const QImage& active) {
  // Stem logo_zero gives logo_zero_active.png then logo_zero_desactive.png, in that order.
  out.push_back({stem + QStringLiteral("_active.png"), active});
  out.push_back({stem + QStringLiteral("_desactive.png"), greyed(active)});
}

void drawCuvette(QPainter& p, const QRectF& body, const QColor& liquid, double levelY,
                 double stroke, const QColor& outline) {
  // The corner radius is 12% of the width: a 30 px wide body gets 3.6.
  const double r = body.width() * 0.12;
  QPainterPath glass;
  glass.moveTo(body.topLeft());
  glass.lineTo(body.left(), body.bottom() - r);
  glass.quadTo(body.left(), body.bottom(), body.left() + r, body.bottom());
  glass.lineTo(body.right() - r, body.bottom());
  glass.quadTo(body.right(), body.bottom(), body.right(), body.bottom() - r);
  glass.lineTo(body.topRight());
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 150));
  p.drawPath(glass);
  // A level at or below the bottom draws no liquid, giving an empty cuvette.
  if (levelY < body.bottom()) {
    p.setClipPath(glass);
    p.setBrush(liquid);
    p.drawRect(QRectF(body.left(), levelY, body.width(), body.bottom() - levelY));
    p.setClipping(false);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(roundPen(outline, stroke));
  p.drawPath(glass);
  // The rim is a separate line that overhangs each side by 0.9 of the stroke width, since the
  // outline path is open at the top.
  const double lip = stroke * 0.9;
  p.drawLine(QPointF(body.left() - lip, body.top()), QPointF(body.right() + lip, body.top()));
  p.restore();
}

void drawSpectrumBand(QPainter& p, const QRectF& band, double nmFrom, double nmTo) {
  p.save();
  p.setPen(Qt::NoPen);
  // One column per whole pixel of width, rounded up: a width of 47 gives 47 columns.
  const int columns = qCeil(band.width());
  for (int i = 0; i < columns; ++i) {
    // Each column takes the wavelength at its centre. For 400 to 700 nm over 47 columns, column 0
    // gets 400 + 300 * 0.5 / 47 ≈ 403.2 nm.
    const double nm = nmFrom + (nmTo - nmFrom) * (i + 0.5) / columns;
    p.setBrush(SpectralColour::ofWavelength(nm));
    const double x0 = band.left() + band.width() * i / columns;
    const double x1 = band.left() + band.width() * (i + 1) / columns;
    // Overlap by a hair so that antialiasing leaves no seams.
    p.drawRect(QRectF(x0, band.top(), x1 - x0 + 0.05, band.height()));
  }
  p.restore();
}

void drawArrowHead(QPainter& p, const QPointF& tip, double angleDeg, double length, double width,
                   const QColor& colour) {
  p.save();
  p.translate(tip);
  p.rotate(angleDeg);
  QPainterPath head;
  // The head is built pointing right with its tip at the origin and its back notched in to 0.8 of
  // the length; rotate then turns it to angleDeg.
  head.moveTo(0, 0);
  head.lineTo(-length, -width / 2);
  head.lineTo(-length * 0.8, 0);
  head.lineTo(-length, width / 2);
  head.closeSubpath();
  // A 1 px pen in the fill colour slightly rounds the points.
  p.setPen(roundPen(colour, 1.0));
  p.setBrush(colour);
  p.drawPath(head);
  p.restore();
}

}  // namespace ocrelis::images
