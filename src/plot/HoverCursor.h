#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QMouseEvent;
class QCPLayer;

namespace ocrelis::plot {

class Figure;
class HoverAnnotation;

// A data cursor on a Figure: on each pointer move it finds, in pixel space, the nearest
// marker or the nearest point along a polyline, and shows a program-made annotation there.
// The annotation lives on a buffered layer of its own, so a move redraws only that layer,
// never the whole graph.
class HoverCursor : public QObject {
  Q_OBJECT
 public:
  enum class TargetKind { Markers, Polyline };
  // Text for the picked point, in data coordinates.
  using TextFunction = std::function<QString(double x, double y)>;

  // Farther than this from every target, the annotation hides.
  static constexpr double kPickDistancePx = 15.0;
  // A marker this close wins over a line passing even closer (the line runs through it).
  static constexpr double kMarkerPriorityPx = 8.0;
  static constexpr double kTextPt = 10.0;

  // Owned by the figure unless given another parent.
  explicit HoverCursor(Figure& figure, QObject* parent = nullptr);
  ~HoverCursor() override;

  // Points in data coordinates. A polyline's non-finite points break it.
  void addTarget(TargetKind kind, std::vector<QPointF> points);
  void clearTargets();
  void setTextFunction(TextFunction textOf);
  void setBoxColour(const QColor& colour, double opacity);

  // Picks for a pointer at a widget position, as a move there would.
  void pointerAt(QPointF pixel);
  void hide();

  bool isShown() const { return m_shown; }
  QString text() const { return m_text; }
  QPointF dataPoint() const { return m_dataPoint; }

 private:
  struct Target {
    TargetKind kind;
    std::vector<QPointF> points;
  };

  void onMove(QMouseEvent* event);
  bool pickNearest(QPointF pixel, QPointF& data) const;
  void redrawLayer();

  QPointer<Figure> m_figure;
  QPointer<HoverAnnotation> m_annotation;
  QCPLayer* m_layer = nullptr;
  std::vector<Target> m_targets;
  TextFunction m_textOf;
  QColor m_box{0xD3, 0xD3, 0xD3};
  bool m_shown = false;
  QString m_text;
  QPointF m_dataPoint;
};

}  // namespace ocrelis::plot
