#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

#include "plot/PlotStyles.h"

class QCPTextElement;
class QCPLayer;

namespace ocrelis::plot {

class PlotCanvas;

// A figure of W x H inches at D dots per inch: a widget of fixed size W·D x H·D pixels
// holding one plot area. Every size is given in points and converted at the figure's own
// D, and fonts get pixel sizes, so a drawing looks the same whatever the screen's dpi.
class Figure : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kEmbeddedDpi = 100.0;

  Figure(double widthInches, double heightInches, double dpi = kEmbeddedDpi,
         QWidget* parent = nullptr);
  ~Figure() override;

  double widthInches() const { return m_widthInches; }
  double heightInches() const { return m_heightInches; }
  double dpi() const { return m_dpi; }
  QSize pixelSize() const { return m_pixelSize; }
  // A size in points, in this figure's pixels.
  double pt(double points) const { return points * m_dpi / 72.0; }
  QFont fontOf(double sizePt, bool bold) const;

  // Removes everything an earlier drawing added: plottables, items, text boxes, picture,
  // title, axis labels; attached hover cursors drop their targets.
  void clear();

  void setTitle(const QString& text, double sizePt, bool bold, const QColor& colour, double padPt);
  void setXLabel(const QString& text, double sizePt, bool bold, double padPt);
  void setYLabel(const QString& text, double sizePt, bool bold, double padPt);
  void setXRange(double lower, double upper);
  void setYRange(double lower, double upper);
  void setGrid(bool visible);
  // The locale of the tick labels' numbers (a point by default; a French one writes commas).
  // Set before drawing: the ticks are made again at the next layout.
  void setNumberLocale(const QLocale& locale);
  // Shrinks the plot area until tick labels, axis labels and title fit inside the figure.
  void tightLayout();
  // Draws the whole figure now.
  void render();

  void addMarkers(const std::vector<QPointF>& points, const MarkerStyle& style);
  // Non-finite points break the line.
  void addPolyline(const std::vector<QPointF>& points, const LineStyle& style);
  // A line drawn under every plottable (and above the grid), whenever it is added.
  void addPolylineUnder(const std::vector<QPointF>& points, const LineStyle& style);
  // Ticks of the x axis at the given places, each with its text instead of a number, turned by
  // `rotationDegrees`; clear() gives the numbers back.
  void setXTickTexts(const std::vector<std::pair<double, QString>>& ticks,
                     double rotationDegrees = 0.0);
  // A filled rectangle in data coordinates, drawn under every plottable.
  void addBand(const DataRect& rect, const QColor& fill);
  // A text box whose baseline starts at (fx, fy), fractions of the figure from its
  // lower-left corner.
  void addTextBox(const QString& text, QPointF figureFraction, const TextBoxStyle& style);
  // A picture stretched over a data rectangle, shown only inside a polygon (data
  // coordinates) and the plot area, below the grid.
  void addClippedPicture(const QImage& picture, const DataRect& rect,
                         const std::vector<QPointF>& clipPolygon);

  // What the figure currently shows.
  QString title() const;
  QString xLabel() const;
  QString yLabel() const;
  std::pair<double, double> xRange() const;
  std::pair<double, double> yRange() const;
  bool gridVisible() const;
  int plottableCount() const;
  int itemCount() const;
  // The plot area in widget pixels, and where a data point lies in it.
  QRect plotArea() const;
  QPointF dataToPixel(QPointF point) const;

  // The facility's own classes (hover cursor, export) work on the plot widget itself.
  PlotCanvas& canvas() const { return *m_canvas; }

 signals:
  // Also sent, press then release of the left button, when Return is pressed on the focused
  // figure: the keyboard opens what a click opens.
  void mousePressed(Qt::MouseButton button);
  void mouseReleased(Qt::MouseButton button);
  void cleared();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void styleAxes();

  double m_widthInches;
  double m_heightInches;
  double m_dpi;
  QSize m_pixelSize;
  PlotCanvas* m_canvas;
  QCPLayer* m_pictureLayer = nullptr;
  QPointer<QCPTextElement> m_title;
};

}  // namespace ocrelis::plot
