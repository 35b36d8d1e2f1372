/*
 * Paint helpers for scenes on a kMediaWidth x kMediaHeight canvas: a room with a bench, a lab
 * cuvette, a spectrophotometer and a USB cable. The instrument can be drawn as an open cutaway
 * showing the beam or closed with a screen. The cutaway uses fixed coordinates; the other helpers
 * take their position from their arguments. Each public function wraps its pen, brush and clip
 * changes in save/restore, so several can be called in turn on one painter; the order of the calls
 * decides what covers what.
 */
#include "InstrumentDrawing.h"

#include <QPainterPath>

#include "Shapes.h"
#include "Style.h"

namespace ocrelis::images {

namespace {

const QColor kWall{0xF3, 0xF6, 0xFA};
const QColor kHalo{0xE3, 0xEC, 0xF6};
const QColor kBench{0xEC, 0xE6, 0xDF};
const QColor kBenchEdge{0xDC, 0xD2, 0xC6};
const QColor kBody{0xFA, 0xFA, 0xFA};
const QColor kInterior{0x2F, 0x37, 0x42};
const QColor kBeam{0xFF, 0xEE, 0xA8};
const QColor kCable{0x4A, 0x4F, 0x57};
// Stroke width shared by the cuvette glass outline and the instrument body outlines.
constexpr double kOutline = 4.0;

// Draws a translucent black ellipse 12 units tall and width wide, centred at (centreX, y). The
// save/restore pair leaves the caller's pen and brush unchanged.
void drawShadow(QPainter& p, double centreX, double y, double width) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 28));
  p.drawEllipse(QPointF(centreX, y), width / 2, 6);
  p.restore();
}

// c is taken by value, so the caller's colour keeps its alpha.
QColor withAlpha(QColor c, double alpha) {
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

// A light beam with a soft glow; strength 0..1 scales its width and opacity.
void drawBeam(QPainter& p, double x0, double x1, double y, double strength, const QColor& tint) {
  // A strength of zero or less draws nothing. This is how the exit beam disappears when
  // attenuation reaches 1.
  if (strength <= 0.0) {
    return;
  }
  p.save();
  p.setPen(Qt::NoPen);
  // The core grows from 3 to 10 as strength goes from 0 to 1. For example, strength 0.5 gives a
  // core of 6.5, a glow of 14.3 and a halo band 28.6 tall.
  const double core = 3 + 7 * strength;
  const double glow = core * 2.2;
  QLinearGradient halo(0, y - glow, 0, y + glow);
  halo.setColorAt(0.0, withAlpha(tint, 0.0));
  halo.setColorAt(0.5, withAlpha(tint, 0.45 * strength));
  halo.setColorAt(1.0, withAlpha(tint, 0.0));
  p.setBrush(halo);
  p.drawRect(QRectF(x0, y - glow, x1 - x0, 2 * glow));
  // The core's opacity runs from 0.35 to 1, while the halo peaks at 0.45 times strength in its
  // middle and fades to nothing at both edges.
  p.setBrush(withAlpha(tint, 0.35 + 0.65 * strength));
  // A corner radius of half the core height gives the beam rounded ends.
  p.drawRoundedRect(QRectF(x0, y - core / 2, x1 - x0, core), core / 2, core / 2);
  p.restore();
}

// Returns an open path: when filled, Qt closes the top with a straight edge, and when stroked the
// top stays open so a separate rim can sit there.
QPainterPath roundedBottomPath(const QRectF& body, double r) {
  QPainterPath glass;
  glass.moveTo(body.topLeft());
  glass.lineTo(body.left(), body.bottom() - r);
  glass.quadTo(body.left(), body.bottom(), body.left() + r, body.bottom());
  glass.lineTo(body.right() - r, body.bottom());
  glass.quadTo(body.right(), body.bottom(), body.right(), body.bottom() - r);
  glass.lineTo(body.topRight());
  return glass;
}

// After the translate, every coordinate is relative to the tip. The plug extends leftward from x 0
// to -62: the shell covers -26..0 and the grip -62..-26.
void drawUsbPlug(QPainter& p, const QPointF& tip) {
  p.save();
  p.translate(tip);
  // The plug points right; the metal shell comes first, then the grip.
  p.setPen(roundPen(kDarkGrey, 3));
  p.setBrush(QColor(0xC8, 0xCD, 0xD3));
  p.drawRect(QRectF(-26, -9, 26, 18));
  p.setPen(Qt::NoPen);
  p.setBrush(kDarkGrey);
  p.drawRect(QRectF(-18, -4.5, 5, 3));
  p.drawRect(QRectF(-9, -4.5, 5, 3));
  p.setPen(roundPen(kDarkGrey, 3));
  p.setBrush(kCable);
  p.drawRoundedRect(QRectF(-62, -12, 36, 24), 5, 5);
  p.setPen(roundPen(kWhite, 2));
  p.drawLine(QPointF(-55, 0), QPointF(-33, 0));
  p.drawEllipse(QPointF(-55, 0), 2, 2);
  p.restore();
}

}  // namespace

// Fills the whole canvas with the wall colour, then a halo disc, then the bench from kBenchY down,
// with a 6-unit darker band along its top edge.
void drawRoom(QPainter& p, const QPointF& haloCentre, double haloRadius) {
  p.save();
  p.fillRect(QRectF(0, 0, kMediaWidth, kMediaHeight), kWall);
  p.setPen(Qt::NoPen);
  p.setBrush(kHalo);
  p.drawEllipse(haloCentre, haloRadius, haloRadius);
  p.fillRect(QRectF(0, kBenchY, kMediaWidth, kMediaHeight - kBenchY), kBench);
  p.fillRect(QRectF(0, kBenchY, kMediaWidth, 6), kBenchEdge);
  p.restore();
}

// Draws the shadow only when onBench is true, as an ellipse 1.5 times the body width just below
// the bottom.
void drawLabCuvette(QPainter& p, const QRectF& body, const QColor& liquid, double levelY,
                    bool onBench) {
  if (onBench) {
    drawShadow(p, body.center().x(), body.bottom() + 3, body.width() * 1.5);
  }
  // The corner radius is 9% of the width; a 40-wide body gives 3.6.
  const QPainterPath glass = roundedBottomPath(body, body.width() * 0.09);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 190));
  p.drawPath(glass);
  // The glass clip keeps the liquid, the surface bands and the side faces inside the glass shape.
  p.setClipPath(glass);
  p.setBrush(liquid);
  p.drawRect(QRectF(body.left(), levelY, body.width(), body.bottom() - levelY));
  // A lighter band 6 units tall sits just below the level, and a darker 2-unit line is centred on
  // it.
  p.setBrush(liquid.lighter(125));
  p.drawRect(QRectF(body.left(), levelY, body.width(), 6));
  p.setBrush(liquid.darker(112));
  p.drawRect(QRectF(body.left(), levelY - 1, body.width(), 2));
  // Frosted side faces, ribbed, through which no light is meant to pass.
  const double side = body.width() * 0.16;
  p.setBrush(QColor(255, 255, 255, 120));
  p.drawRect(QRectF(body.left(), body.top(), side, body.height()));
  p.drawRect(QRectF(body.right() - side, body.top(), side, body.height()));
  p.setPen(QPen(QColor(255, 255, 255, 90), 1));
  for (double y = body.top() + 4; y < body.bottom(); y += 5) {
    p.drawLine(QPointF(body.left(), y), QPointF(body.left() + side, y));
    p.drawLine(QPointF(body.right() - side, y), QPointF(body.right(), y));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 150));
  // The clear-face highlight starts 14 below the top and stops 20 above the bottom.
  p.drawRoundedRect(QRectF(body.left() + side + 6, body.top() + 14, 6, body.height() - 34), 3, 3);
  p.restore();
  // The outline is drawn after the clip is removed; under the glass clip, the outer half of the
  // stroke would be cut away.
  p.save();
  p.setPen(roundPen(kDarkGrey, kOutline));
  p.setBrush(Qt::NoBrush);
  p.drawPath(glass);
  p.setBrush(kWhite);
  // The rim is 10 units wider than the body and centred on its top edge.
  p.drawRoundedRect(QRectF(body.left() - 5, body.top() - 6, body.width() + 10, 9), 3, 3);
  p.restore();
}

// The beam runs from the lamp at x 86 to the sensor at x 288, or stops 2 units inside the
// cuvette's left face when one is present. With attenuation 0 the exit beam is at full strength;
// with attenuation 1 it is not drawn at all.
void drawInstrumentCutaway(QPainter& p, const QColor& liquid, bool withCuvette,
                           double attenuation) {
  const QRectF box(36, 168, 300, 162);
  const QRectF window(58, 204, 256, 94);
  const double beamY = 249;
  const QRectF cuvette(166, 118, 40, 152);
  drawShadow(p, box.center().x(), kBenchY + 2, box.width() + 30);
  p.save();
  p.setPen(roundPen(kDarkGrey, kOutline));
  p.setBrush(kDarkGrey);
  // The feet are drawn before the body, so the body covers their tops.
  p.drawRoundedRect(QRectF(58, box.bottom() - 4, 28, 10), 3, 3);
  p.drawRoundedRect(QRectF(286, box.bottom() - 4, 28, 10), 3, 3);
  QPainterPath body;
  body.addRoundedRect(box, 18, 18);
  p.setBrush(kBody);
  p.drawPath(body);
  // The body clip makes the orange lid band follow the rounded corners. The outline is then
  // stroked again, unclipped, over the band.
  p.setClipPath(body);
  p.fillRect(QRectF(box.left(), box.top(), box.width(), 24), kOrange);
  p.setClipping(false);
  p.setBrush(Qt::NoBrush);
  p.drawPath(body);
  p.setPen(roundPen(kDarkGrey, 3));
  p.setBrush(kInterior);
  p.drawRoundedRect(window, 10, 10);
  // Inside: the lamp on the left, the sensor on the right, the holder.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x8C, 0x96, 0xA3));
  p.drawRoundedRect(QRectF(66, beamY - 15, 20, 30), 4, 4);
  p.setBrush(QColor(0x1B, 0x1F, 0x24));
  p.drawRoundedRect(QRectF(292, beamY - 17, 14, 34), 3, 3);
  p.setBrush(QColor(0x3A, 0x7B, 0xD5));
  p.drawRect(QRectF(288, beamY - 8, 6, 16));
  p.setBrush(QColor(0x52, 0x5A, 0x66));
  // The holder fills the gap from the cuvette bottom (270) down to 1.5 above the window bottom
  // (298), leaving 26.5 units.
  p.drawRect(QRectF(156, cuvette.bottom(), 60, window.bottom() - cuvette.bottom() - 1.5));
  p.restore();

  drawBeam(p, 86, withCuvette ? cuvette.left() + 2 : 288, beamY, 1.0, kBeam);
  p.save();
  p.setPen(Qt::NoPen);
  QRadialGradient lampGlow(QPointF(88, beamY), 20);
  lampGlow.setColorAt(0.0, withAlpha(kBeam, 0.8));
  lampGlow.setColorAt(1.0, withAlpha(kBeam, 0.0));
  p.setBrush(lampGlow);
  p.drawEllipse(QPointF(88, beamY), 20, 20);
  p.setBrush(QColor(0xFF, 0xFB, 0xE8));
  p.drawEllipse(QPointF(88, beamY), 6, 6);
  p.restore();

  if (withCuvette) {
    p.fillRect(QRectF(158, box.top() - 4, 56, 8), QColor(0x22, 0x26, 0x2C));
    p.save();
    // The cuvette shows only above the box top and through the window, so it is hidden where it
    // passes behind the front wall.
    QPainterPath visible;
    visible.addRect(QRectF(0, 0, kMediaWidth, box.top() + 1));
    visible.addRoundedRect(window.adjusted(1.5, 1.5, -1.5, -1.5), 9, 9);
    p.setClipPath(visible);
    const QPainterPath glass = roundedBottomPath(cuvette, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawPath(glass);
    // IntersectClip keeps the liquid inside both the visible region and the glass.
    p.setClipPath(glass, Qt::IntersectClip);
    p.setBrush(liquid);
    p.drawRect(QRectF(cuvette.left(), 150, cuvette.width(), cuvette.bottom() - 150));
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawRect(QRectF(cuvette.left(), cuvette.top(), 6, cuvette.height()));
    p.drawRect(QRectF(cuvette.right() - 6, cuvette.top(), 6, cuvette.height()));
    p.restore();
    // Light crossing the solution fades from its entry to its exit face.
    p.save();
    QLinearGradient through(cuvette.left(), 0, cuvette.right(), 0);
    QColor exitTint = kBeam;
    // The exit side of the gradient fades from alpha 0.9 at attenuation 0 to 0.3 at attenuation 1.
    exitTint.setAlphaF(static_cast<float>(0.9 - 0.6 * attenuation));
    through.setColorAt(0, withAlpha(kBeam, 0.9));
    through.setColorAt(1, exitTint);
    p.setPen(Qt::NoPen);
    p.setBrush(through);
    p.drawRect(QRectF(cuvette.left() + 2, beamY - 4, cuvette.width() - 4, 8));
    p.restore();
    p.save();
    p.setPen(roundPen(kDarkGrey, 3));
    p.setBrush(Qt::NoBrush);
    QPainterPath outlined;
    // This clip ends 3 units above the box top, while the fill's clip ended 1 unit below it, so
    // the glass outline stops short of the lid.
    outlined.addRect(QRectF(0, 0, kMediaWidth, box.top() - 3));
    outlined.addRoundedRect(window.adjusted(1.5, 1.5, -1.5, -1.5), 9, 9);
    p.setClipPath(outlined);
    p.drawPath(glass);
    p.setBrush(kWhite);
    p.drawRoundedRect(QRectF(cuvette.left() - 4, cuvette.top() - 5, cuvette.width() + 8, 7), 2, 2);
    p.restore();
    // What leaves the solution is weaker and takes on the solution's hue.
    const QColor lit = liquid.lighter(170);
    // For example, attenuation 0.5 gives mix 0.3: the exit beam is 70% beam colour and 30%
    // lightened liquid, drawn at strength 0.5.
    const double mix = 0.6 * attenuation;
    const QColor exitBeam =
        QColor::fromRgbF(static_cast<float>((1 - mix) * kBeam.redF() + mix * lit.redF()),
                         static_cast<float>((1 - mix) * kBeam.greenF() + mix * lit.greenF()),
                         static_cast<float>((1 - mix) * kBeam.blueF() + mix * lit.blueF()));
    drawBeam(p, cuvette.right() - 2, 288, beamY, 1.0 - attenuation, exitBeam);
  } else {
    // Without a cuvette, only the empty slot in the lid is drawn.
    p.fillRect(QRectF(158, box.top() - 4, 56, 8), QColor(0x22, 0x26, 0x2C));
  }

  p.save();
  p.setPen(Qt::NoPen);
  drawCentredText(p, QPointF(104, 314), QStringLiteral("Ocrelis"), roboto(17), kOrange);
  p.setBrush(withAlpha(kGreen, 0.35));
  p.drawEllipse(QPointF(308, 314), 9, 9);
  p.setBrush(kGreen);
  p.drawEllipse(QPointF(308, 314), 5, 5);
  p.restore();
}

// Sized from box, unlike the cutaway. The feet are inset 24 units from each side.
void drawInstrumentClosed(QPainter& p, const QRectF& box) {
  drawShadow(p, box.center().x(), kBenchY + 2, box.width() + 30);
  p.save();
  p.setPen(roundPen(kDarkGrey, kOutline));
  p.setBrush(kDarkGrey);
  p.drawRoundedRect(QRectF(box.left() + 24, box.bottom() - 4, 30, 10), 3, 3);
  p.drawRoundedRect(QRectF(box.right() - 54, box.bottom() - 4, 30, 10), 3, 3);
  QPainterPath body;
  body.addRoundedRect(box, 20, 20);
  p.setBrush(kBody);
  p.drawPath(body);
  p.setClipPath(body);
  p.fillRect(QRectF(box.left(), box.top(), box.width(), 26), kOrange);
  p.setClipping(false);
  p.setBrush(Qt::NoBrush);
  p.drawPath(body);
  // The cuvette slot in the lid.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x22, 0x26, 0x2C));
  p.drawRoundedRect(QRectF(box.center().x() - 28, box.top() - 4, 56, 9), 3, 3);
  // The screen shows a small spectrum.
  const QRectF screen(box.left() + 26, box.top() + 46, box.width() * 0.55, box.height() - 82);
  p.setPen(roundPen(kDarkGrey, 3));
  p.setBrush(kInterior);
  p.drawRoundedRect(screen, 10, 10);
  const QRectF plot = screen.adjusted(14, 12, -14, -12);
  // The curve rises from 20% of the plot height to the top at 45% of the width, then falls to 25%
  // at the right edge.
  QPainterPath curve;
  curve.moveTo(plot.left(), plot.bottom() - plot.height() * 0.2);
  curve.cubicTo(plot.left() + plot.width() * 0.25, plot.bottom() - plot.height() * 0.25,
                plot.left() + plot.width() * 0.3, plot.top(), plot.left() + plot.width() * 0.45,
                plot.top());
  curve.cubicTo(plot.left() + plot.width() * 0.6, plot.top(), plot.left() + plot.width() * 0.65,
                plot.bottom() - plot.height() * 0.3, plot.right(),
                plot.bottom() - plot.height() * 0.25);
  // under closes the curve along the plot bottom, so the spectrum band shows only beneath the
  // curve.
  QPainterPath under = curve;
  under.lineTo(plot.bottomRight());
  under.lineTo(plot.bottomLeft());
  under.closeSubpath();
  p.save();
  p.setClipPath(under);
  drawSpectrumBand(p, plot, 400, 700);
  p.restore();
  p.setPen(roundPen(kWhite, 2.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(curve);
  // Name, light and two buttons on the right of the front.
  const double panelX = screen.right() + (box.right() - screen.right()) / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(withAlpha(kGreen, 0.35));
  p.drawEllipse(QPointF(panelX, screen.top() + 14), 10, 10);
  p.setBrush(kGreen);
  p.drawEllipse(QPointF(panelX, screen.top() + 14), 5.5, 5.5);
  p.setPen(roundPen(kDarkGrey, 3));
  p.setBrush(kBlue);
  p.drawEllipse(QPointF(panelX - 18, screen.center().y() + 14), 9, 9);
  p.setBrush(kLightGrey);
  p.drawEllipse(QPointF(panelX + 18, screen.center().y() + 14), 9, 9);
  drawCentredText(p, QPointF(box.center().x(), box.bottom() - 18), QStringLiteral("Ocrelis"),
                  roboto(18), kOrange);
  p.restore();
}

// The cable leaves start heading right, bends to the plug's height at start.x + 80, then runs
// straight to 60 units left of the tip. That end lies inside the grip (x -62..-26), and the plug
// is drawn afterwards, so the grip covers the cable's end.
void drawUsbCable(QPainter& p, const QPointF& start, const QPointF& plugTip) {
  p.save();
  QPainterPath cable;
  cable.moveTo(start);
  cable.cubicTo(start + QPointF(50, 0), QPointF(start.x() + 40, plugTip.y()),
                QPointF(start.x() + 80, plugTip.y()));
  cable.lineTo(plugTip - QPointF(60, 0));
  p.setPen(roundPen(kCable, 7));
  p.setBrush(Qt::NoBrush);
  p.drawPath(cable);
  p.restore();
  drawUsbPlug(p, plugTip);
}

}  // namespace ocrelis::images
