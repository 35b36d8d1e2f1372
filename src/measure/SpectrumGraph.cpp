/*
 * Draws one spectrum onto a figure. It checks its inputs, fits a spline through the measured
 * points and samples it, then rebuilds the figure with the curve, the markers, the axes, the
 * labels and a grid. The hover cursor is pointed at the same points and curve. The background
 * picture is clipped to the area under the curve before rendering. The embedded panel and the
 * enlarged view both call it, differing only by style.
 */
#include "measure/SpectrumGraph.h"

#include <QString>
#include <stdexcept>

#include "measure/core/SpectrumMath.h"
#include "measure/core/Spline.h"
#include "plot/Figure.h"
#include "plot/HoverCursor.h"

namespace ocrelis::measure {

namespace {

constexpr double kLabelPt = 12.0;
const QColor kTitleColour(0x00, 0x70, 0xc0);
const QColor kHoverBox(0xD3, 0xD3, 0xD3);
constexpr double kHoverOpacity = 0.9;

}  // namespace

bool drawSpectrum(plot::Figure& figure, plot::HoverCursor& cursor, const SpectrumStyle& style,
                  const std::vector<int>& wavelengths,
                  const std::vector<core::Absorbance>& absorbances, const QImage& background) {
  // These checks come before figure.clear(), so a refused call leaves the earlier drawing in
  // place.
  if (background.isNull() || wavelengths.empty() || wavelengths.size() != absorbances.size())
    return false;
  std::vector<double> xs(wavelengths.begin(), wavelengths.end());
  std::vector<double> ys;
  ys.reserve(absorbances.size());
  for (const auto& a : absorbances) ys.push_back(a.value());

  std::vector<double> sampleX;
  std::vector<double> sampleY;
  // Data the spline cannot fit throws invalid_argument, which also returns before the figure is
  // touched.
  try {
    const Spline spline(xs, ys);
    sampleX = sampleXs(xs.front(), xs.back());
    sampleY = spline.evaluate(sampleX);
  } catch (const std::invalid_argument&) {
    return false;
  }
  // One wavelength: no curve to sample, the point stands alone.
  const double first = xs.front();
  // A single wavelength would give a zero-width axis, so the range is widened by one nanometre:
  // 500 alone plots from 500 to 501.
  const double last = xs.size() > 1 ? xs.back() : xs.front() + 1.0;

  figure.clear();
  // The y axis runs from 0 to a margin above scaleMax of the absorbances. The same top bounds the
  // background picture's rectangle below.
  const double top = kSpectrumHeadroom * scaleMax(absorbances);

  std::vector<QPointF> points;
  points.reserve(xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) points.emplace_back(xs[i], ys[i]);
  std::vector<QPointF> curve;
  curve.reserve(sampleX.size());
  for (std::size_t i = 0; i < sampleX.size(); ++i) curve.emplace_back(sampleX[i], sampleY[i]);

  figure.setXLabel(QStringLiteral("Longueurs d'onde λ (nm)"), kLabelPt, true, style.xLabelPadPt);
  figure.setYLabel(QStringLiteral("Absorbance"), kLabelPt, true, style.yLabelPadPt);
  figure.setTitle(QStringLiteral("Spectre d'absorption"), style.titlePt, true, kTitleColour,
                  style.titlePadPt);
  figure.addPolyline(curve, plot::LineStyle{Qt::black, plot::kDefaultLineWidthPt, Qt::SolidLine});
  figure.addMarkers(points,
                    plot::MarkerStyle{Qt::black, style.markerPt, plot::MarkerShape::Disc, 1.0});
  figure.setYRange(0.0, top);
  figure.setXRange(first, last);
  figure.setGrid(true);
  figure.tightLayout();

  cursor.clearTargets();
  cursor.addTarget(plot::HoverCursor::TargetKind::Markers, points);
  cursor.addTarget(plot::HoverCursor::TargetKind::Polyline, curve);
  cursor.setTextFunction(
      [](double x, double y) { return QString::fromStdString(spectrumHoverText(y, x)); });
  cursor.setBoxColour(kHoverBox, kHoverOpacity);

  // The colours show only between the curve and y = 0: the clip polygon closes the
  // sampled curve along the axis, and the picture itself starts at 0.
  if (!curve.empty()) {
    std::vector<QPointF> clip;
    clip.reserve(curve.size() + 2);
    clip.emplace_back(curve.front().x(), 0.0);
    clip.insert(clip.end(), curve.begin(), curve.end());
    clip.emplace_back(curve.back().x(), 0.0);
    // The picture is stretched over the whole plotted rectangle, from first to last and from 0 to
    // top, then cut by the clip polygon.
    figure.addClippedPicture(background, plot::DataRect{first, last, 0.0, top}, clip);
  }

  figure.render();
  return true;
}

}  // namespace ocrelis::measure
