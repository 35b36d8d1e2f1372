#pragma once

#include <QPointF>
#include <QString>
#include <vector>

#include "core/Absorbance.h"
#include "ui/AppContext.h"

namespace ocrelis::plot {
class Figure;
class HoverCursor;
}  // namespace ocrelis::plot

namespace ocrelis::kinetics {

// The look of a kinetics graph; sizes in inches, dots per inch and points.
struct KineticsStyle {
  double widthIn;
  double heightIn;
  double dpi;
  double lineWidthPt;
  double headroom;  // the absorbance axis ends at headroom x M
  double labelPadPt;
  double titlePt;
  double titlePadPt;
};

inline constexpr KineticsStyle kEmbeddedKineticsStyle{5.36, 3.77, 100.0, 1.5,
                                                      1.1,  15.0, 16.0,  20.0};
inline constexpr KineticsStyle kEnlargedKineticsStyle{8.0, 6.0, 144.0, 2.0, 1.2, 10.0, 22.0, 10.0};

// M: the largest absorbance, or 1 when there is none or it is at most 1.
double kineticsScaleMax(const std::vector<core::Absorbance>& absorbances);

// Rebuilds the figure with the points joined by a red line, the axes from 0 to the duration
// and from 0 to headroom x M, labels, title, grid and the hover cursor on the line. A fitted
// curve, when given, is drawn dashed under the red line; the cursor ignores it.
void drawKinetics(plot::Figure& figure, plot::HoverCursor& cursor, const KineticsStyle& style,
                  const std::vector<double>& minutes,
                  const std::vector<core::Absorbance>& absorbances, int durationMinutes,
                  const QString& absorbanceLabel, const std::vector<QPointF>& fittedCurve = {});

// The embedded kinetics graph and its enlarged view. GUI thread only.
class KineticsGraph {
 public:
  explicit KineticsGraph(ui::AppContext context);

  // Redraws the embedded graph from the state and shows its panel.
  void graphique_cinetique();
  // Opens an enlarged view of the points as they are now; returns when it is closed.
  // Nothing without a point.
  void detacher_graphique_cinetique();
  // From now on a press on the embedded graph opens the enlarged view. Idempotent.
  void connectEnlargedView() { m_enlargedConnected = true; }

  plot::HoverCursor& hoverCursor() const { return *m_cursor; }

 private:
  ui::AppContext m_ctx;
  plot::HoverCursor* m_cursor;
  bool m_enlargedConnected = false;
};

}  // namespace ocrelis::kinetics
