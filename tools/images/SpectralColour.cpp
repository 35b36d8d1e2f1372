#include "SpectralColour.h"

#include <algorithm>
#include <cmath>

namespace ocrelis::images {

namespace {

// Piecewise Gaussian: sigma1 left of the mean, sigma2 right of it.
double lobe(double nm, double mean, double sigma1, double sigma2) {
  const double t = (nm - mean) / (nm < mean ? sigma1 : sigma2);
  return std::exp(-0.5 * t * t);
}

// Below this luminance the hue is kept but dimmed, so that the deep violet
// and the far red look darker than the green, as they do in a real spectrum.
constexpr double kFullBrightnessY = 0.05;
constexpr double kDimmest = 0.5;

}  // namespace

// Multi-lobe fit of the CIE 1931 2-degree observer from C. Wyman, P.-P. Sloan
// and P. Shirley, "Simple Analytic Approximations to the CIE XYZ Color
// Matching Functions", Journal of Computer Graphics Techniques 2(2), 2013.
SpectralColour::Xyz SpectralColour::matchingFunctions(double nm) {
  const double x = 1.056 * lobe(nm, 599.8, 37.9, 31.0) + 0.362 * lobe(nm, 442.0, 16.0, 26.7) -
                   0.065 * lobe(nm, 501.1, 20.4, 26.2);
  const double y = 0.821 * lobe(nm, 568.8, 46.9, 40.5) + 0.286 * lobe(nm, 530.9, 16.3, 31.1);
  const double z = 1.217 * lobe(nm, 437.0, 11.8, 36.0) + 0.681 * lobe(nm, 459.0, 26.0, 13.8);
  return {x, y, z};
}

// IEC 61966-2-1 matrix.
SpectralColour::Rgb SpectralColour::toLinearSrgb(const Xyz& c) {
  return {3.2406 * c.x - 1.5372 * c.y - 0.4986 * c.z, -0.9689 * c.x + 1.8758 * c.y + 0.0415 * c.z,
          0.0557 * c.x - 0.2040 * c.y + 1.0570 * c.z};
}

SpectralColour::Rgb SpectralColour::linearOfWavelength(double nm) {
  const Xyz xyz = matchingFunctions(nm);
  Rgb rgb = toLinearSrgb(xyz);
  // Spectral colours lie outside the sRGB gamut (one component negative).
  // Adding white would keep the exact hue but, once gamma-encoded, turns the
  // greens mint and the reds pink; clipping the negative component to zero
  // keeps the colours vivid and moves the hue only slightly.
  rgb = {std::max(rgb.r, 0.0), std::max(rgb.g, 0.0), std::max(rgb.b, 0.0)};
  // A soft maximum (4-norm) rather than the plain maximum, so that no bright
  // lines appear where the largest component changes (yellow, cyan).
  const double norm = std::pow(std::pow(rgb.r, 4) + std::pow(rgb.g, 4) + std::pow(rgb.b, 4), 0.25);
  if (norm <= 0.0) {
    return {0.0, 0.0, 0.0};
  }
  const double brightness =
      std::clamp(std::sqrt(std::max(xyz.y, 0.0) / kFullBrightnessY), kDimmest, 1.0);
  const double k = brightness / norm;
  return {rgb.r * k, rgb.g * k, rgb.b * k};
}

QColor SpectralColour::ofWavelength(double nm) { return encode(linearOfWavelength(nm)); }

QColor SpectralColour::ofMixture(double nm1, double nm2, double weight) {
  const Rgb a = linearOfWavelength(nm1);
  const Rgb b = linearOfWavelength(nm2);
  Rgb mix{weight * a.r + (1 - weight) * b.r, weight * a.g + (1 - weight) * b.g,
          weight * a.b + (1 - weight) * b.b};
  const double highest = std::max({mix.r, mix.g, mix.b});
  if (highest > 0.0) {
    mix = {mix.r / highest, mix.g / highest, mix.b / highest};
  }
  return encode(mix);
}

double SpectralColour::encodeGamma(double linear) {
  const double c = std::clamp(linear, 0.0, 1.0);
  return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

QColor SpectralColour::encode(const Rgb& linear) {
  const auto byte = [](double v) { return static_cast<int>(std::lround(encodeGamma(v) * 255.0)); };
  return QColor(byte(linear.r), byte(linear.g), byte(linear.b));
}

}  // namespace ocrelis::images
