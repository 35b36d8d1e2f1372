/*
 * Draws the fixed-size small pictures: the info and check badges, the export, save, init and USB
 * pictures, eight numbered cuvettes and the spectrum status band. Each picture is built on its own
 * transparent canvas, except the band on white. Later shapes paint over earlier ones, so some
 * pictures lay a white rim first and the coloured shape on top. drawSheet and gearPath are
 * building blocks; smallPictures returns everything in a fixed order under file names.
 */
#include "SmallPictures.h"

#include <QPainterPath>
#include <QtMath>

#include "Shapes.h"
#include "SpectralColour.h"
#include "Style.h"

namespace ocrelis::images {

namespace {

QImage infoBadge() {
  QImage image = blankImage(70, 70);
  QPainter p(&image);
  prepare(p);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  // The i is built from plain shapes rather than a font: a dot, a stem, a short serif to the left
  // at its top and a wider foot.
  p.drawEllipse(QPointF(35, 35), 32, 32);
  p.setBrush(kWhite);
  p.drawEllipse(QPointF(35, 19.5), 5, 5);
  p.drawRoundedRect(QRectF(30.5, 28, 9, 27), 3, 3);
  p.drawRoundedRect(QRectF(26, 28, 13.5, 5), 2, 2);
  p.drawRoundedRect(QRectF(26, 51, 18, 5), 2, 2);
  return image;
}

QImage checkBadge() {
  QImage image = blankImage(48, 48);
  QPainter p(&image);
  prepare(p);
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  p.drawEllipse(QPointF(24, 24), 22, 22);
  QPainterPath check;
  // The tick runs down to (21, 32.5), then up to (35, 17), stroked with round ends.
  check.moveTo(13.5, 25);
  check.lineTo(21, 32.5);
  check.lineTo(35, 17);
  p.setPen(roundPen(kWhite, 5.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(check);
  return image;
}

// A sheet with a folded corner and ruled lines.
void drawSheet(QPainter& p, const QRectF& sheet) {
  // The top right corner is cut diagonally by fold px, and a triangle is drawn over the cut.
  const double fold = 11;
  QPainterPath outline;
  outline.moveTo(sheet.topLeft());
  outline.lineTo(sheet.right() - fold, sheet.top());
  outline.lineTo(sheet.right(), sheet.top() + fold);
  outline.lineTo(sheet.bottomRight());
  outline.lineTo(sheet.bottomLeft());
  outline.closeSubpath();
  p.setPen(roundPen(kDarkGrey, 3));
  p.setBrush(kWhite);
  p.drawPath(outline);
  // corner is an open two-segment path. The grey brush fills it as the folded triangle, while the
  // pen strokes only its two inner edges.
  QPainterPath corner;
  corner.moveTo(sheet.right() - fold, sheet.top());
  corner.lineTo(sheet.right() - fold, sheet.top() + fold);
  corner.lineTo(sheet.right(), sheet.top() + fold);
  p.setBrush(kLightGrey);
  p.drawPath(corner);
  p.setPen(roundPen(kGreen, 2.5));
  for (int k = 0; k < 4; ++k) {
    const double y = sheet.top() + 18 + k * 7;
    p.drawLine(QPointF(sheet.left() + 6, y), QPointF(sheet.right() - 7, y));
  }
}

QImage exportPicture() {
  QImage image = blankImage(60, 58);
  QPainter p(&image);
  prepare(p);
  drawSheet(p, QRectF(7, 5, 32, 46));
  // The arrow leaves the sheet; a white rim keeps it apart from the lines.
  p.setPen(roundPen(kWhite, 10));
  // White goes first, 10 px wide with a bigger head, then orange 5.5 px on top, leaving a white
  // rim about 2.25 px around the arrow.
  p.drawLine(QPointF(25, 35), QPointF(44, 35));
  // The white head's tip at 57.5 lies 2.5 px past the orange tip at 55, so the rim shows at the
  // point too.
  drawArrowHead(p, QPointF(57.5, 35), 0, 16, 22, kWhite);
  p.setPen(roundPen(kOrange, 5.5));
  p.drawLine(QPointF(25, 35), QPointF(45, 35));
  drawArrowHead(p, QPointF(55, 35), 0, 13, 17, kOrange);
  return image;
}

QImage savePicture() {
  QImage image = blankImage(60, 58);
  QPainter p(&image);
  prepare(p);
  const QRectF disk(8, 5, 44, 47);
  QPainterPath body;
  // Corners are rounded with radius 4, except the top right, which is cut by an 8 px chamfer.
  body.moveTo(disk.left() + 4, disk.top());
  body.lineTo(disk.right() - 8, disk.top());
  body.lineTo(disk.right(), disk.top() + 8);
  body.lineTo(disk.right(), disk.bottom() - 4);
  body.quadTo(disk.right(), disk.bottom(), disk.right() - 4, disk.bottom());
  body.lineTo(disk.left() + 4, disk.bottom());
  body.quadTo(disk.left(), disk.bottom(), disk.left(), disk.bottom() - 4);
  body.lineTo(disk.left(), disk.top() + 4);
  body.quadTo(disk.left(), disk.top(), disk.left() + 4, disk.top());
  p.setPen(roundPen(kDarkGrey, 2.5));
  p.setBrush(kBlue);
  p.drawPath(body);
  p.setBrush(QColor(0xC8, 0xCD, 0xD3));
  // A shutter across the top, with a dark window from x 31 to 36.
  p.drawRect(QRectF(17, 5, 22, 14));
  p.setPen(Qt::NoPen);
  p.setBrush(kDarkGrey);
  p.drawRect(QRectF(31, 8, 5, 8));
  p.setPen(roundPen(kDarkGrey, 2.5));
  p.setBrush(kWhite);
  // A white label low on the body, with two ruled lines.
  p.drawRoundedRect(QRectF(14, 27, 32, 25), 2, 2);
  p.setPen(roundPen(kLightGrey, 2));
  p.drawLine(QPointF(19, 35), QPointF(41, 35));
  p.drawLine(QPointF(19, 42), QPointF(41, 42));
  return image;
}

// Builds a gear with the given number of trapezoid teeth as one polygon, then adds the centre
// hole. For each tooth at angle a it emits four points: on the inner radius at ±0.30 of the step
// and on the outer radius at ±0.17. With 9 teeth the step is 40 degrees, so a tooth's top spans
// about ±6.8 degrees and its root ±12.
QPainterPath gearPath(const QPointF& c, int teeth, double outer, double inner, double hole) {
  QPainterPath gear;
  const double step = 2 * M_PI / teeth;
  for (int i = 0; i < teeth; ++i) {
    const double a = i * step;
    const QPointF pts[] = {
        c + QPointF(inner * qCos(a - step * 0.30), inner * qSin(a - step * 0.30)),
        c + QPointF(outer * qCos(a - step * 0.17), outer * qSin(a - step * 0.17)),
        c + QPointF(outer * qCos(a + step * 0.17), outer * qSin(a + step * 0.17)),
        c + QPointF(inner * qCos(a + step * 0.30), inner * qSin(a + step * 0.30)),
    };
    for (int k = 0; k < 4; ++k) {
      // Only the very first point starts the subpath; every other point, including each tooth's
      // first, continues it, so the roots between teeth are straight segments.
      if (i == 0 && k == 0) {
        gear.moveTo(pts[k]);
      } else {
        gear.lineTo(pts[k]);
      }
    }
  }
  gear.closeSubpath();
  // With OddEvenFill, the added circle is covered twice and so becomes a hole.
  gear.addEllipse(c, hole, hole);
  gear.setFillRule(Qt::OddEvenFill);
  return gear;
}

QImage initPicture() {
  QImage image = blankImage(70, 70);
  QPainter p(&image);
  prepare(p);
  p.setPen(roundPen(kDarkGrey, 2));
  p.setBrush(kBlue);
  p.drawPath(gearPath(QPointF(29, 29), 9, 25, 19, 8));
  p.setBrush(kOrange);
  p.save();
  // The small gear is built at the origin, then placed at (51, 51) and turned 12 degrees. It is
  // drawn second, so it covers the big gear where they overlap.
  p.translate(51, 51);
  p.rotate(12);
  p.drawPath(gearPath(QPointF(0, 0), 7, 15, 10.5, 4.5));
  p.restore();
  return image;
}

QImage usbPicture() {
  QImage image = blankImage(90, 100);
  QPainter p(&image);
  prepare(p);
  // Cable and strain relief below the plug.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x4A, 0x4F, 0x57));
  p.drawRect(QRectF(40, 80, 10, 20));
  QPainterPath relief;
  relief.moveTo(32, 70);
  relief.lineTo(58, 70);
  relief.lineTo(52, 84);
  relief.lineTo(38, 84);
  relief.closeSubpath();
  p.drawPath(relief);
  // Metal shell with its two windows.
  p.setPen(roundPen(kDarkGrey, 3));
  p.setBrush(QColor(0xC8, 0xCD, 0xD3));
  p.drawRect(QRectF(29, 4, 32, 28));
  p.setPen(Qt::NoPen);
  p.setBrush(kDarkGrey);
  p.drawRect(QRectF(35, 12, 6, 5));
  p.drawRect(QRectF(49, 12, 6, 5));
  // Grip with the USB mark.
  p.setPen(roundPen(kDarkGrey, 3));
  p.setBrush(kBlue);
  // The grip spans y 32 to 74, so it covers the shell's bottom edge at 32 and the top of the
  // relief at 70.
  p.drawRoundedRect(QRectF(22, 32, 46, 42), 7, 7);
  const QPen mark = roundPen(kWhite, 2.5);
  p.setPen(mark);
  // USB mark: a stem from y 66 up to 42, a left branch ending in a circle and a right branch
  // ending in a square.
  p.drawLine(QPointF(45, 66), QPointF(45, 42));
  p.drawLine(QPointF(45, 62), QPointF(36, 55));
  p.drawLine(QPointF(36, 55), QPointF(36, 50));
  p.drawLine(QPointF(45, 58), QPointF(54, 52));
  p.drawLine(QPointF(54, 52), QPointF(54, 48));
  p.setPen(Qt::NoPen);
  p.setBrush(kWhite);
  // The head points up (-90) with its tip at y 37; its length of 7 puts the base at 44, over the
  // stem's top end at 42.
  drawArrowHead(p, QPointF(45, 37), -90, 7, 8, kWhite);
  p.drawEllipse(QPointF(45, 67), 3.2, 3.2);
  p.drawEllipse(QPointF(36, 48.5), 2.6, 2.6);
  p.drawRect(QRectF(51.5, 44, 5, 5));
  return image;
}

// A small white cuvette holding a tint of its own colour, with its label.
QImage numberedCuvette(const QString& label, const QColor& colour) {
  QImage image = blankImage(32, 32);
  QPainter p(&image);
  prepare(p);
  const QRectF body(8, 5, 16, 24);
  QPainterPath glass;
  glass.moveTo(body.topLeft());
  glass.lineTo(body.left(), body.bottom() - 3);
  glass.quadTo(body.left(), body.bottom(), body.left() + 3, body.bottom());
  glass.lineTo(body.right() - 3, body.bottom());
  glass.quadTo(body.right(), body.bottom(), body.right(), body.bottom() - 3);
  glass.lineTo(body.topRight());
  // Unlike drawCuvette, this path is closed, so the outline also strokes a top edge under the rim
  // line.
  glass.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(kWhite);
  p.drawPath(glass);
  p.save();
  p.setClipPath(glass);
  QColor tint = colour;
  // The tint is the given colour at 35% opacity over white, filling from y 21 down; the clip trims
  // the 10 px rectangle to the glass bottom at 29.
  tint.setAlphaF(0.35f);
  p.setBrush(tint);
  p.drawRect(QRectF(body.left(), 21, body.width(), 10));
  p.restore();
  p.setPen(roundPen(kDarkGrey, 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawPath(glass);
  // The rim runs from x 6 to 26, overhanging the 8 to 24 body by 2 px each side.
  p.drawLine(QPointF(6, 5), QPointF(26, 5));
  drawCentredText(p, QPointF(16, 16.5), label, roboto(14), kDarkGrey);
  return image;
}

QImage statusBand() {
  QImage image = blankImage(1024, 25, Qt::white);
  QPainter p(&image);
  prepare(p);
  // Antialiasing is turned off after prepare, so each one-pixel column of the band is a solid
  // colour with no blended edges.
  p.setRenderHint(QPainter::Antialiasing, false);
  // Only rows 22 to 24 get the spectrum, and 1024 columns give one wavelength per pixel; the rest
  // of the band stays white.
  drawSpectrumBand(p, QRectF(0, 22, 1024, 3), 400, 700);
  return image;
}

}  // namespace

ImageList smallPictures() {
  // The order is fixed: six pictures, then seven numbered cuvettes, cuveX and deco, 15 entries in
  // all.
  ImageList out{
      {QStringLiteral("logo_info.png"), infoBadge()},
      {QStringLiteral("logo_valider.png"), checkBadge()},
      {QStringLiteral("logo_exporter.png"), exportPicture()},
      {QStringLiteral("logo_enregistrer.png"), savePicture()},
      {QStringLiteral("logo_init.png"), initPicture()},
      {QStringLiteral("logo_usb.png"), usbPicture()},
  };
  // couleurs_tab of the calibration table, cuvettes 1 to 7.
  const QColor cuvetteColours[] = {QColor(0x97, 0x0F, 0xF2), QColor(0x00, 0x70, 0xC0),
                                   QColor(0x05, 0x97, 0xF2), QColor(0x49, 0xD9, 0x07),
                                   QColor(0xFF, 0xFF, 0x00), QColor(0xFF, 0xAE, 0x00),
                                   QColor(0xFF, 0x00, 0x00)};
  // Files cuve1.png to cuve7.png: entry i gets label i + 1 and cuvetteColours[i].
  for (int i = 0; i < 7; ++i) {
    out.push_back({QStringLiteral("cuve%1.png").arg(i + 1),
                   numberedCuvette(QString::number(i + 1), cuvetteColours[i])});
  }
  // cuveX.png is labelled X and tinted with the mid grey.
  out.push_back({QStringLiteral("cuveX.png"), numberedCuvette(QStringLiteral("X"), kMidGrey)});
  out.push_back({QStringLiteral("deco.png"), statusBand()});
  return out;
}

}  // namespace ocrelis::images
