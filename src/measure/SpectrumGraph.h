#pragma once

#include <QImage>
#include <vector>

#include "core/Absorbance.h"

namespace ocrelis::plot {
class Figure;
class HoverCursor;
}  // namespace ocrelis::plot

namespace ocrelis::measure {

// The look of a spectrum graph; sizes in inches, dots per inch and points.
struct SpectrumStyle {
  double widthIn;
  double heightIn;
  double dpi;
  double markerPt;
  double xLabelPadPt;
  double yLabelPadPt;
  double titlePt;
  double titlePadPt;
};

// The graph in the main window's spectrum panel (420 x 390 pixels).
inline constexpr SpectrumStyle kEmbeddedSpectrumStyle{4.2, 3.9, 100.0, 5.0, 8.0, 10.0, 16.0, 8.0};
// The enlarged view (720 x 864 pixels).
inline constexpr SpectrumStyle kEnlargedSpectrumStyle{5.0, 6.0, 144.0, 4.0, 15.0, 15.0, 18.0, 20.0};

// Rebuilds the figure with the spectrum: the measured points, the spline curve sampled
// every 0.1 nm, the background picture under the curve, labels, title, grid and the hover
// cursor on points and curve; then renders it. Whatever an earlier drawing left goes.
// The figure's own size is not changed by the style. Returns false, drawing nothing, for
// a null background, no point, or wavelengths and absorbances that do not pair up or do
// not increase.
bool drawSpectrum(plot::Figure& figure, plot::HoverCursor& cursor, const SpectrumStyle& style,
                  const std::vector<int>& wavelengths,
                  const std::vector<core::Absorbance>& absorbances, const QImage& background);

}  // namespace ocrelis::measure
