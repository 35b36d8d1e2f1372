/*
 * Exercises drawSpectrum, which puts an absorbance spectrum onto a plot::Figure, attaches a
 * HoverCursor and fills a background picture under the curve. The fixture first builds and shows a
 * figure with its cursor. It then draws raw readings converted by spectrumAbsorbances and moves
 * the mouse by mapping data coordinates to canvas pixels. It grabs the painted widget so colours
 * can be checked pixel by pixel. The tests cover figure sizes, labels and ranges, the y-axis top,
 * hover text, redrawing, clipping of the picture, refusal of bad input with the old graph kept,
 * and PNG/SVG export.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "measure/SpectrumGraph.h"
#include "measure/core/SpectrumMath.h"
#include "measure/core/Spline.h"
#include "plot/Figure.h"
#include "plot/FigureExport.h"
#include "plot/HoverCursor.h"
#include "plot/PlotCanvas.h"

namespace ocrelis::measure {
namespace {

// Wavelength sets in nanometres, eight and six points, ascending with no duplicates.
const std::vector<int> kEight{415, 445, 480, 515, 555, 590, 630, 680};
const std::vector<int> kSix{450, 500, 550, 570, 600, 650};

// Converts every reading, since n equals the vector's size. Readings of 60 or less become zeroed
// and the rest are divided by a thousand, so 523 gives 0.523.
std::vector<core::Absorbance> fromReadings(const std::vector<double>& readings) {
  return spectrumAbsorbances(readings, readings.size());
}

// A single-colour 64x16 picture, so any strongly red pixel in a grab can only come from the
// background.
QImage solidPicture(QColor colour) {
  QImage picture(64, 16, QImage::Format_RGB32);
  picture.fill(colour);
  return picture;
}

class SpectrumGraphTest : public ::testing::Test {
 protected:
  // Must run before draw, hoverAt or picture. The figure is shown and waited on until exposed, so
  // mouse moves and grabs act on a painted canvas.
  void makeFigure(const SpectrumStyle& style) {
    m_figure = std::make_unique<plot::Figure>(style.widthIn, style.heightIn, style.dpi);
    m_cursor = new plot::HoverCursor(*m_figure);
    m_figure->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_figure.get()));
  }
  // Always draws with kEmbeddedSpectrumStyle, whatever style makeFigure was given. The background
  // defaults to solid red for the colour checks.
  bool draw(const std::vector<int>& wavelengths, const std::vector<double>& readings,
            const QImage& background = solidPicture(Qt::red)) {
    return drawSpectrum(*m_figure, *m_cursor, kEmbeddedSpectrumStyle, wavelengths,
                        fromReadings(readings), background);
  }
  // The offset is added in pixels after mapping, so a test can point slightly beside a data point.
  void hoverAt(double x, double y, QPointF offset = {}) {
    QTest::mouseMove(&m_figure->canvas(), (m_figure->dataToPixel({x, y}) + offset).toPoint());
  }
  // Converted to RGB32 so pixelColor comparisons do not depend on the grab's native format.
  QImage picture() const {
    return m_figure->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  std::unique_ptr<plot::Figure> m_figure;
  plot::HoverCursor* m_cursor = nullptr;
};

TEST_F(SpectrumGraphTest, StylesGiveTheEmbeddedAndEnlargedFigureSizes) {
  // Embedded style gives 420x390 pixels and enlarged style 720x864, from each style's inches and
  // dpi.
  for (const auto& [style, size] : {std::pair{kEmbeddedSpectrumStyle, QSize(420, 390)},
                                    std::pair{kEnlargedSpectrumStyle, QSize(720, 864)}}) {
    plot::Figure figure(style.widthIn, style.heightIn, style.dpi);
    EXPECT_EQ(figure.pixelSize(), size);
  }
}

TEST_F(SpectrumGraphTest, DrawsPointsCurvePictureLabelsAndRanges) {
  makeFigure(kEmbeddedSpectrumStyle);
  ASSERT_TRUE(draw(kEight, {523, 610, 350, 200, 900, 1400, 80, 0}));
  EXPECT_EQ(m_figure->title(), "Spectre d'absorption");
  EXPECT_EQ(m_figure->xLabel(), QString::fromUtf8("Longueurs d'onde λ (nm)"));
  EXPECT_EQ(m_figure->yLabel(), "Absorbance");
  EXPECT_EQ(m_figure->xRange(), std::make_pair(415.0, 680.0));
  // The largest reading is 1400, giving absorbance 1.4, and 1.4 × 1.2 of headroom is 1.68.
  EXPECT_NEAR(m_figure->yRange().second, 1.68, 1e-12);
  EXPECT_EQ(m_figure->yRange().first, 0.0);
  EXPECT_TRUE(m_figure->gridVisible());
  EXPECT_EQ(m_figure->plottableCount(), 2);  // points, curve
  EXPECT_EQ(m_figure->itemCount(), 1);       // the background picture
}

TEST_F(SpectrumGraphTest, ScalesTheYAxisByTheScaleRule) {
  makeFigure(kEmbeddedSpectrumStyle);
  struct Case {
    std::vector<double> readings;
    double top;
  };
  // All readings at or below 60 are zeroed, so the axis falls back to 0.8 × 1.2 = 0.96. A top
  // absorbance of 0.09 is below 0.1 and also gives 0.96. A top of 0.1 counts as is and gives 0.12.
  for (const Case& c : {Case{{60, 10, 0, 60, 20, 0}, 0.96}, Case{{90, 10, 0, 60, 20, 0}, 0.96},
                        Case{{100, 10, 0, 60, 20, 0}, 0.12}}) {
    ASSERT_TRUE(draw(kSix, c.readings));
    EXPECT_NEAR(m_figure->yRange().second, c.top, 1e-12);
    EXPECT_EQ(m_figure->xRange(), std::make_pair(450.0, 650.0));
  }
}

TEST_F(SpectrumGraphTest, HoverShowsAMeasuredPointOrTheCurveBetweenThem) {
  makeFigure(kEmbeddedSpectrumStyle);
  ASSERT_TRUE(draw(kEight, {523, 610, 350, 200, 900, 1400, 80, 0}));
  // Two pixels right and one up of the first measured point still picks that point and shows its
  // exact value.
  hoverAt(415, 0.523, {2, -1});
  ASSERT_TRUE(m_cursor->isShown());
  EXPECT_EQ(m_cursor->text(), QString::fromUtf8("A = 0.523\nλ = 415 nm"));

  // A reference curve through the same knots, used to check what the cursor reports between
  // points.
  const Spline spline({415, 445, 480, 515, 555, 590, 630, 680},
                      {0.523, 0.61, 0.35, 0.2, 0.9, 1.4, 0.08, 0.0});
  hoverAt(503, spline(503));
  ASSERT_TRUE(m_cursor->isShown());
  const QPointF picked = m_cursor->dataPoint();
  // The tolerances let the cursor settle on a nearby curve sample rather than exactly 503 nm.
  EXPECT_NEAR(picked.x(), 503, 1.0);
  EXPECT_NEAR(picked.y(), spline(picked.x()), 0.01);
  EXPECT_EQ(m_cursor->text(), QString::fromStdString(spectrumHoverText(picked.y(), picked.x())));
}

TEST_F(SpectrumGraphTest, ASecondSpectrumLeavesNoTraceOfTheFirst) {
  makeFigure(kEmbeddedSpectrumStyle);
  ASSERT_TRUE(draw(kEight, {523, 610, 350, 200, 900, 1400, 80, 0}));
  // A flat spectrum of 300 gives 0.3 everywhere, so the top becomes 0.3 × 1.2 = 0.36.
  ASSERT_TRUE(draw(kEight, {300, 300, 300, 300, 300, 300, 300, 300}));
  EXPECT_EQ(m_figure->plottableCount(), 2);
  EXPECT_EQ(m_figure->itemCount(), 1);
  // Redrawing must not add layout rows, so the title row is reused rather than stacked.
  EXPECT_EQ(m_figure->canvas().plotLayout()->rowCount(), 2);  // one title row, one plot
  EXPECT_NEAR(m_figure->yRange().second, 0.36, 1e-12);
  hoverAt(415, 0.3);
  ASSERT_TRUE(m_cursor->isShown());
  EXPECT_EQ(m_cursor->text(), QString::fromUtf8("A = 0.300\nλ = 415 nm"));
  // Where the first spectrum had a point, the second's curve answers.
  hoverAt(590, 0.3, {0, 1});
  // One pixel below the line at 590, where the first spectrum had its 1.4 peak.
  EXPECT_TRUE(m_cursor->text().startsWith("A = 0.300"));
}

TEST_F(SpectrumGraphTest, PaintsThePictureOnlyBetweenZeroAndTheCurve) {
  makeFigure(kEmbeddedSpectrumStyle);
  // Deep dip after a high first point: the spline goes below 0 between 445 and 515.
  const std::vector<double> readings{1000, 0, 0, 500, 500, 500, 500, 500};
  ASSERT_TRUE(draw(kEight, readings));
  const QImage image = picture();
  // Reads the grabbed pixel at a data position. The loose thresholds accept antialiased shades of
  // red.
  const auto isRed = [&](double x, double y) {
    const QPoint p = m_figure->dataToPixel({x, y}).toPoint();
    const QColor c = image.pixelColor(p);
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
  };
  const Spline spline(std::vector<double>(kEight.begin(), kEight.end()),
                      {1.0, 0, 0, 0.5, 0.5, 0.5, 0.5, 0.5});
  // Off the grid lines: under the curve, above it.
  EXPECT_TRUE(isRed(605, 0.2));
  EXPECT_FALSE(isRed(605, 0.7));
  // Scans the dip in steps of 0.1 nm for the lowest point of the curve.
  double below = 0;
  for (double x = 445; x < 515; x += 0.1)
    if (spline(x) < spline(below)) below = x;
  // The dip must reach below -0.02, so a probe at 0.01 lies above the curve but still above the
  // axis.
  ASSERT_LT(spline(below), -0.02);
  EXPECT_FALSE(isRed(below, 0.01));  // the curve is under the axis there
}

TEST_F(SpectrumGraphTest, ShowsNoColourWhenEveryReadingIsZeroed) {
  makeFigure(kEmbeddedSpectrumStyle);
  // Every reading here is 60 or less, so all absorbances are zeroed and the whole grab must hold
  // no red pixel.
  ASSERT_TRUE(draw(kSix, {10, 60, 30, 0, 45, 60}));
  const QImage image = picture();
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      red += c.red() > 200 && c.green() < 80;
    }
  EXPECT_EQ(red, 0);
}

TEST_F(SpectrumGraphTest, RefusesANullBackgroundOrMismatchedDataAndKeepsTheGraph) {
  makeFigure(kEmbeddedSpectrumStyle);
  // The top reading of 600 gives 0.6 × 1.2 = 0.72, which must survive the refused draws below.
  ASSERT_TRUE(draw(kSix, {100, 200, 300, 400, 500, 600}));
  // A null picture is refused.
  EXPECT_FALSE(draw(kSix, {100, 200, 300, 400, 500, 600}, QImage()));
  // Six wavelengths against two absorbances are refused.
  EXPECT_FALSE(drawSpectrum(*m_figure, *m_cursor, kEmbeddedSpectrumStyle, kSix,
                            fromReadings({100, 200}), solidPicture(Qt::red)));
  // A repeated wavelength, 450, is refused.
  EXPECT_FALSE(drawSpectrum(*m_figure, *m_cursor, kEmbeddedSpectrumStyle, {450, 450, 500},
                            fromReadings({100, 200, 300}), solidPicture(Qt::red)));
  EXPECT_EQ(m_figure->plottableCount(), 2);
  EXPECT_NEAR(m_figure->yRange().second, 0.72, 1e-12);
}

TEST_F(SpectrumGraphTest, SavesTheEmbeddedGraphAsPngAndSvg) {
  makeFigure(kEmbeddedSpectrumStyle);
  ASSERT_TRUE(draw(kEight, {523, 610, 350, 200, 900, 1400, 80, 0}));
  QTemporaryDir dir;
  // The PNG keeps the figure's pixel size. The SVG must embed the background as an <image>
  // element.
  ASSERT_TRUE(plot::writeFigure(*m_figure, dir.filePath("spectre.png")));
  EXPECT_EQ(QImage(dir.filePath("spectre.png")).size(), QSize(420, 390));
  ASSERT_TRUE(plot::writeFigure(*m_figure, dir.filePath("spectre.svg")));
  QFile svg(dir.filePath("spectre.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QByteArray text = svg.readAll();
  EXPECT_TRUE(text.contains("<image"));
}

}  // namespace
}  // namespace ocrelis::measure
