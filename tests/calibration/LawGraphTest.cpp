#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "calibration/LawGraph.h"
#include "calibration/core/ProportionalModel.h"
#include "plot/Figure.h"
#include "plot/HoverCursor.h"
#include "plot/PlotCanvas.h"
#include "plot/TextBoxItem.h"

namespace ocrelis::calibration {
namespace {

using core::Absorbance;

// The equation box's text, or "" when the figure has none.
QString equationOn(plot::Figure& figure) {
  QString text;
  for (int i = 0; i < figure.canvas().itemCount(); ++i)
    if (auto* box = qobject_cast<plot::TextBoxItem*>(figure.canvas().item(i))) text = box->text();
  return text;
}

class LawGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_figure = std::make_unique<plot::Figure>(5.36, 3.77, 100);
    m_cursor = new plot::HoverCursor(*m_figure);
    m_figure->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_figure.get()));
  }
  void draw(const std::vector<double>& c, const std::vector<double>& a, bool model,
            std::optional<double> absorbanceX = std::nullopt) {
    std::vector<Absorbance> as;
    for (double v : a) as.push_back(Absorbance::measured(v));
    LawPlot plan = planLawPlot(c, as, model, false);
    if (model && absorbanceX) {
      if (const auto cx = concentrationX(*absorbanceX, plan.k))
        plan.xReading = DataPoint{*cx, *absorbanceX};
    }
    drawLawPlot(*m_figure, *m_cursor, plan, kEmbeddedLawStyle, "mol/L", "555 nm");
  }
  QString hoverAt(double c, double a) {
    m_cursor->pointerAt(m_figure->dataToPixel({c, a}));
    return m_cursor->isShown() ? m_cursor->text() : QString();
  }

  std::unique_ptr<plot::Figure> m_figure;
  plot::HoverCursor* m_cursor = nullptr;
};

TEST_F(LawGraphTest, DrawsPointsLabelsAndRangesAndAddsTheModelAndXOnlyWithTheModel) {
  struct Case {
    bool model;
    std::optional<double> x;
    int plottables;  // points, model line, X lines, X point
    const char* equation;
  };
  const Case cases[] = {
      {false, 0.4, 1, ""},
      {true, std::nullopt, 2, "A = 2.500 x C"},
      {true, 0.4, 4, "A = 2.500 x C"},
  };
  for (const Case& c : cases) {
    draw({0.1, 0.2}, {0.25, 0.5}, c.model, c.x);
    EXPECT_EQ(m_figure->title(), "Loi de Beer-Lambert");
    EXPECT_EQ(m_figure->xLabel(), "Concentration (mol/L)");
    EXPECT_EQ(m_figure->yLabel(), QString::fromUtf8("Absorbance à 555 nm"));
    EXPECT_EQ(m_figure->xRange(), std::make_pair(0.0, 1.2 * 0.2));
    EXPECT_EQ(m_figure->yRange(), std::make_pair(0.0, 1.2 * 0.5));
    EXPECT_TRUE(m_figure->gridVisible());
    EXPECT_EQ(m_figure->plottableCount(), c.plottables) << c.model;
    EXPECT_EQ(equationOn(*m_figure), c.equation);
    // one title row however often it is drawn
    EXPECT_EQ(m_figure->canvas().plotLayout()->rowCount(), 2);
  }
}

TEST_F(LawGraphTest, HoverTextsNameThePointsTheModelLineAndTheXReading) {
  draw({0.1, 2.0}, {0.25, 5.0}, true, 2.5);
  EXPECT_EQ(hoverAt(2.0, 5.0), "A = 5.000\nC = 2.00 mol/L");
  EXPECT_EQ(hoverAt(0.1, 0.25), "A = 0.250\nC = 1.00e-01 mol/L");
  // the X point, read off k = 2.5: C_X = 1 exactly, written in the scientific form
  EXPECT_EQ(hoverAt(1.0, 2.5), "A = 2.500\nC = 1.00e+00 mol/L");
  // a position along the model line between the points
  const QString onLine = hoverAt(1.6, 4.0);
  EXPECT_TRUE(onLine.startsWith("A = 4.0")) << onLine.toStdString();
}

TEST_F(LawGraphTest, AnUndefinedSlopeDrawsThePointsAndKIndefiniWithoutLineOrX) {
  draw({0.0, 0.0}, {0.2, 0.3}, true, 0.5);
  EXPECT_EQ(m_figure->plottableCount(), 1);
  EXPECT_EQ(equationOn(*m_figure), QString::fromUtf8("k indéfini"));
  EXPECT_EQ(m_figure->xRange(), std::make_pair(0.0, 1.0));
  // k = 0: the line lies on the axis, the equation shows it, there is no X reading
  draw({0.1, 0.2}, {0.0, 0.0}, true, 0.5);
  EXPECT_EQ(m_figure->plottableCount(), 2);
  EXPECT_EQ(equationOn(*m_figure), "A = 0.e+0 x C");
  EXPECT_EQ(m_figure->yRange(), std::make_pair(0.0, 1.0));
}

}  // namespace
}  // namespace ocrelis::calibration
