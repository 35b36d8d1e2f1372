#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "calibration/LawGraph.h"
#include "calibration/ModelFixture.h"
#include "calibration/core/CalibrationResult.h"
#include "plot/ResultBoxStyle.h"
#include "plot/TextBoxPlacement.h"
#include "support/LessonEdit.h"

namespace ocrelis::test {
namespace {

class LawResultBoxTest : public ModelTest {
 protected:
  static std::vector<plot::TextBoxItem*> boxes(plot::Figure& f) {
    std::vector<plot::TextBoxItem*> out;
    for (int i = 0; i < f.canvas().itemCount(); ++i)
      if (auto* box = qobject_cast<plot::TextBoxItem*>(f.canvas().item(i))) out.push_back(box);
    return out;
  }
  // Where a box item is drawn, in figure pixels.
  static QRectF rectOf(plot::Figure& f, plot::TextBoxItem& item, const plot::TextBoxStyle& style) {
    return plot::TextBoxItem::boxRect(item.text(), f.fontOf(style.sizePt, style.bold), style,
                                      f.pt(1.0), item.position("anchor")->pixelPosition());
  }
  // Standards typed and measured, X read, the model drawn on the embedded graph.
  void draw(const std::vector<double>& c, const std::vector<double>& a, double ax) {
    emptyEntries();
    test::editLesson(state(), [&](core::Lesson& l) { l.absorbances = {}; });
    for (std::size_t i = 0; i < c.size(); ++i) standard(static_cast<int>(i), c[i], a[i]);
    test::editLesson(state(), [&](core::Lesson& l) {
      l.valeur_abs_cuveX = core::Absorbance::measured(ax);
      // Each case is a series of its own: the X readings of the one before are not its X's.
      l.liste_valeur_abs_cuveX.clear();
      l.liste_valeur_concentration_cuveX.clear();
    });
    state().afficher_modelisation = false;
    graph().modelisation();
  }
};

TEST_F(LawResultBoxTest, TheEnlargedViewWritesTheResultWhereItHidesNoPointAndNotTheEquation) {
  const std::vector<double> c{1e-6, 2e-6, 4e-6, 6e-6, 8e-6};
  const std::vector<double> a{0.100, 0.199, 0.397, 0.592, 0.785};
  struct Case {
    const char* name;
    std::vector<double> c;
    std::vector<double> a;
    double ax;
    const char* text;
  };
  const Case cases[] = {
      {"the worked example", c, a, 0.524,
       "k = (9.850 ± 0.064)·10⁴ L/mol (U = 2.78u, 4 ddl)\nu(k) = 0.023·10⁴ L/mol\nR² = 0.99998\n"
       "C_X = (5.320 ± 0.079)·10⁻⁶ mol/L (U = 2.78u, 4 ddl)\nu(C_X) = 0.029·10⁻⁶ mol/L"},
      {"X above the standards", c, a, 0.9,
       "k = (9.850 ± 0.064)·10⁴ L/mol (U = 2.78u, 4 ddl)\nu(k) = 0.023·10⁴ L/mol\nR² = 0.99998\n"
       "C_X = (9.137 ± 0.093)·10⁻⁶ mol/L (U = 2.78u, 4 ddl)\nu(C_X) = 0.033·10⁻⁶ mol/L\n"
       "hors de la gamme des étalons : résultat extrapolé"},
      {"standards that miss the origin",
       {1.0, 2.0, 3.0, 4.0},
       {0.5, 0.55, 0.6, 0.62},
       0.3,
       "k = (2.0 ± 1.3)·10⁻¹ L/mol (U = 3.18u, 3 ddl)\nu(k) = 0.4·10⁻¹ L/mol\nR² = 0.88864\n"
       "C_X = (1.5 ± 3.7) mol/L (U = 3.18u, 3 ddl)\nu(C_X) = 1.2 mol/L\n"
       "les points ne sont pas alignés avec l'origine :\nvérifier le zéro et les solutions"},
      {"one standard",
       {0.1},
       {0.25},
       0.125,
       "k = 2.500 L/mol\nC_X = 5.000·10⁻² mol/L\nincertitude non calculable (un seul étalon)\n"
       "hors de la gamme des étalons : résultat extrapolé"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    draw(k.c, k.a, k.ax);
    // The embedded graph keeps its equation box alone.
    EXPECT_EQ(boxes(figure()).size(), 1u);
    const int views = withEnlargedViews(
        [&] { graph().detacher_graphique_loi(); },
        [&](plot::PlotWindow& view) {
          plot::Figure& f = view.figure();
          const auto items = boxes(f);
          ASSERT_EQ(items.size(), 2u);
          EXPECT_EQ(items[0]->text().toStdString(), std::string(k.text));
          EXPECT_TRUE(equation(f).startsWith(QStringLiteral("A = ")));
          const QRectF result = rectOf(f, *items[0], plot::resultBoxStyle());
          plot::TextBoxStyle equationStyle;
          equationStyle.sizePt = calibration::kEnlargedLawStyle.equationPt;
          equationStyle.bold = true;
          EXPECT_FALSE(result.intersects(rectOf(f, *items[1], equationStyle)));
          EXPECT_TRUE(QRectF(f.plotArea()).contains(result));
          for (std::size_t i = 0; i < k.c.size(); ++i) {
            EXPECT_FALSE(result.contains(f.dataToPixel({k.c[i], k.a[i]}))) << i;
          }
          EXPECT_FALSE(result.contains(f.dataToPixel({state().valeur_concentration_cuveX, k.ax})));
        });
    EXPECT_EQ(views, 1);
  }
}

TEST_F(LawResultBoxTest, WithoutTheModelOrWithAnUndefinedSlopeTheViewHasNoResult) {
  draw({0.1, 0.2}, {0.25, 0.5}, 0.3);
  graph().modelisation();  // the model off again
  ASSERT_FALSE(state().afficher_modelisation);
  EXPECT_EQ(
      withEnlargedViews([&] { graph().detacher_graphique_loi(); },
                        [&](plot::PlotWindow& view) { EXPECT_TRUE(boxes(view.figure()).empty()); }),
      1);
  draw({0.0, 0.0}, {0.25, 0.5}, 0.3);
  EXPECT_EQ(withEnlargedViews([&] { graph().detacher_graphique_loi(); },
                              [&](plot::PlotWindow& view) {
                                ASSERT_EQ(boxes(view.figure()).size(), 1u);
                                EXPECT_EQ(equation(view.figure()), QString::fromUtf8("k indéfini"));
                              }),
            1);
}

}  // namespace
}  // namespace ocrelis::test

namespace ocrelis::test {
namespace {

// Not part of the suite: pictures for a look by eye, into $OCRELIS_SHOTS. On a real display
// (QT_QPA_PLATFORM=xcb) the whole screen is pictured too, as the user sees the enlarged view.
TEST_F(LawResultBoxTest, DISABLED_Screenshots) {
  const QString dir = qEnvironmentVariable("OCRELIS_SHOTS", QStringLiteral("/tmp"));
  const bool onScreen = QGuiApplication::platformName() != QStringLiteral("offscreen");
  draw({1e-6, 2e-6, 4e-6, 6e-6, 8e-6}, {0.100, 0.199, 0.397, 0.592, 0.785}, 0.524);
  QTest::qWait(300);
  window().grab().save(dir + "/law_embedded.png");
  withEnlargedViews(
      [&] { graph().detacher_graphique_loi(); },
      [&](plot::PlotWindow& view) {
        QTest::qWait(800);
        view.figure().grab().save(dir + "/law_enlarged.png");
        if (onScreen)
          QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/law_enlarged_screen.png");
      });
}

}  // namespace
}  // namespace ocrelis::test
