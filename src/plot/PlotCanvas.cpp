#include "plot/PlotCanvas.h"

namespace ocrelis::plot {

PlotCanvas::PlotCanvas(QWidget* parent) : QCustomPlot(parent) {
  // Moves without a pressed button only reach the widget with tracking on.
  setMouseTracking(true);
}

void PlotCanvas::leaveEvent(QEvent* event) {
  QCustomPlot::leaveEvent(event);
  emit pointerLeft();
}

}  // namespace ocrelis::plot
