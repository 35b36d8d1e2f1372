#include "kinetics/KineticsGraph.h"

#include <QIcon>
#include <algorithm>

#include "core/AppState.h"
#include "kinetics/KineticsResultBox.h"
#include "kinetics/core/KineticsModel.h"
#include "kinetics/core/TimeTexts.h"
#include "plot/Figure.h"
#include "plot/HoverCursor.h"
#include "plot/PlotWindow.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"

namespace ocrelis::kinetics {

namespace {

constexpr double kLabelPt = 14.0;
const QColor kTitleColour(0x00, 0x70, 0xc0);
const QColor kLineColour(Qt::red);
const QColor kFitColour(0x00, 0x70, 0xc0);
const QColor kHoverBox(0x49, 0xD9, 0x07);
constexpr double kHoverOpacity = 0.9;

}  // namespace

double kineticsScaleMax(const std::vector<core::Absorbance>& absorbances) {
  double top = 1.0;
  for (const core::Absorbance& a : absorbances) top = std::max(top, a.value());
  return top;
}

void drawKinetics(plot::Figure& figure, plot::HoverCursor& cursor, const KineticsStyle& style,
                  const std::vector<double>& minutes,
                  const std::vector<core::Absorbance>& absorbances, int durationMinutes,
                  const QString& absorbanceLabel, const std::vector<QPointF>& fittedCurve) {
  figure.clear();
  const std::size_t n = std::min(minutes.size(), absorbances.size());
  std::vector<QPointF> points;
  points.reserve(n);
  for (std::size_t i = 0; i < n; ++i) points.emplace_back(minutes[i], absorbances[i].value());

  figure.setXLabel(QStringLiteral("Temps (min)"), kLabelPt, true, style.labelPadPt);
  figure.setYLabel(absorbanceLabel, kLabelPt, true, style.labelPadPt);
  figure.setTitle(QStringLiteral("Cinétique"), style.titlePt, true, kTitleColour, style.titlePadPt);
  if (!points.empty()) {
    figure.addPolyline(points, plot::LineStyle{kLineColour, style.lineWidthPt, Qt::SolidLine});
  }
  if (!fittedCurve.empty()) {
    figure.addPolylineUnder(fittedCurve,
                            plot::LineStyle{kFitColour, style.lineWidthPt, Qt::DashLine});
  }
  figure.setXRange(0.0, durationMinutes);
  figure.setYRange(0.0, style.headroom * kineticsScaleMax(absorbances));
  figure.setGrid(true);
  figure.tightLayout();

  cursor.clearTargets();
  cursor.addTarget(plot::HoverCursor::TargetKind::Polyline, std::move(points));
  cursor.setTextFunction(
      [](double x, double y) { return QString::fromStdString(kineticsHoverText(x, y)); });
  cursor.setBoxColour(kHoverBox, kHoverOpacity);
  figure.render();
}

KineticsGraph::KineticsGraph(ui::AppContext context) : m_ctx(std::move(context)) {
  plot::Figure* figure = m_ctx.window.kineticsPanel()->figure();
  m_cursor = new plot::HoverCursor(*figure, figure);
  // Connected once and gated, so one press opens one view. Queued, so that the view's own
  // event loop does not run inside the figure's press handler.
  QObject::connect(
      figure, &plot::Figure::mousePressed, figure,
      [this](Qt::MouseButton) {
        if (m_enlargedConnected) detacher_graphique_cinetique();
      },
      Qt::QueuedConnection);
}

void KineticsGraph::graphique_cinetique() {
  const core::AppState& state = m_ctx.state;
  ui::GraphPanel* panel = m_ctx.window.kineticsPanel();
  panel->showAt(QPoint(446, state.pad_y), QPoint(2, 26));
  drawKinetics(*panel->figure(), *m_cursor, kEmbeddedKineticsStyle, state.liste_temps_min,
               state.liste_absorbance_cinetique, state.duree_totale.value_or(20),
               QStringLiteral("Absorbance"));
}

void KineticsGraph::detacher_graphique_cinetique() {
  const core::AppState& state = m_ctx.state;
  if (state.liste_absorbance_cinetique.empty()) return;
  // A snapshot: points that arrive while the view is open do not reach it.
  const std::vector<double> minutes = state.liste_temps_min;
  const std::vector<core::Absorbance> absorbances = state.liste_absorbance_cinetique;
  auto* view = new plot::PlotWindow(kEnlargedKineticsStyle.widthIn, kEnlargedKineticsStyle.heightIn,
                                    kEnlargedKineticsStyle.dpi, plot::PlotWindow::Show::Maximised,
                                    m_ctx.window.secondaryWindowRoom());
  view->setObjectName(QStringLiteral("fenetre_cinetique"));
  view->setWindowIcon(QIcon(m_ctx.pictures.path(QStringLiteral("logo.ico"))));
  const std::optional<KineticsModel> model = kineticsModel(minutes, absorbances);
  std::vector<QPointF> curve;
  if (model) {
    for (const auto& [t, a] : modelCurve(*model)) curve.emplace_back(t, a);
  }
  drawKinetics(
      view->figure(), view->hoverCursor(), kEnlargedKineticsStyle, minutes, absorbances,
      state.duree_totale.value_or(20),
      QStringLiteral("Absorbance à ") + QString::fromStdString(state.longueur_onde_selection),
      curve);
  addKineticsResultBox(view->figure(), model, minutes, absorbances, curve);
  view->runUntilClosed();
}

}  // namespace ocrelis::kinetics
