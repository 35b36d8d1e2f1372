/*
 * Checks the layout arithmetic and the state defaults. The row sizes are checked on each side of
 * the screen-height bounds, as are the bottom of the rows and the fitting of the main window into
 * a screen's free area, including its scale and the invariants every placement must keep. Scaling
 * by DPI, the geometry string parser, centring, the defaults of `AppState` and the number texts
 * are also checked, the latter independent of the locale.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "core/AppState.h"
#include "core/Layout.h"

namespace ocrelis::core {
namespace {

TEST(RowsForScreenHeight, ChangeJustAboveEachScreenHeightBound) {
  struct Case {
    int screenHeight;
    RowLayout expected;
  };
  // Each pair straddles a bound: 1081/1080, 865/864 and 769/768. The expected values change only
  // across these bounds.
  const Case cases[] = {
      {1081, {828, 30, 40}}, {1080, {828, 26, 36}}, {865, {828, 26, 36}},
      {864, {818, 24, 10}},  {769, {818, 24, 10}},  {768, {558, 13, 4}},
  };
  for (const auto& c : cases) {
    const RowLayout r = rowsForScreenHeight(c.screenHeight);
    EXPECT_EQ(r.h, c.expected.h) << c.screenHeight;
    EXPECT_EQ(r.pad_y, c.expected.pad_y) << c.screenHeight;
    EXPECT_EQ(r.margey, c.expected.margey) << c.screenHeight;
  }
}

TEST(RowsBottom, IsTheBottomOfTheStatusBar) {
  // 4 + 13 + 74 + 13 + 435 + 13 + 108 + 13 + 0 + 25: a 558-high window would cut the rows.
  EXPECT_EQ(rowsBottom(rowsForScreenHeight(768)), 698);
  // Bottoms for three more screen heights, each from `rowsForScreenHeight` of that height.
  EXPECT_EQ(rowsBottom(rowsForScreenHeight(800)), 759);
  EXPECT_EQ(rowsBottom(rowsForScreenHeight(1080)), 795);
  EXPECT_EQ(rowsBottom(rowsForScreenHeight(1200)), 819);
}

TEST(FitMainWindow, HoldsEveryRowInsideTheScreensFreeArea) {
  // A title bar of 30 and a border of 1; a task bar of 40 at the bottom, or at the top.
  constexpr FrameMargins kFrame{1, 30, 1, 1};
  constexpr FrameMargins kNoFrame{};
  struct Case {
    const char* name;
    int w, h;
    ScreenArea area;
    FrameMargins frame;
    Placement placement;
    int contentHeight;
    double scale;
  };
  // Traced for "1366x768 with task bar": 728 − 30 − 1 = 697 free rows against 698 content gives a
  // scale of 697/698. The width is 1024·697/698 ≈ 1022.5, placed as 1023, and x = (1366 − 1024)/2
  // = 171. For 1024x768 the width decides: 1024 − 2 = 1022 gives 1022/1024, and 698 at that scale
  // ≈ 696.6, placed as 697.
  const Case cases[] = {
      {"1920x1080: centred, 828 high",
       1920,
       1080,
       {0, 0, 1920, 1080},
       kNoFrame,
       {448, 126, 1024, 828},
       828,
       1},
      {"1920x1080 with task bar and frame",
       1920,
       1080,
       {0, 0, 1920, 1040},
       kFrame,
       {448, 126, 1024, 828},
       828,
       1},
      {"1366x768 without window manager",
       1366,
       768,
       {0, 0, 1366, 768},
       kNoFrame,
       {171, 35, 1024, 698},
       698,
       1},
      {"1366x768 with a frame, no task bar",
       1366,
       768,
       {0, 0, 1366, 768},
       kFrame,
       {171, 35, 1024, 698},
       698,
       1},
      {"1366x768 with task bar: one pixel short",
       1366,
       768,
       {0, 0, 1366, 728},
       kFrame,
       {171, 0, 1023, 697},
       698,
       697.0 / 698},
      {"1366x768 with the task bar at the top",
       1366,
       768,
       {0, 40, 1366, 728},
       kFrame,
       {171, 40, 1023, 697},
       698,
       697.0 / 698},
      {"1280x720", 1280, 720, {0, 0, 1280, 680}, kFrame, {164, 0, 952, 649}, 698, 649.0 / 698},
      {"1024x768: the width decides",
       1024,
       768,
       {0, 0, 1024, 728},
       kFrame,
       {0, 0, 1022, 697},
       698,
       1022.0 / 1024},
      {"800x600", 800, 600, {0, 0, 800, 560}, kFrame, {12, 0, 776, 529}, 698, 529.0 / 698},
      {"800x600 without window manager",
       800,
       600,
       {0, 0, 800, 600},
       kNoFrame,
       {0, 27, 800, 545},
       698,
       800.0 / 1024},
      {"1280x800: the 818 high window does not fit",
       1280,
       800,
       {0, 0, 1280, 760},
       kFrame,
       {148, 0, 984, 729},
       759,
       729.0 / 759},
      {"1600x900: only empty space below the rows is given up",
       1600,
       900,
       {0, 0, 1600, 850},
       kFrame,
       {288, 0, 1024, 819},
       819,
       1},
  };
  for (const Case& c : cases) {
    const MainWindowFit fit = fitMainWindow(c.w, c.h, c.area, c.frame);
    EXPECT_EQ(fit.placement, c.placement) << c.name;
    EXPECT_EQ(fit.contentHeight, c.contentHeight) << c.name;
    EXPECT_DOUBLE_EQ(fit.scale, c.scale) << c.name;
    // The frame lies inside the area, and the scaled rows inside the window.
    const Placement& p = fit.placement;
    EXPECT_GE(p.x, c.area.x) << c.name;
    EXPECT_GE(p.y, c.area.y) << c.name;
    EXPECT_LE(p.x + c.frame.left + p.width + c.frame.right, c.area.x + c.area.width) << c.name;
    EXPECT_LE(p.y + c.frame.top + p.height + c.frame.bottom, c.area.y + c.area.height) << c.name;
    // The scaled rows must fit the client height, allowing half a pixel for rounding.
    EXPECT_LE(rowsBottom(rowsForScreenHeight(c.h)) * fit.scale, p.height + 0.5) << c.name;
  }
}

TEST(Scaled, RoundsToNearestWithTiesToEven) {
  struct Case {
    double dpi;
    int nominal;
    int expected;
  };
  const Case cases[] = {
      {96, 36, 36}, {96, 9, 9},  {144, 36, 24}, {144, 32, 21}, {144, 22, 15},
      {144, 14, 9}, {144, 9, 6}, {192, 9, 4},   {192, 10, 5},  {192, 11, 6},
  };
  for (const auto& c : cases) {
    // At 192 dpi the factor is one half: 9 → 4.5 → 4 and 11 → 5.5 → 6, ties going to the even
    // integer. At 144 dpi, 22 → 14.67 → 15.
    EXPECT_EQ(scaled(scaleForDpi(c.dpi), c.nominal), c.expected) << c.dpi << " dpi, " << c.nominal;
  }
}

TEST(Geoliste, ReadsWidthHeightAndPosition) {
  EXPECT_EQ(geoliste("700x200+610+440"), (Placement{610, 440, 700, 200}));
  // A negative offset is written after its plus sign, as "+-112".
  EXPECT_EQ(geoliste("1024x558+-112+21"), (Placement{-112, 21, 1024, 558}));
  // A missing offset, letters or an empty string give no placement.
  EXPECT_FALSE(geoliste("700x200+610").has_value());
  EXPECT_FALSE(geoliste("axb+c+d").has_value());
  EXPECT_FALSE(geoliste("").has_value());
}

TEST(CentredPlacement, UsesIntegerDivisionRoundingDown) {
  EXPECT_EQ(centredPlacement(700, 200, 1920, 1080), (Placement{610, 440, 700, 200}));
  // (1920 − 701)/2 = 609.5 becomes 609, and (1080 − 201)/2 = 439.5 becomes 439.
  EXPECT_EQ(centredPlacement(701, 201, 1920, 1080), (Placement{609, 439, 701, 201}));
  // larger than the screen: the formula goes negative, rounding down
  EXPECT_EQ(centredPlacement(1001, 100, 1000, 800), (Placement{-1, 350, 1001, 100}));
}

TEST(AppStateDefaults, AreTheStartUpDefaults) {
  AppState s;
  EXPECT_FALSE(s.connexion.load());
  EXPECT_TRUE(s.liste_longueurs_onde.empty());
  EXPECT_FALSE(s.image_spectre_fond.has_value());
  EXPECT_FALSE(s.blanc);
  EXPECT_EQ(s.longueur_onde_selection, "");
  EXPECT_TRUE(s.survol_btn);
  EXPECT_EQ(s.unite, "mol/L");
  for (int i = 0; i < kCuvetteCount; ++i) {
    EXPECT_FALSE(s.concentrations[i].has_value());
    EXPECT_FALSE(s.absorbances[i].has_value());
  }
  // A negative value stands for an X absorbance and concentration not yet set.
  EXPECT_LT(s.valeur_abs_cuveX.value(), 0.0);
  EXPECT_LT(s.valeur_concentration_cuveX, 0.0);
  EXPECT_TRUE(s.ajouter_valeur_cuveX);
  EXPECT_FALSE(s.affichage_graphique_loi);
  EXPECT_FALSE(s.afficher_modelisation);
  EXPECT_EQ(s.delai_saisie, "0");
  EXPECT_EQ(s.intervalle_saisie, "10");
  EXPECT_EQ(s.duree_totale_saisie, "20");
  EXPECT_FALSE(s.stop_cinetique.load());
  EXPECT_FALSE(s.delai.has_value());
  EXPECT_TRUE(s.liste_temps.empty());
}

TEST(ThreeDecimalsText, RoundsCorrectlyWithAPointWhateverTheLocale) {
  // Where the French locale is missing, `setlocale` fails and the test runs under the current
  // locale.
  std::setlocale(LC_ALL, "fr_FR.UTF-8");  // where installed, printf would write a comma
  EXPECT_EQ(threeDecimalsText(0.5236), "0.524");
  EXPECT_EQ(threeDecimalsText(1.5), "1.500");
  EXPECT_EQ(threeDecimalsText(0.0), "0.000");
  // A tiny negative that rounds to zero is written without a minus sign.
  EXPECT_EQ(threeDecimalsText(-0.0001), "0.000");
  EXPECT_EQ(threeDecimalsText(-0.012), "-0.012");
  // The C locale is restored so later tests format numbers as before.
  std::setlocale(LC_ALL, "C");
}

TEST(PlainNumberText, KeepsTheWholeZeroApartFromTheDoubleZero) {
  // An absorbance set to zero and a measured 0.0 are written differently and compare unequal.
  EXPECT_EQ(plainNumberText(Absorbance::zeroed()), "0");
  EXPECT_EQ(plainNumberText(Absorbance::measured(0.0)), "0.0");
  EXPECT_EQ(plainNumberText(Absorbance::measured(0.523)), "0.523");
  EXPECT_EQ(plainNumberText(2.0), "2.0");
  EXPECT_NE(Absorbance::zeroed(), Absorbance::measured(0.0));
}

}  // namespace
}  // namespace ocrelis::core
