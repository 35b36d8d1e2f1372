#include "Greying.h"

#include <QColor>
#include <cmath>

namespace ocrelis::images {

namespace {

// Luminance L in 0..255 maps to kBase + kContrast * L: white becomes a light
// grey, dark grey a mid grey, and every hue collapses onto that ramp.
constexpr double kBase = 100.0;
constexpr double kContrast = 0.40;
constexpr double kOpacity = 0.90;

}  // namespace

QImage greyed(const QImage& active) {
  QImage out = active.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = line[x];
      const double luminance = 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
      const int v = static_cast<int>(std::lround(kBase + kContrast * luminance));
      const int a = static_cast<int>(std::lround(qAlpha(p) * kOpacity));
      line[x] = qRgba(v, v, v, a);
    }
  }
  return out;
}

}  // namespace ocrelis::images
