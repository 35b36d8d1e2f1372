/*
 * Checks the enlarged kinetics view: the readings drawn as a solid red line, the fitted curve
 * dashed beneath them but above the grid, and a result box whose text is exactly the model's
 * result lines joined by newlines. The box must lie inside the plot area and cover no reading and
 * no curve point. drawEnlarged builds the model, samples its curve, draws, then adds the box. A
 * run with no model draws only its readings and a box saying so.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kinetics/KineticsGraph.h"
#include "kinetics/KineticsResultBox.h"
#include "kinetics/core/KineticsModel.h"
#include "plot/Figure.h"
#include "plot/HoverCursor.h"
#include "plot/PlotCanvas.h"
#include "plot/ResultBoxStyle.h"
#include "plot/TextBoxItem.h"

namespace ocrelis::kinetics {
namespace {

using core::Absorbance;

// The curve stays empty when kineticsModel finds no model, so no fit line is drawn.
struct Drawn {
  std::vector<double> minutes;
  std::vector<Absorbance> absorbances;
  std::optional<KineticsModel> model;
  std::vector<QPointF> curve;
};

// Draws an enlarged view of the run as the kinetics screen does: the points, the fitted curve
// and the result box.
Drawn drawEnlarged(plot::Figure& figure, plot::HoverCursor& cursor, std::vector<double> minutes,
                   std::vector<Absorbance> absorbances) {
  Drawn d{std::move(minutes), std::move(absorbances), std::nullopt, {}};
  d.model = kineticsModel(d.minutes, d.absorbances);
  if (d.model) {
    // Each (minute, absorbance) pair of the fitted curve becomes a plot point.
    for (const auto& [t, a] : modelCurve(*d.model)) d.curve.emplace_back(t, a);
  }
  drawKinetics(figure, cursor, kEnlargedKineticsStyle, d.minutes, d.absorbances, 20,
               QStringLiteral("Absorbance à 630 nm"), d.curve);
  // The box is given the readings and the curve, the points its placement must avoid.
  addKineticsResultBox(figure, d.model, d.minutes, d.absorbances, d.curve);
  return d;
}

// First TextBoxItem among the canvas items, or null: qobject_cast yields null for items of other
// types.
plot::TextBoxItem* resultBox(plot::Figure& figure) {
  for (int i = 0; i < figure.canvas().itemCount(); ++i)
    if (auto* box = qobject_cast<plot::TextBoxItem*>(figure.canvas().item(i))) return box;
  return nullptr;
}

TEST(KineticsResultBoxTest, TheFitIsDashedUnderTheRedLineAndTheBoxHidesNeither) {
  plot::Figure figure(8.0, 6.0, 144.0);
  plot::HoverCursor cursor(figure);
  std::vector<double> minutes;
  std::vector<Absorbance> absorbances;
  // 121 readings, every 10 s for 20 min, of 1.2·e^(−0.12 t) rounded to thousandths: at 1 min,
  // 1200·0.8869 ≈ 1064.2 gives 1.064.
  for (int k = 0; k <= 120; ++k) {
    minutes.push_back(10.0 * k / 60.0);
    absorbances.push_back(
        Absorbance::measured(std::round(1200.0 * std::exp(-0.12 * minutes.back())) / 1000.0));
  }
  const Drawn d = drawEnlarged(figure, cursor, minutes, absorbances);
  ASSERT_TRUE(d.model);
  ASSERT_EQ(figure.plottableCount(), 2);
  // Plottable 0 is the readings' line and 1 the fit; the count above guarantees both exist.
  QCPAbstractPlottable* red = figure.canvas().plottable(0);
  QCPAbstractPlottable* fit = figure.canvas().plottable(1);
  EXPECT_EQ(red->interface1D()->dataCount(), 121);
  EXPECT_EQ(red->pen().color(), QColor(Qt::red));
  EXPECT_EQ(red->pen().style(), Qt::SolidLine);
  EXPECT_EQ(fit->pen().style(), Qt::DashLine);
  EXPECT_LT(fit->layer()->index(), red->layer()->index());
  EXPECT_GT(fit->layer()->index(), figure.canvas().layer(QStringLiteral("grid"))->index());

  plot::TextBoxItem* box = resultBox(figure);
  ASSERT_NE(box, nullptr);
  QStringList lines;
  for (const auto& line : kineticsResultLines(d.model)) lines << QString::fromStdString(line);
  EXPECT_EQ(box->text(), lines.join(QLatin1Char('\n')));
  EXPECT_TRUE(box->text().startsWith(QString::fromUtf8("Ordre retenu : 1\n")));
  const plot::TextBoxStyle style = plot::resultBoxStyle();
  // The box rectangle is rebuilt from its text, font, style and anchor, as the item lays itself
  // out.
  const QRectF rect =
      plot::TextBoxItem::boxRect(box->text(), figure.fontOf(style.sizePt, style.bold), style,
                                 figure.pt(1.0), box->position("anchor")->pixelPosition());
  EXPECT_TRUE(QRectF(figure.plotArea()).contains(rect));
  for (std::size_t i = 0; i < minutes.size(); ++i)
    EXPECT_FALSE(rect.contains(figure.dataToPixel({minutes[i], absorbances[i].value()}))) << i;
  for (const QPointF& p : d.curve) EXPECT_FALSE(rect.contains(figure.dataToPixel(p)));
  // The hover cursor still reads the red line only.
  cursor.pointerAt(figure.dataToPixel({70.0 / 60.0, absorbances[7].value()}));
  EXPECT_TRUE(cursor.text().endsWith(QStringLiteral("t = 1 min 10 s")));
}

TEST(KineticsResultBoxTest, ARunWithoutAModelSaysSoAndDrawsNoCurve) {
  plot::Figure figure(8.0, 6.0, 144.0);
  plot::HoverCursor cursor(figure);
  // Two readings are too few for any model.
  drawEnlarged(figure, cursor, {0.0, 1.0 / 6.0},
               {Absorbance::measured(0.8), Absorbance::measured(0.7)});
  EXPECT_EQ(figure.plottableCount(), 1);
  plot::TextBoxItem* box = resultBox(figure);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), QString::fromUtf8(kNoModelText));
}

}  // namespace
}  // namespace ocrelis::kinetics
