#include "plot/PlotCanvas.h"

namespace ocrelis::plot {

PlotCanvas::PlotCanvas(QWidget* parent) : QCustomPlot(parent) {
  // Moves without a pressed button only reach the widget with tracking on.
  setMouseTracking(true);
  // Tick labels follow the widget's locale; every other number on screen is written with a
  // decimal point, so a French system must not turn 0.2 into 0,2 here.
  setLocale(QLocale::c());
}

void PlotCanvas::leaveEvent(QEvent* event) {
  QCustomPlot::leaveEvent(event);
  emit pointerLeft();
}

}  // namespace ocrelis::plot
