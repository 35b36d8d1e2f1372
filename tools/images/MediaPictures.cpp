/*
 * Paints the five 536 x 401 scenes of the media panel and returns them under their file names.
 * Each scene starts from an opaque white canvas and lays down the room, then adds objects back to
 * front, since each later call paints over earlier ones. The beaker and wash bottle are drawn
 * here; the room, cuvette, instrument and cable come from InstrumentDrawing. The two measuring
 * scenes differ only in the liquid and in how much the beam is attenuated after the cuvette.
 */
#include "MediaPictures.h"

#include <QPainterPath>

#include "InstrumentDrawing.h"
#include "Shapes.h"
#include "Style.h"

namespace ocrelis::images {

namespace {

// Opaque white, unlike the transparent default of blankImage, so the scenes have no see-through
// pixels.
QImage mediaCanvas() { return blankImage(kMediaWidth, kMediaHeight, Qt::white); }

// A beaker with graduations and a spout, holding liquid up to levelY.
void drawBeaker(QPainter& p, const QRectF& body, const QColor& liquid, double levelY) {
  // Wrapped in save and restore because it changes pen, brush and clip.
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 28));
  // A faint shadow just below the base, with a horizontal radius of 0.7 of the width.
  p.drawEllipse(QPointF(body.center().x(), body.bottom() + 3), body.width() * 0.7, 6);
  QPainterPath glass;
  // The outline starts 8 px left of and 4 px above the top-left corner and curves in to form the
  // spout. The path is left open at the top, so the fill closes it straight across from the
  // top-right corner.
  glass.moveTo(body.left() - 8, body.top() - 4);
  glass.quadTo(body.left(), body.top(), body.left(), body.top() + 8);
  glass.lineTo(body.left(), body.bottom() - 8);
  glass.quadTo(body.left(), body.bottom(), body.left() + 8, body.bottom());
  glass.lineTo(body.right() - 8, body.bottom());
  glass.quadTo(body.right(), body.bottom(), body.right(), body.bottom() - 8);
  glass.lineTo(body.right(), body.top());
  p.setBrush(QColor(255, 255, 255, 190));
  p.drawPath(glass);
  // Clipping to the glass lets the liquid and the highlight follow the rounded bottom corners.
  p.setClipPath(glass);
  p.setBrush(liquid);
  p.drawRect(QRectF(body.left(), levelY, body.width(), body.bottom() - levelY));
  p.setBrush(liquid.lighter(125));
  p.drawRect(QRectF(body.left(), levelY, body.width(), 5));
  p.setBrush(QColor(255, 255, 255, 140));
  p.drawRoundedRect(QRectF(body.left() + 9, body.top() + 10, 6, body.height() - 24), 3, 3);
  // The clip is cleared so the closing outline is stroked in full on both sides of the glass edge.
  p.setClipping(false);
  p.setPen(roundPen(kDarkGrey, 2));
  for (int k = 1; k <= 3; ++k) {
    // Three marks at steps of height / 4.5 up from the bottom. For the cuve scene (bottom 334,
    // height 98) they fall near 312.2, 290.4 and 268.7, so its liquid level of 268 meets the top
    // mark.
    const double y = body.bottom() - k * body.height() / 4.5;
    p.drawLine(QPointF(body.right() - 22, y), QPointF(body.right() - 8, y));
  }
  p.setPen(roundPen(kDarkGrey, 4));
  p.setBrush(Qt::NoBrush);
  p.drawPath(glass);
  p.restore();
}

// A wash bottle of solvent with its bent nozzle.
void drawWashBottle(QPainter& p, const QRectF& body) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 28));
  p.drawEllipse(QPointF(body.center().x(), body.bottom() + 3), body.width() * 0.7, 6);
  QPainterPath bottle;
  bottle.addRoundedRect(body, 16, 16);
  p.setBrush(QColor(0xF4, 0xFA, 0xFE));
  p.drawPath(bottle);
  p.setClipPath(bottle);
  p.setBrush(kSolvent);
  // The rectangle starts 35% down and is a full body height tall, reaching past the bottom; the
  // clip trims it to the bottle.
  p.drawRect(QRectF(body.left(), body.top() + body.height() * 0.35, body.width(), body.height()));
  p.setClipping(false);
  const QRectF label(body.left() + 10, body.top() + body.height() * 0.45, body.width() - 20, 30);
  p.setBrush(kWhite);
  p.setPen(roundPen(kBlue, 2.5));
  p.drawRoundedRect(label, 5, 5);
  drawCentredText(p, label.center(), QStringLiteral("eau"), roboto(17), kBlue);
  p.setPen(roundPen(kDarkGrey, 4));
  p.setBrush(Qt::NoBrush);
  p.drawPath(bottle);
  const double cx = body.center().x();
  p.setBrush(kBlue);
  p.drawRoundedRect(QRectF(cx - 15, body.top() - 16, 30, 18), 4, 4);
  QPainterPath nozzle;
  nozzle.moveTo(cx, body.top() - 16);
  nozzle.lineTo(cx, body.top() - 40);
  nozzle.quadTo(cx, body.top() - 52, cx - 12, body.top() - 52);
  nozzle.lineTo(cx - 40, body.top() - 44);
  p.setBrush(Qt::NoBrush);
  // The nozzle is stroked twice on the same path, 9 px dark then 4 px pale, leaving a dark rim on
  // each side of a pale core like a tube.
  p.setPen(roundPen(kDarkGrey, 9));
  p.drawPath(nozzle);
  p.setPen(roundPen(QColor(0xF4, 0xFA, 0xFE), 4));
  p.drawPath(nozzle);
  p.restore();
}

QImage cuvePicture() {
  QImage image = mediaCanvas();
  QPainter p(&image);
  prepare(p);
  // cuvePicture and blancPicture use the same halo and cuvette placement, so switching between
  // them changes only the companion object and the liquid.
  drawRoom(p, QPointF(205, 250), 150);
  drawBeaker(p, QRectF(242, 236, 96, 98), kSolution, 268);
  drawLabCuvette(p, QRectF(150, 136, 68, 198), kSolution, 182);
  return image;
}

QImage blancPicture() {
  QImage image = mediaCanvas();
  QPainter p(&image);
  prepare(p);
  drawRoom(p, QPointF(205, 250), 150);
  drawWashBottle(p, QRectF(252, 214, 82, 120));
  drawLabCuvette(p, QRectF(150, 136, 68, 198), kSolvent, 182);
  return image;
}

QImage mesurePicture(const QColor& liquid, double attenuation) {
  QImage image = mediaCanvas();
  QPainter p(&image);
  prepare(p);
  drawRoom(p, QPointF(186, 236), 160);
  // The cable goes first so the instrument covers its start. Its plug tip x of 620 lies beyond the
  // 536 px width, so the plug falls outside the frame.
  drawUsbCable(p, QPointF(336, 300), QPointF(620, 364));
  drawInstrumentCutaway(p, liquid, true, attenuation);
  return image;
}

QImage introPicture() {
  QImage image = mediaCanvas();
  QPainter p(&image);
  prepare(p);
  drawRoom(p, QPointF(236, 224), 178);
  const QRectF box(86, 172, 292, 158);
  // The cable leaves the box's right side 34 px above its bottom and is drawn before the box,
  // which hides its start.
  drawUsbCable(p, QPointF(box.right(), box.bottom() - 34), QPointF(528, 362));
  drawInstrumentClosed(p, box);
  // A cuvette about to be dropped into the slot.
  const double cx = box.center().x();
  // The cuvette is centred on the box at x = 86 + 146 = 232 and spans y 58 to 142. It is drawn
  // with onBench false because it hangs above the slot.
  drawLabCuvette(p, QRectF(cx - 17, 58, 34, 84), kSolution, 80, false);
  p.save();
  QPen dash = roundPen(kBlue, 3);
  dash.setDashPattern({1.5, 2.2});
  p.setPen(dash);
  // The dashed guide runs at x = cx + 44 from y 70 to 140. The downward head at 156 has length 14,
  // so its base at 142 sits just past the end of the dashes.
  p.drawLine(QPointF(cx + 44, 70), QPointF(cx + 44, 140));
  p.restore();
  drawArrowHead(p, QPointF(cx + 44, 156), 90, 14, 16, kBlue);
  return image;
}

}  // namespace

// mesure_blanc uses attenuation 0.04 and mesure_cuve 0.7, so the beam leaves the solvent almost
// whole and the solution much weaker.
ImageList mediaPictures() {
  return {
      {QStringLiteral("intro.png"), introPicture()},
      {QStringLiteral("cuve.png"), cuvePicture()},
      {QStringLiteral("blanc.png"), blancPicture()},
      {QStringLiteral("mesure_blanc.png"), mesurePicture(kSolvent, 0.04)},
      {QStringLiteral("mesure_cuve.png"), mesurePicture(kSolution, 0.7)},
  };
}

}  // namespace ocrelis::images
