/*
 * Checks the Figure widget: its pixel size is inches times dpi, and it converts points at its own
 * dpi. A tight layout keeps every text inside, even before the figure is shown, and clearing
 * removes the whole earlier drawing. The tests also cover marker shapes, text box placement, mouse
 * signals and tick labels under a French locale. drawCrowded sets up a typical figure and calls
 * tightLayout then render, and the pixel tests read the figure back with grab().
 */
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "plot/Figure.h"
#include "plot/PlotCanvas.h"

namespace ocrelis::plot {
namespace {

// For example, 8 by 6 inches at 144 dpi gives 1152 by 864 pixels. Widget size and grabbed size
// must match the computed pixel size.
TEST(Figure, IsWidthTimesDpiByHeightTimesDpiPixels) {
  struct Case {
    double w, h, dpi;
    QSize pixels;
  };
  for (const Case& c : {Case{4.2, 3.9, 100, {420, 390}}, Case{5, 6, 144, {720, 864}},
                        Case{5.36, 3.77, 100, {536, 377}}, Case{8, 6, 144, {1152, 864}}}) {
    Figure figure(c.w, c.h, c.dpi);
    EXPECT_EQ(figure.pixelSize(), c.pixels);
    EXPECT_EQ(figure.size(), c.pixels);
    EXPECT_EQ(figure.grab().size(), c.pixels);
  }
}

// pt(x) is x * dpi / 72: 72 pt at 100 dpi is 100 px, and 5 pt at 144 dpi is 10 px. A 12 pt font is
// about 16.7 px, so 17, at 100 dpi, and exactly 24 px at 144 dpi.
TEST(Figure, ConvertsPointsAtItsOwnDpi) {
  Figure embedded(4.2, 3.9, 100);
  Figure enlarged(5, 6, 144);
  EXPECT_DOUBLE_EQ(embedded.pt(72), 100);
  EXPECT_DOUBLE_EQ(enlarged.pt(5), 10);
  EXPECT_EQ(embedded.fontOf(12, true).pixelSize(), 17);
  EXPECT_TRUE(embedded.fontOf(12, true).bold());
  EXPECT_EQ(enlarged.fontOf(12, false).pixelSize(), 24);
}

// Draws a figure with title, labels and long tick labels at both ends of the axes.
void drawCrowded(Figure& figure) {
  figure.setTitle("Titre assez long", 16, true, QColor("#0070c0"), 8);
  figure.setXLabel("Longueurs d'onde (nm)", 12, true, 8);
  figure.setYLabel("Absorbance", 12, true, 10);
  figure.setXRange(415, 680);
  figure.setYRange(0, 1.2);
  figure.setGrid(true);
  figure.addPolyline({{415, 0.1}, {680, 1.1}}, LineStyle{});
  figure.tightLayout();
  figure.render();
}

// A column, or a row below, counts as blank only if every pixel is exactly white.
bool columnIsWhite(const QImage& image, int x) {
  for (int y = 0; y < image.height(); ++y)
    if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
  return true;
}
bool rowIsWhite(const QImage& image, int y) {
  for (int x = 0; x < image.width(); ++x)
    if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
  return true;
}

TEST(Figure, TightLayoutKeepsLabelsTickLabelsAndTitleInsideTheFigure) {
  Figure figure(4.2, 3.9, 100);
  drawCrowded(figure);
  const QImage image = figure.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Nothing is cut by the figure's edges: its outermost rows and columns stay blank.
  EXPECT_TRUE(columnIsWhite(image, 0));
  EXPECT_TRUE(columnIsWhite(image, image.width() - 1));
  EXPECT_TRUE(rowIsWhite(image, 0));
  EXPECT_TRUE(rowIsWhite(image, image.height() - 1));
  const QRect area = figure.plotArea();
  EXPECT_TRUE(QRect(QPoint(0, 0), figure.pixelSize()).contains(area));
  // Title above, labels below and left: the plot area is well inside.
  EXPECT_GT(area.top(), figure.pt(16));
  EXPECT_GT(area.left(), figure.pt(12) + figure.pt(10));
  EXPECT_LT(area.bottom(), figure.height() - figure.pt(12) - figure.pt(10));
  EXPECT_GT(area.width(), figure.width() / 2);
}

// The figure is laid out before it is shown. Drawing again after it is exposed must give the same
// plot area, so the size does not shift on first show.
TEST(Figure, LaysOutAtItsRealSizeBeforeItIsFirstShown) {
  Figure figure(5, 6, 144);  // an enlarged view is drawn before its window shows
  drawCrowded(figure);
  const QRect hiddenArea = figure.plotArea();
  EXPECT_TRUE(QRect(QPoint(0, 0), figure.pixelSize()).contains(hiddenArea));
  EXPECT_GT(hiddenArea.width(), figure.width() / 2);
  figure.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&figure));
  drawCrowded(figure);
  EXPECT_EQ(figure.plotArea(), hiddenArea);
}

TEST(Figure, ClearRemovesEverythingOfTheEarlierDrawing) {
  Figure figure(4.2, 3.9, 100);
  drawCrowded(figure);
  figure.addMarkers({{500, 0.5}}, MarkerStyle{Qt::red, 10, MarkerShape::Plus, 2});
  figure.addTextBox("A = 2.500 x C", {0.2, 0.75}, TextBoxStyle{});
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  figure.addClippedPicture(picture, DataRect{415, 680, 0, 1.2}, {{415, 0}, {500, 1}, {680, 0}});
  ASSERT_EQ(figure.plottableCount(), 2);
  ASSERT_EQ(figure.itemCount(), 2);

  QSignalSpy cleared(&figure, &Figure::cleared);
  figure.clear();
  EXPECT_EQ(cleared.count(), 1);
  EXPECT_EQ(figure.plottableCount(), 0);
  EXPECT_EQ(figure.itemCount(), 0);
  EXPECT_TRUE(figure.title().isEmpty());
  EXPECT_TRUE(figure.xLabel().isEmpty());
  EXPECT_TRUE(figure.yLabel().isEmpty());
  // Setting a title again gives one title, not a second row.
  figure.setTitle("Deux", 16, true, Qt::blue, 8);
  figure.setTitle("Trois", 16, true, Qt::blue, 8);
  EXPECT_EQ(figure.title(), "Trois");
  // After setting the title twice, the layout has two rows, one for the title and one for the
  // plot, so the second title replaced the first instead of adding a row.
  EXPECT_EQ(figure.canvas().plotLayout()->rowCount(), 2);
}

TEST(Figure, KeepsTheAxisRangesAndGridAsSet) {
  Figure figure(4.2, 3.9, 100);
  drawCrowded(figure);
  EXPECT_EQ(figure.xRange(), std::make_pair(415.0, 680.0));
  EXPECT_EQ(figure.yRange(), std::make_pair(0.0, 1.2));
  EXPECT_TRUE(figure.gridVisible());
  // The data corner (415, 0) maps to the plot area's bottom-left corner, within one pixel.
  const QPointF corner = figure.dataToPixel({415, 0});
  EXPECT_NEAR(corner.x(), figure.plotArea().left(), 1.0);
  EXPECT_NEAR(corner.y(), figure.plotArea().bottom(), 1.0);
}

// A tolerance of 40 per channel accepts anti-aliased edges as the same colour.
bool isColour(QColor c, QColor expected) {
  return std::abs(c.red() - expected.red()) < 40 && std::abs(c.green() - expected.green()) < 40 &&
         std::abs(c.blue() - expected.blue()) < 40;
}

TEST(Figure, DrawsMarkersOfTheirShapeColourAndSize) {
  struct Case {
    MarkerShape shape;
    bool filledCentre;
  };
  // Only the circle leaves its centre unfilled. The plus and cross cross at the centre, and the
  // disc covers it.
  for (const Case& c : {Case{MarkerShape::Disc, true}, Case{MarkerShape::Circle, false},
                        Case{MarkerShape::Plus, true}, Case{MarkerShape::Cross, true}}) {
    Figure figure(4, 4, 100);
    figure.setXRange(0, 10);
    figure.setYRange(0, 10);
    figure.setGrid(false);
    figure.addMarkers({{5, 5}}, MarkerStyle{Qt::red, 20, c.shape, 2});
    figure.tightLayout();
    figure.render();
    const QImage image = figure.grab().toImage();
    const QPoint centre = figure.dataToPixel({5, 5}).toPoint();
    // Half the marker size in pixels. A point 4 px beyond it, right or below, must not be red.
    const double radius = figure.pt(20) / 2;
    EXPECT_EQ(isColour(image.pixelColor(centre), Qt::red), c.filledCentre);
    // Nothing of it reaches beyond its size.
    EXPECT_FALSE(isColour(image.pixelColor(centre + QPoint(int(radius) + 4, 0)), Qt::red));
    EXPECT_FALSE(isColour(image.pixelColor(centre + QPoint(0, int(radius) + 4)), Qt::red));
  }
}

TEST(Figure, PlacesATextBoxByItsBaselineInFigureFractions) {
  Figure figure(5.36, 3.77, 100);
  const QColor orange("#FFAE00");
  figure.setGrid(false);
  figure.addTextBox("A = 2.500 x C", {0.2, 0.75},
                    TextBoxStyle{14, true, orange, Qt::white, orange, 1.0, 4.0, 4.0});
  figure.render();
  const QImage image = figure.grab().toImage();
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (isColour(image.pixelColor(x, y), orange)) box |= QRect(x, y, 1, 1);
  ASSERT_FALSE(box.isEmpty());
  // The anchor lies at 0.2 × 536 = 107.2 px from the left, and the baseline at (1 − 0.75) × 377 =
  // 94.25 px from the top, since figure fractions count upward.
  const double anchorX = 0.2 * 536;
  const double baselineY = (1 - 0.75) * 377;
  EXPECT_NEAR(box.left(), anchorX - figure.pt(4), 3);  // the edge sits one padding left
  // The box must reach above the baseline by more than 0.6 of the font height and end below it,
  // within half the font height plus the padding and 3 px.
  EXPECT_LT(box.top(), baselineY - figure.pt(14) * 0.6);
  EXPECT_GT(box.bottom(), baselineY);
  EXPECT_LT(box.bottom(), baselineY + figure.pt(14) * 0.5 + figure.pt(4) + 3);
}

TEST(Figure, ReportsPressesAndReleasesOfAnyButton) {
  Figure figure(4.2, 3.9, 100);
  figure.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&figure));
  QSignalSpy pressed(&figure, &Figure::mousePressed);
  QSignalSpy released(&figure, &Figure::mouseReleased);
  const QPoint at = figure.plotArea().center();
  QTest::mousePress(&figure.canvas(), Qt::RightButton, {}, at);
  QTest::mouseRelease(&figure.canvas(), Qt::RightButton, {}, at);
  QTest::mouseClick(&figure.canvas(), Qt::LeftButton, {}, at);
  // A right press and release plus a left click give two presses and two releases, each carrying
  // its button.
  ASSERT_EQ(pressed.count(), 2);
  ASSERT_EQ(released.count(), 2);
  EXPECT_EQ(pressed[0][0].value<Qt::MouseButton>(), Qt::RightButton);
  EXPECT_EQ(released[1][0].value<Qt::MouseButton>(), Qt::LeftButton);
}

TEST(Figure, WritesTickLabelsWithADecimalPointUnderAFrenchLocale) {
  const QLocale before;
  // The default locale is French only while rendering and is restored afterwards. Labels must
  // still use a decimal point, with no comma, space, no-break space or narrow no-break space as a
  // separator, so 1000 is written plainly.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  Figure figure(4.2, 3.9);
  figure.setXRange(0, 3000);
  figure.setYRange(0, 1);
  figure.render();
  QLocale::setDefault(before);

  const QVector<QString> x = figure.canvas().xAxis->tickVectorLabels();
  const QVector<QString> y = figure.canvas().yAxis->tickVectorLabels();
  EXPECT_TRUE(y.contains(QStringLiteral("0.2"))) << y.join(' ').toStdString();
  EXPECT_TRUE(x.contains(QStringLiteral("1000"))) << x.join(' ').toStdString();
  for (const QString& label : x + y) {
    EXPECT_FALSE(label.contains(QLatin1Char(',')) || label.contains(QChar(0x202F)) ||
                 label.contains(QChar(0xA0)) || label.contains(QLatin1Char(' ')))
        << label.toStdString();
  }
}

}  // namespace
}  // namespace ocrelis::plot
