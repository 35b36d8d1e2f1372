#include "ColourWheel.h"

#include <QPainterPath>
#include <QtMath>

#include "Shapes.h"
#include "SpectralColour.h"
#include "Style.h"

namespace ocrelis::images {

namespace {

struct Sector {
  const char* name;
  const char* range;  // nullptr for the purples, which are not spectral
  double nm;          // wavelength whose colour fills the sector
};

// Ten sectors in five complementary pairs, i and i + 5: a solution that
// absorbs the colour of one sector looks the colour of the opposite one.
// Ranges as taught in French secondary school.
constexpr Sector kSectors[] = {
    {"violet", "400-435 nm", 420},    {"bleu", "435-480 nm", 465},
    {"bleu-vert", "480-490 nm", 485}, {"vert-bleu", "490-500 nm", 495},
    {"vert", "500-560 nm", 530},      {"jaune-vert", "560-580 nm", 566},
    {"jaune", "580-595 nm", 580},     {"orange", "595-605 nm", 598},
    {"rouge", "605-750 nm", 650},     {"pourpre", nullptr, 0},
};
constexpr int kSectorCount = 10;

QColor sectorColour(const Sector& s) {
  // Purple: equal mix of the two ends of the spectrum.
  return s.range ? SpectralColour::ofWavelength(s.nm) : SpectralColour::ofMixture(420, 650, 0.5);
}

QColor labelColourOn(const QColor& fill) {
  const double luminance = 0.299 * fill.redF() + 0.587 * fill.greenF() + 0.114 * fill.blueF();
  return luminance > 0.5 ? QColor(0x26, 0x26, 0x26) : kWhite;
}

// Angle (degrees, clockwise from the top) of the middle of sector i. Violet
// sits just left of the top so that the warm colours fall on the right.
double sectorMiddle(int i) { return -36.0 * 1.5 + 36.0 * i; }

QPainterPath annularWedge(const QPointF& c, double outer, double inner, double fromDeg,
                          double spanDeg) {
  // Qt counts angles counter-clockwise from 3 o'clock.
  const double qtFrom = 90.0 - fromDeg;
  QPainterPath path;
  path.arcMoveTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), qtFrom);
  path.arcTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), qtFrom, -spanDeg);
  path.arcTo(QRectF(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner), qtFrom - spanDeg, spanDeg);
  path.closeSubpath();
  return path;
}

QPointF polar(const QPointF& c, double radius, double clockwiseFromTopDeg) {
  const double a = qDegreesToRadians(clockwiseFromTopDeg);
  return c + QPointF(radius * qSin(a), -radius * qCos(a));
}

QImage wheelPicture() {
  constexpr int kSize = 680;
  QImage image = blankImage(kSize, kSize, Qt::white);
  QPainter p(&image);
  prepare(p);
  const QPointF c(kSize / 2.0, kSize / 2.0);
  const double outer = 322;
  const double inner = 128;
  for (int i = 0; i < kSectorCount; ++i) {
    const Sector& s = kSectors[i];
    const QColor fill = sectorColour(s);
    p.setPen(QPen(kWhite, 3));
    p.setBrush(fill);
    p.drawPath(annularWedge(c, outer, inner, sectorMiddle(i) - 18, 36));
    const QPointF at = polar(c, (outer + inner) / 2 + 6, sectorMiddle(i));
    const QColor ink = labelColourOn(fill);
    const QString name = QString::fromUtf8(s.name);
    if (s.range) {
      drawCentredText(p, at - QPointF(0, 13), name, roboto(23), ink);
      drawCentredText(p, at + QPointF(0, 16), QString::fromUtf8(s.range), roboto(16, false), ink);
    } else {
      drawCentredText(p, at - QPointF(0, 13), name, roboto(23), ink);
      drawCentredText(p, at + QPointF(0, 16), QStringLiteral("(magenta)"), roboto(16, false), ink);
    }
  }
  // One complementary pair marked across the middle, as an example.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xF4, 0xF4, 0xF4));
  p.drawEllipse(c, inner - 8, inner - 8);
  drawCentredText(p, c - QPointF(0, 78), QStringLiteral("Couleurs"), roboto(17), kMidGrey);
  drawCentredText(p, c - QPointF(0, 56), QStringLiteral("complémentaires"), roboto(17), kMidGrey);
  drawCentredText(p, c - QPointF(0, 22), QStringLiteral("couleur absorbée"), roboto(19), kDarkGrey);
  drawCentredText(p, c + QPointF(0, 36), QStringLiteral("couleur perçue"), roboto(19), kDarkGrey);
  p.setPen(roundPen(kBlue, 3));
  p.drawLine(c + QPointF(0, -4), c + QPointF(0, 14));
  drawArrowHead(p, c + QPointF(0, -10), -90, 9, 11, kBlue);
  drawArrowHead(p, c + QPointF(0, 20), 90, 9, 11, kBlue);
  drawCentredText(p, c + QPointF(0, 74), QStringLiteral("diamétralement"), roboto(15, false),
                  kMidGrey);
  drawCentredText(p, c + QPointF(0, 93), QStringLiteral("opposées"), roboto(15, false), kMidGrey);
  return image;
}

QImage wheelMiniature() {
  QImage image = blankImage(60, 58);
  QPainter p(&image);
  prepare(p);
  const QPointF c(30, 29);
  for (int i = 0; i < kSectorCount; ++i) {
    p.setPen(QPen(kWhite, 1.2));
    p.setBrush(sectorColour(kSectors[i]));
    p.drawPath(annularWedge(c, 27, 9, sectorMiddle(i) - 18, 36));
  }
  p.setPen(roundPen(kDarkGrey, 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, 27.5, 27.5);
  p.drawEllipse(c, 8.5, 8.5);
  return image;
}

// One column per quarter nanometre over exactly [from, to].
QImage spectrumBackground(double fromNm, double toNm) {
  constexpr double kStep = 0.25;
  constexpr int kHeight = 64;
  const int columns = qRound((toNm - fromNm) / kStep);
  QImage image(columns, kHeight, QImage::Format_RGB32);
  for (int x = 0; x < columns; ++x) {
    const QRgb colour = SpectralColour::ofWavelength(fromNm + kStep * (x + 0.5)).rgb();
    for (int y = 0; y < kHeight; ++y) {
      image.setPixel(x, y, colour);
    }
  }
  return image;
}

}  // namespace

ImageList colourPictures() {
  return {
      {QStringLiteral("cercle_chromatique.png"), wheelPicture()},
      {QStringLiteral("logo_chromatique.png"), wheelMiniature()},
      {QStringLiteral("spectre_fond.png"), spectrumBackground(415, 680)},
      {QStringLiteral("spectre_fond2.png"), spectrumBackground(450, 650)},
  };
}

}  // namespace ocrelis::images
