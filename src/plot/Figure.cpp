/*
 * Wraps a QCustomPlot canvas in a fixed-size widget that styles figures in print units: every size
 * given in points passes through pt() before it reaches QCustomPlot. Callers clear(), then set the
 * title, labels, ranges and grid, add markers, lines, bands, text boxes and clipped pictures, and
 * call render(). tightLayout() measures the tick labels that the current ranges and fonts produce,
 * so it belongs after those are set. A "picture" layer below the grid and an "under" layer just
 * above it keep pictures and bands behind the data curves. Return and Enter on the focused canvas
 * become a left-button press and release.
 */
#include "plot/Figure.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <cmath>

#include "plot/ClippedPictureItem.h"
#include "plot/PlotCanvas.h"
#include "plot/TextBoxItem.h"

namespace ocrelis::plot {

namespace {

// Sizes in points; each one goes through pt() where it is used.
constexpr double kOuterPadPt = 4.0;
constexpr double kTickLengthPt = 3.5;
constexpr double kTickLabelPadPt = 3.5;
constexpr double kAxisLineWidthPt = 0.8;
constexpr double kGridLineWidthPt = 0.8;
const QColor kGridColour(0xb0, 0xb0, 0xb0);
// This is the upper bound on tightLayout() rounds. Widening the margins moves the axes and can
// change which ticks fall inside the range, so the labels are measured again, but never more than
// three times.
constexpr int kLayoutPasses = 3;
// Lines with at most this many points get round joins in addPolyline(); denser lines get bevel
// joins.
constexpr std::size_t kRoundJoinMaxPoints = 200;

// Maps the marker shapes one to one; the return after the switch covers only a value outside the
// enum, which is drawn as a disc.
QCPScatterStyle::ScatterShape shapeOf(MarkerShape shape) {
  switch (shape) {
    case MarkerShape::Disc:
      return QCPScatterStyle::ssDisc;
    case MarkerShape::Circle:
      return QCPScatterStyle::ssCircle;
    case MarkerShape::Plus:
      return QCPScatterStyle::ssPlus;
    case MarkerShape::Cross:
      return QCPScatterStyle::ssCross;
  }
  return QCPScatterStyle::ssDisc;
}

// Splits the points into the two coordinate vectors QCPCurve takes, one entry per point, so an
// empty list gives an empty curve.
void setCurveData(QCPCurve* curve, const std::vector<QPointF>& points) {
  QVector<double> xs;
  QVector<double> ys;
  xs.reserve(static_cast<qsizetype>(points.size()));
  ys.reserve(static_cast<qsizetype>(points.size()));
  for (const QPointF& p : points) {
    xs.push_back(p.x());
    ys.push_back(p.y());
  }
  // Parametric data keeps the given order (a line may go back in x).
  curve->setData(xs, ys);
}

}  // namespace

// The pixel size is the inch size times the dpi, rounded: 6.4 x 4.8 inches at 100 dpi give 640 x
// 480 pixels.
Figure::Figure(double widthInches, double heightInches, double dpi, QWidget* parent)
    : QWidget(parent),
      m_widthInches(widthInches),
      m_heightInches(heightInches),
      m_dpi(dpi),
      m_pixelSize(static_cast<int>(std::lround(widthInches * dpi)),
                  static_cast<int>(std::lround(heightInches * dpi))),
      m_canvas(new PlotCanvas(this)) {
  // The size is fixed, so a parent layout never makes the widget differ from the pixel size
  // derived from inches and dpi.
  setFixedSize(m_pixelSize);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_canvas);
  // The layout sizes the canvas only when the figure is first shown; a figure drawn before
  // that (an enlarged view, an export) must already lay out at its real size.
  m_canvas->resize(m_pixelSize);
  m_canvas->setViewport(QRect(QPoint(0, 0), m_pixelSize));

  // Curves added here never enter a legend on their own.
  m_canvas->setAutoAddPlottableToLegend(false);
  m_canvas->setBackground(Qt::white);
  m_canvas->plotLayout()->setRowSpacing(0);
  // Automatic outer margins are off, so the padding is exactly kOuterPadPt on each side;
  // tightLayout() widens the axis rect's own minimum margins instead.
  m_canvas->plotLayout()->setAutoMargins(QCP::msNone);
  const int pad = static_cast<int>(std::lround(pt(kOuterPadPt)));
  m_canvas->plotLayout()->setMargins(QMargins(pad, pad, pad, pad));
  // Placed below the grid, so grid lines and curves are drawn over pictures added by
  // addClippedPicture().
  m_canvas->addLayer(QStringLiteral("picture"), m_canvas->layer(QStringLiteral("grid")),
                     QCustomPlot::limBelow);
  m_pictureLayer = m_canvas->layer(QStringLiteral("picture"));
  styleAxes();

  // Reached by Tab only, so that a click on the graph leaves the focus where it was.
  m_canvas->setFocusPolicy(Qt::TabFocus);
  setFocusPolicy(Qt::TabFocus);
  setFocusProxy(m_canvas);
  // The filter turns Return and Enter into a click; see eventFilter().
  m_canvas->installEventFilter(this);
  // Presses and releases are passed on as bare button signals, without positions.
  connect(m_canvas, &QCustomPlot::mousePress, this,
          [this](QMouseEvent* event) { emit mousePressed(event->button()); });
  connect(m_canvas, &QCustomPlot::mouseRelease, this,
          [this](QMouseEvent* event) { emit mouseReleased(event->button()); });
}

Figure::~Figure() = default;

// Return or Enter on the canvas emits a full left press and release, so the keyboard reaches
// whatever a click on the graph does, and the key is consumed. Every other event goes on as usual.
bool Figure::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_canvas && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      emit mousePressed(Qt::LeftButton);
      emit mouseReleased(Qt::LeftButton);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

QFont Figure::fontOf(double sizePt, bool bold) const {
  QFont font;
  // A pixel size is used, never below one, so a tiny point size still gives a valid font.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pt(sizePt)))));
  font.setBold(bold);
  return font;
}

void Figure::styleAxes() {
  const QPen axisPen(Qt::black, pt(kAxisLineWidthPt), Qt::SolidLine, Qt::SquareCap);
  QPen gridPen(kGridColour, pt(kGridLineWidthPt));
  // All four axes are styled alike, so the frame sides drawn by xAxis2 and yAxis2 match the bottom
  // and left axes.
  for (QCPAxis* axis : m_canvas->axisRect()->axes()) {
    axis->setBasePen(axisPen);
    axis->setTickPen(axisPen);
    axis->setSubTicks(false);
    // Zero inside and the full length outside, so ticks point out of the plot area.
    axis->setTickLength(0, static_cast<int>(std::lround(pt(kTickLengthPt))));
    axis->setTickLabelPadding(static_cast<int>(std::lround(pt(kTickLabelPadPt))));
    axis->setTickLabelFont(fontOf(kTickLabelPt, false));
    axis->grid()->setPen(gridPen);
    // The zero line looks like every other grid line.
    axis->grid()->setZeroLinePen(Qt::NoPen);
  }
  // A frame on all four sides, as a box; only bottom and left carry ticks and labels.
  for (QCPAxis* axis : {m_canvas->xAxis2, m_canvas->yAxis2}) {
    axis->setVisible(true);
    axis->setTicks(false);
    axis->setTickLabels(false);
    axis->grid()->setVisible(false);
  }
}

// Removes curves and items, the title row, both labels and any text ticker, and resets the minimum
// margins that tightLayout() grew. Ranges, grid, locale and layers are kept.
void Figure::clear() {
  m_canvas->clearPlottables();
  m_canvas->clearItems();
  if (m_title) {
    // remove() deletes the title element, and simplify() then drops the empty row that held it.
    m_canvas->plotLayout()->remove(m_title);
    m_canvas->plotLayout()->simplify();
  }
  m_canvas->xAxis->setLabel(QString());
  m_canvas->yAxis->setLabel(QString());
  // Only a text ticker set by setXTickTexts() is replaced, by a default numeric one, and its label
  // rotation is undone with it.
  if (m_canvas->xAxis->ticker().dynamicCast<QCPAxisTickerText>()) {
    m_canvas->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    m_canvas->xAxis->setTickLabelRotation(0.0);
  }
  m_canvas->axisRect()->setMinimumMargins(QMargins());
  emit cleared();
}

void Figure::setTitle(const QString& text, double sizePt, bool bold, const QColor& colour,
                      double padPt) {
  // The first call inserts row 0 above the axis rect for the title; later calls restyle the same
  // element.
  if (!m_title) {
    m_canvas->plotLayout()->insertRow(0);
    m_title = new QCPTextElement(m_canvas);
    m_canvas->plotLayout()->addElement(0, 0, m_title);
  }
  m_title->setText(text);
  // What a screen reader names the focused graph by.
  m_canvas->setAccessibleName(text.simplified());
  m_title->setFont(fontOf(sizePt, bold));
  m_title->setTextColor(colour);
  // padPt sets only the gap under the title; tightLayout() later sets the left and right margins
  // that centre it.
  m_title->setMargins(QMargins(0, 0, 0, static_cast<int>(std::lround(pt(padPt)))));
}

void Figure::setXLabel(const QString& text, double sizePt, bool bold, double padPt) {
  m_canvas->xAxis->setLabel(text);
  m_canvas->xAxis->setLabelFont(fontOf(sizePt, bold));
  m_canvas->xAxis->setLabelPadding(static_cast<int>(std::lround(pt(padPt))));
}

void Figure::setYLabel(const QString& text, double sizePt, bool bold, double padPt) {
  m_canvas->yAxis->setLabel(text);
  m_canvas->yAxis->setLabelFont(fontOf(sizePt, bold));
  m_canvas->yAxis->setLabelPadding(static_cast<int>(std::lround(pt(padPt))));
}

void Figure::setXRange(double lower, double upper) { m_canvas->xAxis->setRange(lower, upper); }
void Figure::setYRange(double lower, double upper) { m_canvas->yAxis->setRange(lower, upper); }

void Figure::setGrid(bool visible) {
  m_canvas->xAxis->grid()->setVisible(visible);
  m_canvas->yAxis->grid()->setVisible(visible);
}

void Figure::setNumberLocale(const QLocale& locale) {
  QLocale numbers = locale;
  // Group separators are dropped, so a tick reads 10000 rather than 10,000.
  numbers.setNumberOptions(QLocale::OmitGroupSeparator);
  m_canvas->setLocale(numbers);
}

// Grows the axis rect's minimum margins until no tick label sticks out past the outer padding,
// laying out again after each growth. Example: a bottom label 40 px wide, centred on a tick at x =
// 12 with inner.left() = 10, sticks out by ceil(10 - (12 - 20)) = 18, so the left margin grows by
// 18 px.
void Figure::tightLayout() {
  QCPAxisRect* rect = m_canvas->axisRect();
  QCPAxis* xAxis = m_canvas->xAxis;
  QCPAxis* yAxis = m_canvas->yAxis;
  // Starting from zero lets the margins shrink again after the labels or ranges change.
  rect->setMinimumMargins(QMargins());
  const QMargins outer = m_canvas->plotLayout()->margins();
  // The axes' own margins hold the labels; what they miss are the halves of the tick
  // labels that stick out past the ends of the axes.
  for (int pass = 0; pass < kLayoutPasses; ++pass) {
    m_canvas->layoutNow();
    const QRect inner = m_canvas->viewport().marginsRemoved(outer);
    int left = 0, right = 0, top = 0, bottom = 0;
    const auto measure = [&](QCPAxis* axis, bool horizontal) {
      const QFontMetricsF metrics(axis->tickLabelFont());
      const QVector<double> ticks = axis->tickVector();
      const QVector<QString> labels = axis->tickVectorLabels();
      for (qsizetype i = 0; i < ticks.size() && i < labels.size(); ++i) {
        // Ticks outside the range are not drawn, so they must not widen the margins.
        if (!axis->range().contains(ticks[i])) continue;
        const double at = axis->coordToPixel(ticks[i]);
        if (horizontal) {
          const double half = metrics.horizontalAdvance(labels[i]) / 2.0;
          // Positive only when the label starts left of the inner edge; a negative overhang never
          // beats the initial 0.
          left = std::max(left, static_cast<int>(std::ceil(inner.left() - (at - half))));
          right = std::max(right, static_cast<int>(std::ceil(at + half - inner.right())));
        } else {
          // A label on the vertical axis reaches half its font height above and below its tick.
          const double half = metrics.height() / 2.0;
          top = std::max(top, static_cast<int>(std::ceil(inner.top() - (at - half))));
          bottom = std::max(bottom, static_cast<int>(std::ceil(at + half - inner.bottom())));
        }
      }
    };
    if (xAxis->tickLabels()) measure(xAxis, true);
    if (yAxis->tickLabels()) measure(yAxis, false);
    if (m_title) {
      // Centred over the plot area rather than over the whole figure.
      const QMargins margins = rect->margins();
      const QMargins titleMargins = m_title->margins();
      m_title->setMargins(
          QMargins(margins.left(), titleMargins.top(), margins.right(), titleMargins.bottom()));
    }
    // With no overhang on any side, the layout is final.
    if (left <= 0 && right <= 0 && top <= 0 && bottom <= 0) break;
    const QMargins current = rect->margins();
    // The overhang is added on top of the current margins, so the next pass lays out with that
    // room already taken.
    rect->setMinimumMargins(
        QMargins(current.left() + std::max(0, left), current.top() + std::max(0, top),
                 current.right() + std::max(0, right), current.bottom() + std::max(0, bottom)));
  }
}

// Replots and repaints at once rather than on a later event.
void Figure::render() { m_canvas->replot(QCustomPlot::rpImmediateRefresh); }

void Figure::addMarkers(const std::vector<QPointF>& points, const MarkerStyle& style) {
  auto* curve = new QCPCurve(m_canvas->xAxis, m_canvas->yAxis);
  curve->setLineStyle(QCPCurve::lsNone);
  const QPen pen(style.colour, pt(style.lineWidthPt));
  // Disc is the only filled shape; the other shapes are outlines in the marker colour.
  const QBrush brush =
      style.shape == MarkerShape::Disc ? QBrush(style.colour) : QBrush(Qt::NoBrush);
  curve->setScatterStyle(QCPScatterStyle(shapeOf(style.shape), pen, brush, pt(style.sizePt)));
  setCurveData(curve, points);
}

void Figure::addPolyline(const std::vector<QPointF>& points, const LineStyle& style) {
  auto* curve = new QCPCurve(m_canvas->xAxis, m_canvas->yAxis);
  curve->setLineStyle(QCPCurve::lsLine);
  // Round joins cost an arc per vertex when stroking; on a densely sampled curve they are
  // invisible, so only sparse lines get them.
  const Qt::PenJoinStyle join =
      points.size() <= kRoundJoinMaxPoints ? Qt::RoundJoin : Qt::BevelJoin;
  curve->setPen(QPen(style.colour, pt(style.widthPt), style.penStyle, Qt::SquareCap, join));
  setCurveData(curve, points);
}

void Figure::addPolylineUnder(const std::vector<QPointF>& points, const LineStyle& style) {
  static const QString kUnder = QStringLiteral("under");
  // The "under" layer is created on first use just above the grid, which puts it beneath the
  // curves of the main layer.
  if (!m_canvas->layer(kUnder))
    m_canvas->addLayer(kUnder, m_canvas->layer(QStringLiteral("grid")), QCustomPlot::limAbove);
  addPolyline(points, style);
  // The curve just added is the last plottable, so its index is the count minus one.
  m_canvas->plottable(m_canvas->plottableCount() - 1)->setLayer(kUnder);
}

void Figure::setXTickTexts(const std::vector<std::pair<double, QString>>& ticks,
                           double rotationDegrees) {
  // Fixed labels replace the numeric x ticker; clear() brings the numeric one back.
  QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
  for (const auto& [at, text] : ticks) ticker->addTick(at, text);
  m_canvas->xAxis->setTicker(ticker);
  m_canvas->xAxis->setTickLabelRotation(rotationDegrees);
}

void Figure::addBand(const DataRect& rect, const QColor& fill) {
  // A band is a closed five-point rectangle with no outline, filled by its brush and drawn on the
  // under layer.
  addPolylineUnder({{rect.xMin, rect.yMin},
                    {rect.xMax, rect.yMin},
                    {rect.xMax, rect.yMax},
                    {rect.xMin, rect.yMax},
                    {rect.xMin, rect.yMin}},
                   LineStyle{fill, 0.0, Qt::NoPen});
  // A closed curve with a brush fills what it encloses.
  m_canvas->plottable(m_canvas->plottableCount() - 1)->setBrush(fill);
}

void Figure::addTextBox(const QString& text, QPointF figureFraction, const TextBoxStyle& style) {
  // The canvas owns the item, and clear() deletes it through clearItems().
  new TextBoxItem(m_canvas, text, figureFraction, fontOf(style.sizePt, style.bold), style, pt(1.0));
}

void Figure::addClippedPicture(const QImage& picture, const DataRect& rect,
                               const std::vector<QPointF>& clipPolygon) {
  auto* item = new ClippedPictureItem(m_canvas, picture, rect,
                                      QPolygonF(clipPolygon.begin(), clipPolygon.end()));
  // On the picture layer, below the grid and all curves.
  item->setLayer(m_pictureLayer);
}

QString Figure::title() const { return m_title ? m_title->text() : QString(); }
QString Figure::xLabel() const { return m_canvas->xAxis->label(); }
QString Figure::yLabel() const { return m_canvas->yAxis->label(); }

std::pair<double, double> Figure::xRange() const {
  return {m_canvas->xAxis->range().lower, m_canvas->xAxis->range().upper};
}
std::pair<double, double> Figure::yRange() const {
  return {m_canvas->yAxis->range().lower, m_canvas->yAxis->range().upper};
}
bool Figure::gridVisible() const {
  // True only when both grids show; setGrid() always sets them together.
  return m_canvas->xAxis->grid()->visible() && m_canvas->yAxis->grid()->visible();
}
int Figure::plottableCount() const { return m_canvas->plottableCount(); }
int Figure::itemCount() const { return m_canvas->itemCount(); }
QRect Figure::plotArea() const { return m_canvas->axisRect()->rect(); }

QPointF Figure::dataToPixel(QPointF point) const {
  // Maps through the bottom and left axes only, the ones that carry ticks.
  return {m_canvas->xAxis->coordToPixel(point.x()), m_canvas->yAxis->coordToPixel(point.y())};
}

}  // namespace ocrelis::plot
