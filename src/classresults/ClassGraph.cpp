#include "classresults/ClassGraph.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/NumberTexts.h"
#include "plot/Figure.h"
#include "plot/FigureExport.h"
#include "plot/HoverCursor.h"
#include "plot/PlotWindow.h"
#include "ui/Dialogs.h"

namespace ocrelis::classresults {

namespace {

const QColor kBlue(0x00, 0x70, 0xc0);
const QColor kMean(0xC0, 0x00, 0x00);
const QColor kBand(0xC0, 0x00, 0x00, 0x30);
const QColor kReference(0x00, 0x90, 0x00);
const QColor kHoverBox(0x49, 0xD9, 0x07);
constexpr double kHoverOpacity = 0.9;
constexpr double kCapHalfWidth = 0.12;  // of a bar's caps, in groups
constexpr double kEnlargedWidthIn = 10.0;
constexpr double kEnlargedHeightIn = 6.0;
constexpr double kEnlargedDpi = 144.0;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

void drawClassPlot(plot::Figure& figure, plot::HoverCursor& cursor, const ClassResult& result,
                   const ClassGraphStyle& style) {
  figure.clear();
  cursor.clearTargets();
  const QString unit = QString::fromStdString(result.rows.frame.unit);
  figure.setTitle(QStringLiteral("C_X des groupes"), style.titlePt, true, kBlue, 6.0);
  figure.setYLabel(QStringLiteral("C_X (%1)").arg(unit), style.labelPt, true, 4.0);
  std::vector<const GroupRow*> counted;
  for (const GroupRow& g : result.rows.rows)
    if (g.counted()) counted.push_back(&g);
  const int n = static_cast<int>(counted.size());
  std::vector<QPointF> points;
  std::vector<QPointF> bars;
  std::vector<std::pair<double, QString>> ticks;
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  const auto span = [&](double v) {
    low = std::min(low, v);
    high = std::max(high, v);
  };
  for (int i = 0; i < n; ++i) {
    const XReading& x = *counted[static_cast<std::size_t>(i)]->x();
    const double at = i + 1.0;
    points.emplace_back(at, x.concentration);
    ticks.emplace_back(at, QString::fromStdString(counted[static_cast<std::size_t>(i)]->group));
    span(x.concentration);
    if (const auto u = x.expanded()) {
      const double lo = x.concentration - *u;
      const double hi = x.concentration + *u;
      // A bar and its two caps, each piece broken from the next.
      bars.insert(bars.end(), {{at, lo},
                               {at, hi},
                               {kNaN, kNaN},
                               {at - kCapHalfWidth, lo},
                               {at + kCapHalfWidth, lo},
                               {kNaN, kNaN},
                               {at - kCapHalfWidth, hi},
                               {at + kCapHalfWidth, hi},
                               {kNaN, kNaN}});
      span(lo);
      span(hi);
    }
  }
  const double left = 0.5;
  const double right = std::max(1, n) + 0.5;
  if (n > 0) {
    const double mean = result.cx.mean;
    span(mean);
    if (const auto band = result.cx.expanded()) {
      figure.addBand({left, right, mean - *band, mean + *band}, kBand);
      span(mean - *band);
      span(mean + *band);
    }
    figure.addPolyline({{left, mean}, {right, mean}}, {kMean, style.lineWidthPt, Qt::SolidLine});
  }
  if (result.reference) {
    span(*result.reference);
    figure.addPolyline({{left, *result.reference}, {right, *result.reference}},
                       {kReference, style.lineWidthPt, Qt::DashLine});
  }
  figure.addPolyline(bars, {Qt::black, style.lineWidthPt * 0.8, Qt::SolidLine});
  figure.addMarkers(points, {kBlue, style.markerPt, plot::MarkerShape::Disc, 1.0});
  figure.setXTickTexts(ticks, n > 6 ? -35.0 : 0.0);
  figure.setXRange(left, right);
  if (!(low <= high)) {
    low = 0.0;
    high = 1.0;
  }
  const double margin = high > low ? 0.08 * (high - low) : std::max(std::fabs(high) * 0.1, 1e-12);
  figure.setYRange(low - margin, high + margin);
  figure.setGrid(true);
  figure.tightLayout();

  cursor.addTarget(plot::HoverCursor::TargetKind::Markers, points);
  cursor.setBoxColour(kHoverBox, kHoverOpacity);
  cursor.setTextFunction([counted, unit](double x, double) {
    const long index = std::lround(x) - 1;
    if (index < 0 || index >= static_cast<long>(counted.size())) return QString();
    const GroupRow& g = *counted[static_cast<std::size_t>(index)];
    const XReading& r = *g.x();
    return QStringLiteral("%1\nC_X = %2 %3")
        .arg(QString::fromStdString(g.group),
             QString::fromStdString(core::valueText(r.concentration, r.expanded())), unit);
  });
  figure.render();
}

ClassGraph::ClassGraph(ui::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      m_dialogs(dialogs),
      m_figure(new plot::Figure(kWidthIn, kHeightIn, plot::Figure::kEmbeddedDpi, this)),
      m_cursor(new plot::HoverCursor(*m_figure)) {
  setObjectName(QStringLiteral("canvas_graphique_classe"));
  m_figure->setObjectName(QStringLiteral("fig_classe"));
  auto* save = new QPushButton(QStringLiteral("Enregistrer le graphique…"), this);
  save->setObjectName(QStringLiteral("btn_enregistrer_graphique_classe"));
  connect(save, &QPushButton::clicked, this, [this] { enregistrer_graphique_classe(); });
  connect(m_figure, &plot::Figure::mouseReleased, this, [this](Qt::MouseButton button) {
    if (button == Qt::LeftButton) agrandir();
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_figure);
  layout->addWidget(save, 0, Qt::AlignRight);
}

void ClassGraph::draw(const ClassResult& result) {
  m_result = result;
  drawClassPlot(*m_figure, *m_cursor, m_result, ClassGraphStyle{});
}

void ClassGraph::agrandir() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize room = screen ? screen->availableGeometry().size() : QSize();
  auto* view = new plot::PlotWindow(kEnlargedWidthIn, kEnlargedHeightIn, kEnlargedDpi,
                                    plot::PlotWindow::Show::Maximised, room);
  view->setObjectName(QStringLiteral("fenetre_graphique_classe"));
  drawClassPlot(view->figure(), view->hoverCursor(), m_result,
                ClassGraphStyle{16.0, 13.0, 9.0, 2.0});
  // Not waited for: the class window stays usable beside it; it deletes itself when closed.
  view->showMaximized();
}

void ClassGraph::enregistrer_graphique_classe() {
  const QString path =
      ui::chooseSaveFile(m_dialogs, window(), ui::pictureSaveRequest(QStringLiteral("classe.png")));
  if (path.isEmpty()) return;
  QString error;
  if (!plot::writeFigure(*m_figure, path, &error))
    m_dialogs.error(window(), QString(), ui::saveFailedText());
}

}  // namespace ocrelis::classresults
