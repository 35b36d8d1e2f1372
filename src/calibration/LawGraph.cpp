#include "calibration/LawGraph.h"

#include <cmath>
#include <vector>

#include "calibration/LawResultBox.h"
#include "calibration/core/ProportionalModel.h"
#include "plot/Figure.h"
#include "plot/HoverCursor.h"

namespace ocrelis::calibration {

namespace {

const QColor kBlue(0x00, 0x70, 0xc0);
const QColor kOrange(0xFF, 0xAE, 0x00);
const QColor kHoverBox(0x49, 0xD9, 0x07);
constexpr double kHoverOpacity = 0.9;
constexpr double kLabelPt = 14.0;
constexpr double kTitlePadPt = 20.0;
constexpr double kModelLineWidthPt = 2.0;
// The plotting defaults for what the look leaves open: the X lines and the X point.
constexpr double kXLineWidthPt = 1.5;
constexpr double kXMarkerPt = 6.0;

}  // namespace

std::vector<QPointF> lawPoints(const std::vector<DataPoint>& points) {
  std::vector<QPointF> out;
  out.reserve(points.size());
  for (const DataPoint& p : points) out.emplace_back(p.c, p.a);
  return out;
}

void drawLawPlot(plot::Figure& figure, plot::HoverCursor& cursor, const LawPlot& plan,
                 const LawStyle& style, const QString& unit, const QString& wavelength,
                 const std::vector<std::string>& resultLines) {
  figure.clear();
  figure.setXLabel(QStringLiteral("Concentration (") + unit + QLatin1Char(')'), kLabelPt, true,
                   style.labelPadPt);
  figure.setYLabel(QStringLiteral("Absorbance à ") + wavelength, kLabelPt, true, style.labelPadPt);
  figure.setTitle(QStringLiteral("Loi de Beer-Lambert"), style.titlePt, true, kBlue, kTitlePadPt);

  const std::vector<QPointF> points = lawPoints(plan.points);
  // A scatter marker of area s pt² spans sqrt(s) points.
  figure.addMarkers(points, plot::MarkerStyle{Qt::red, std::sqrt(style.markerAreaPt2),
                                              plot::MarkerShape::Plus, style.markerLineWidthPt});
  figure.setXRange(plan.concentrationRange.lower, plan.concentrationRange.upper);
  figure.setYRange(plan.absorbanceRange.lower, plan.absorbanceRange.upper);
  figure.setGrid(true);
  figure.tightLayout();

  cursor.clearTargets();
  cursor.addTarget(plot::HoverCursor::TargetKind::Markers, points);

  if (plan.model) {
    if (!plan.modelLine.empty()) {
      const std::vector<QPointF> line = lawPoints(plan.modelLine);
      figure.addPolyline(line, plot::LineStyle{kBlue, kModelLineWidthPt, Qt::SolidLine});
      cursor.addTarget(plot::HoverCursor::TargetKind::Polyline, line);
    }
    // Placed before the equation box is added, so that the equation stays on top.
    if (!resultLines.empty()) addLawResultBox(figure, plan, style, resultLines);
    plot::TextBoxStyle box;
    box.sizePt = style.equationPt;
    box.bold = true;
    box.textColour = kOrange;
    box.fillColour = Qt::white;
    box.edgeColour = kOrange;
    figure.addTextBox(QString::fromStdString(plan.equation), style.equationAt, box);
    if (plan.xReading) {
      const std::vector<QPointF> lines = lawPoints(xReadingLines(*plan.xReading));
      figure.addPolyline(lines, plot::LineStyle{Qt::red, kXLineWidthPt, Qt::DashLine});
      const std::vector<QPointF> x{QPointF(plan.xReading->c, plan.xReading->a)};
      figure.addMarkers(x, plot::MarkerStyle{Qt::red, kXMarkerPt, plot::MarkerShape::Disc, 1.0});
      cursor.addTarget(plot::HoverCursor::TargetKind::Polyline, lines);
      cursor.addTarget(plot::HoverCursor::TargetKind::Markers, x);
    }
  }

  const std::string unitText = unit.toStdString();
  cursor.setTextFunction(
      [unitText](double c, double a) { return QString::fromStdString(hoverText(c, a, unitText)); });
  cursor.setBoxColour(kHoverBox, kHoverOpacity);
  figure.render();
}

}  // namespace ocrelis::calibration
