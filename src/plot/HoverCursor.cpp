#include "plot/HoverCursor.h"

#include <cmath>
#include <limits>

#include "plot/Figure.h"
#include "plot/HoverAnnotation.h"
#include "plot/PlotCanvas.h"

namespace ocrelis::plot {

namespace {

const QString kLayerName = QStringLiteral("hoverCursor");

bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

}  // namespace

HoverCursor::HoverCursor(Figure& figure, QObject* parent)
    : QObject(parent ? parent : &figure), m_figure(&figure) {
  PlotCanvas& canvas = figure.canvas();
  // One buffered layer per figure, on top, shared by any cursor attached to it.
  m_layer = canvas.layer(kLayerName);
  if (!m_layer) {
    canvas.addLayer(kLayerName, canvas.layer(canvas.layerCount() - 1), QCustomPlot::limAbove);
    m_layer = canvas.layer(kLayerName);
    m_layer->setMode(QCPLayer::lmBuffered);
  }
  m_annotation = new HoverAnnotation(&canvas, kLayerName);
  setBoxColour(m_box, 0.9);

  connect(&canvas, &QCustomPlot::mouseMove, this, &HoverCursor::onMove);
  connect(&canvas, &PlotCanvas::pointerLeft, this, &HoverCursor::hide);
  connect(&figure, &Figure::cleared, this, &HoverCursor::clearTargets);
}

HoverCursor::~HoverCursor() { delete m_annotation.data(); }

void HoverCursor::addTarget(TargetKind kind, std::vector<QPointF> points) {
  m_targets.push_back(Target{kind, std::move(points)});
}

void HoverCursor::clearTargets() {
  m_targets.clear();
  hide();
}

void HoverCursor::setTextFunction(TextFunction textOf) { m_textOf = std::move(textOf); }

void HoverCursor::setBoxColour(const QColor& colour, double opacity) {
  m_box = colour;
  m_box.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
  if (m_annotation && m_figure)
    m_annotation->setLook(m_figure->fontOf(kTextPt, false), m_box, QColor(0x20, 0x20, 0x20),
                          m_figure->pt(1.0));
}

void HoverCursor::onMove(QMouseEvent* event) { pointerAt(event->position()); }

bool HoverCursor::pickNearest(QPointF pixel, QPointF& data) const {
  const Figure& figure = *m_figure;
  double bestMarker = std::numeric_limits<double>::infinity();
  double bestLine = std::numeric_limits<double>::infinity();
  QPointF markerData;
  QPointF lineData;
  for (const Target& target : m_targets) {
    if (target.kind == TargetKind::Markers) {
      for (const QPointF& p : target.points) {
        if (!finite(p)) continue;
        const QPointF d = figure.dataToPixel(p) - pixel;
        const double distance = std::hypot(d.x(), d.y());
        if (distance < bestMarker) {
          bestMarker = distance;
          markerData = p;
        }
      }
      continue;
    }
    // Project the pointer on every segment; axes are linear, so the parameter found in
    // pixels also interpolates the data.
    QPointF previousData;
    QPointF previousPixel;
    bool havePrevious = false;
    for (const QPointF& p : target.points) {
      if (!finite(p)) {
        havePrevious = false;
        continue;
      }
      const QPointF at = figure.dataToPixel(p);
      double t = 0.0;
      QPointF from = at;
      QPointF fromData = p;
      QPointF segment(0, 0);
      if (havePrevious) {
        from = previousPixel;
        fromData = previousData;
        segment = at - previousPixel;
        const double length2 = QPointF::dotProduct(segment, segment);
        if (length2 > 0)
          t = std::clamp(QPointF::dotProduct(pixel - previousPixel, segment) / length2, 0.0, 1.0);
      }
      const QPointF d = from + t * segment - pixel;
      const double distance = std::hypot(d.x(), d.y());
      if (distance < bestLine) {
        bestLine = distance;
        lineData = fromData + t * (p - fromData);
      }
      previousPixel = at;
      previousData = p;
      havePrevious = true;
    }
  }
  if (bestMarker <= kPickDistancePx &&
      (bestMarker <= kMarkerPriorityPx || bestMarker <= bestLine)) {
    data = markerData;
    return true;
  }
  if (bestLine <= kPickDistancePx) {
    data = lineData;
    return true;
  }
  return false;
}

void HoverCursor::pointerAt(QPointF pixel) {
  if (!m_figure || !m_annotation) return;
  QPointF data;
  if (!m_figure->plotArea().contains(pixel.toPoint()) || !pickNearest(pixel, data)) {
    hide();
    return;
  }
  const QString text = m_textOf ? m_textOf(data.x(), data.y()) : QString();
  if (m_shown && data == m_dataPoint && text == m_text) return;
  m_shown = true;
  m_dataPoint = data;
  m_text = text;
  m_annotation->setContent(m_figure->dataToPixel(data), text);
  m_annotation->setVisible(true);
  redrawLayer();
}

void HoverCursor::hide() {
  if (!m_shown) return;
  m_shown = false;
  m_text.clear();
  if (m_annotation) m_annotation->setVisible(false);
  redrawLayer();
}

void HoverCursor::redrawLayer() {
  // Only the cursor's own buffer is redrawn; the graph's buffers stay as they are.
  if (m_layer) m_layer->replot();
}

}  // namespace ocrelis::plot
