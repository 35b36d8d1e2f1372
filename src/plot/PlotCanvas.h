#pragma once

#include <qcustomplot.h>

namespace ocrelis::plot {

// The QCustomPlot widget inside a Figure. Private to the plotting facility: it only opens
// up the layout pass (needed to measure tick labels for the tight layout) and reports the
// pointer leaving the widget.
class PlotCanvas : public QCustomPlot {
  Q_OBJECT
 public:
  explicit PlotCanvas(QWidget* parent = nullptr);

  // Lays out axes, margins and title for the current contents without drawing.
  void layoutNow() { updateLayout(); }

 signals:
  void pointerLeft();

 protected:
  void leaveEvent(QEvent* event) override;
};

}  // namespace ocrelis::plot
