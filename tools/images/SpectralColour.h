#pragma once

#include <QColor>

namespace ocrelis::images {

// Colour of visible light computed from its wavelength, shared by the
// spectrum backgrounds, the status-bar band and the colour wheel so that all
// of them show the same hues.
class SpectralColour {
 public:
  struct Xyz {
    double x;
    double y;
    double z;
  };
  struct Rgb {
    double r;
    double g;
    double b;
  };

  // CIE 1931 2-degree colour matching functions at nm.
  static Xyz matchingFunctions(double nm);
  // XYZ to linear sRGB (D65), unclipped.
  static Rgb toLinearSrgb(const Xyz& xyz);
  // Displayable linear sRGB of monochromatic light: brought into gamut by
  // clipping the negative component, scaled to full brightness, then dimmed
  // toward the ends of the visible range.
  static Rgb linearOfWavelength(double nm);
  static QColor ofWavelength(double nm);
  // Mixture of two monochromatic lights, weight for the first one (the
  // purples are not spectral colours).
  static QColor ofMixture(double nm1, double nm2, double weight);
  static QColor encode(const Rgb& linear);
  static double encodeGamma(double linear);
};

}  // namespace ocrelis::images
