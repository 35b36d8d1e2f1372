/*
 * Tests for turning a class's group workbooks into one class result. Two helpers build a group's
 * lesson, with standards on A = k·C, and wrap it in a GroupFile. classResult takes the GroupFiles
 * and an optional reference and gives one row per file, with a status, a result refitted from the
 * pairs and a z against the reference, plus the class statistics of C_X and k. That result is
 * checked as clipboard text and as a workbook read back through the export import. The
 * GroupFileReader tests check that worker threads read files through an injected function, hand
 * each one over once with its position, and stop when the reader is destroyed.
 */
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <thread>

#include "classresults/core/ClassClipboard.h"
#include "classresults/core/ClassRows.h"
#include "classresults/core/ClassStatistics.h"
#include "classresults/core/ClassWorkbook.h"
#include "classresults/core/GroupFileReader.h"
#include "export/Package.h"
#include "export/core/WorkbookCells.h"
#include "export/core/WorkbookFromState.h"
#include "export/core/WorkbookPackage.h"
#include "export/core/WorkbookWriter.h"
#include "support/FileBytes.h"
#include "support/TestLocale.h"
#include "support/WaitUntil.h"

namespace ocrelis::test {
namespace {

using classresults::GroupFile;
using classresults::RowStatus;
using core::Absorbance;

// A group's lesson: standards on A = k·C (each reading off by `noise` times its index, in
// thousandths, alternately up and down) and one X, read at `ax`.
session::Lesson lesson(double k, double ax, const std::string& unit = "mol/L",
                       const std::string& wavelength = "630 nm", int noise = 0,
                       std::vector<double> cs = {1e-6, 2e-6, 4e-6, 6e-6, 8e-6}) {
  // Only the fields the class code reads are set. The stored X concentration ax/k matches a refit
  // only when `noise` is 0, so other tests can make the two differ.
  session::Lesson l;
  l.liste_longueurs_onde = {415, 445, 480, 515, 555, 590, 630, 680};
  l.longueur_onde_selection = wavelength;
  l.unite = unit;
  for (std::size_t i = 0; i < cs.size(); ++i) {
    // The error alternates in sign and grows with the index. For example, with noise 2 the offsets
    // for i = 0…4 are 0, −2, +4, −6, +8 thousandths.
    const int off = (i % 2 == 0 ? 1 : -1) * noise * static_cast<int>(i);
    l.liste_concentrations.push_back(cs[i]);
    // Each absorbance is rounded to three decimals, like a reading. For example, k = 1e5, C = 2e-6
    // and noise 2 give round(200 − 2)/1000 = 0.198.
    l.liste_absorbances.push_back(
        Absorbance::measured(std::round(k * cs[i] * 1000.0 + off) / 1000.0));
  }
  // The X reading is both the value on screen and the only history entry, so the current reading
  // and the last history reading agree unless a test changes one of them.
  l.valeur_abs_cuveX = Absorbance::measured(ax);
  l.liste_valeur_abs_cuveX = {Absorbance::measured(ax)};
  l.liste_valeur_concentration_cuveX = {ax / k};
  l.valeur_concentration_cuveX = ax / k;
  return l;
}

// Only the path, the group and the lesson are set. All other GroupFile fields keep their defaults,
// which the tests below treat as an included file that is a program workbook.
GroupFile file(const std::string& group, session::Lesson l) {
  GroupFile f;
  f.path = "/classe/" + group + ".xlsx";
  f.group = group;
  f.lesson = std::move(l);
  return f;
}

// Each case fixes n, the mean and the sample standard deviation. With the n − 1 divisor, {1, 3}
// gives √2, and {2,4,4,4,5,5,7,9} has squared deviations summing to 32, so s = √(32/7). With fewer
// than two values, neither s nor u exists.
TEST(ClassStatistics, MeanStandardDeviationAndTypeAUncertaintyOfKnownSets) {
  struct Case {
    std::vector<double> values;
    double mean;
    std::optional<double> s;
  };
  const Case cases[] = {
      {{}, 0.0, std::nullopt},
      {{5.0}, 5.0, std::nullopt},
      {{1.0, 3.0}, 2.0, std::sqrt(2.0)},
      {{2, 4, 4, 4, 5, 5, 7, 9}, 5.0, std::sqrt(32.0 / 7.0)},
      // Large values close together: the deviations, not a difference of sums of squares.
      {{1e9 + 1, 1e9 + 2, 1e9 + 3}, 1e9 + 2, 1.0},
  };
  for (const Case& c : cases) {
    const auto st = classresults::statistics(c.values);
    EXPECT_EQ(st.n, c.values.size());
    EXPECT_DOUBLE_EQ(st.mean, c.mean);
    ASSERT_EQ(st.s.has_value(), c.s.has_value()) << c.values.size();
    if (!c.s) {
      EXPECT_FALSE(st.u);
      continue;
    }
    // The tolerance is relative to s, so the 1e9 case is held to the same 1e-12 as the small sets.
    EXPECT_NEAR(*st.s, *c.s, 1e-12 * *c.s);
    // u is checked as s/√n. In the {1, 3} case that is √2/√2 = 1.
    EXPECT_NEAR(*st.u, *c.s / std::sqrt(double(c.values.size())), 1e-12 * *c.s);
    // The expanded uncertainty uses a coverage factor of 2.
    EXPECT_NEAR(*st.expanded(), 2.0 * *st.u, 1e-15);
  }
}

// z = |value − reference| / u. In the first case, 0.06/0.03 = 2.00, which is still compatible; in
// the second, 0.10/0.04 = 2.5. A missing u or a zero u gives no z, so there is no division by
// zero.
TEST(ClassStatistics, ZIsTheGapOverTheStandardUncertaintyCompatibleUpToTwo) {
  struct Case {
    double value, reference;
    std::optional<double> u;
    std::optional<double> z;
    const char* text;
  };
  const Case cases[] = {
      {5.36, 5.30, 0.03, 2.0, "z = 2.00 : compatible"},
      {5.20, 5.30, 0.04, 2.5, "z = 2.50 : non compatible"},
      {5.30, 5.30, 0.01, 0.0, "z = 0.00 : compatible"},
      {5.30, 5.40, std::nullopt, std::nullopt, ""},
      {5.30, 5.40, 0.0, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const auto z = classresults::zScore(c.value, c.reference, c.u);
    ASSERT_EQ(z.has_value(), c.z.has_value()) << c.text;
    if (!z) continue;
    EXPECT_NEAR(*z, *c.z, 1e-9);
    // The text is built from the expected z, so the formatting is tested apart from the
    // arithmetic.
    EXPECT_EQ(classresults::zText(*c.z), c.text);
  }
  // The limit is inclusive: exactly 2 is compatible, and anything above it is not.
  EXPECT_TRUE(classresults::compatible(2.0));
  EXPECT_FALSE(classresults::compatible(2.0000001));
}

// The reference and the class workbook under the C library's locale and a French desktop's.
class ClassInLocale : public InLocale {};

// The reference accepts a point or a comma, surrounding spaces, a leading plus and an exponent. It
// rejects empty text, a second separator, inf, nan, hex, a bare exponent, overflow, values ≤ 0 and
// trailing units. The test runs under every locale in kTestLocales, so the result must not follow
// the desktop's decimal separator.
TEST_P(ClassInLocale, ReferenceTakesAPointOrACommaAndNothingElse) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"5.32e-6", 5.32e-6},
      {"5,32e-6", 5.32e-6},
      {" 0,5 ", 0.5},
      {"+2", 2.0},
      {"3.", 3.0},
      {".5", 0.5},
      {"1E+3", 1000.0},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"1,2,3", std::nullopt},
      {"1.2.3", std::nullopt},
      {"abc", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
      {"1e", std::nullopt},
      {"1e999", std::nullopt},
      {"-1", std::nullopt},
      {"0", std::nullopt},
      {"5 mol/L", std::nullopt},
      {"e5", std::nullopt},
  };
  // Each failing assertion prints the text that caused it.
  for (const auto& [text, value] : cases) {
    const auto got = classresults::parseReference(text);
    ASSERT_EQ(got.has_value(), value.has_value()) << text;
    if (value) {
      EXPECT_DOUBLE_EQ(*got, *value) << text;
    }
  }
}

// For {5.30e-6, 5.34e-6}: the mean is 5.32e-6, s = 0.04e-6/√2 ≈ 0.028e-6, u = s/√2 = 0.020e-6 and
// U = 2u = 0.040e-6. The text writes these as mantissas over a shared 10⁻⁶.
TEST(ClassStatistics, ResultIsWrittenAsTheResultBoxWritesItOrSaysWhyNot) {
  const auto two = classresults::statistics({5.30e-6, 5.34e-6});
  EXPECT_EQ(classresults::classResultText("C_X", two, "mol/L"),
            "C_X = (5.320 ± 0.040)·10⁻⁶ mol/L (n = 2, U = 2u)");
  EXPECT_EQ(classresults::spreadText(two, "mol/L"),
            "s = 0.028·10⁻⁶ mol/L, u = s/√n = 0.020·10⁻⁶ mol/L");
  // A single value gives a mean but no s, so the text says the uncertainty cannot be computed and
  // the spread text is empty.
  EXPECT_EQ(classresults::classResultText("C_X", classresults::statistics({5.32e-6}), "mol/L"),
            "C_X = 5.320·10⁻⁶ mol/L (n = 1) : incertitude non calculable");
  EXPECT_EQ(classresults::spreadText(classresults::statistics({5.32e-6}), "mol/L"), "");
  EXPECT_EQ(classresults::classResultText("k", classresults::statistics({}), "L/mol"),
            "k : aucun groupe compté");
}

// The stored C_X is overwritten with 1.0. The row still gives k = 1e5 and C_X = 0.5/1e5 = 5e-6,
// which shows the result comes from a refit of the pairs.
TEST(ClassRows, EachGroupIsRecomputedFromItsPairsNeverFromTheStoredResult) {
  session::Lesson l = lesson(1e5, 0.5);
  // A pupil typed over the result cells: the stored concentration is not the result.
  l.valeur_concentration_cuveX = 1.0;
  l.liste_valeur_concentration_cuveX = {1.0};
  const auto r = classresults::classResult({file("G1", l)}, std::nullopt);
  ASSERT_EQ(r.rows.rows.size(), 1u);
  const auto& row = r.rows.rows[0];
  ASSERT_TRUE(row.counted());
  EXPECT_NEAR(row.result->k, 1e5, 1e-6);
  EXPECT_NEAR(row.x()->concentration, 5e-6, 1e-15);
  EXPECT_EQ(row.standards, 5u);
  EXPECT_EQ(r.cx.n, 1u);
  EXPECT_NEAR(r.cx.mean, 5e-6, 1e-15);
}

// The history holds 0.2 and 0.3, and the on-screen 0.4 is added after them, giving three entries.
// The first is 0.2/1e5 = 2e-6. The row's X and the class mean both use the last one, 0.4/1e5 =
// 4e-6.
TEST(ClassRows, TheXHistoryIsKeptAndTheLastReadingIsTheGroups) {
  session::Lesson l = lesson(1e5, 0.3);
  l.liste_valeur_abs_cuveX = {Absorbance::measured(0.2), Absorbance::measured(0.3)};
  // The reading on screen, not added to the history, is the last one measured.
  l.valeur_abs_cuveX = Absorbance::measured(0.4);
  const auto r = classresults::classResult({file("G1", l)}, std::nullopt);
  const auto& row = r.rows.rows[0];
  ASSERT_EQ(row.xHistory.size(), 3u);
  EXPECT_NEAR(row.xHistory[0].concentration, 2e-6, 1e-15);
  EXPECT_NEAR(row.x()->concentration, 4e-6, 1e-15);
  EXPECT_NEAR(r.cx.mean, 4e-6, 1e-15);
}

// Each file below is unusable for exactly one reason, and every file still gets a row in input
// order. "copy" differs from G1 only in its save time, so the duplicate check ignores savedAtMs.
// "flat" has only zeroed absorbances, which gives a zero slope.
TEST(ClassRows, EveryUnusableWorkbookGetsARowSayingWhyAndIsNotCounted) {
  GroupFile notOurs;
  notOurs.group = "tableur";
  notOurs.ours = false;
  notOurs.reason = "il ne contient aucune feuille d'Ocrelis";
  GroupFile broken;
  broken.group = "abime";
  broken.reason = "le fichier est endommagé";
  session::Lesson noX = lesson(1e5, 0.5);
  noX.liste_valeur_abs_cuveX.clear();
  noX.liste_valeur_concentration_cuveX.clear();
  // kNoValue on the screen reading, together with empty lists, leaves no X at all.
  noX.valeur_abs_cuveX = Absorbance::measured(core::kNoValue);
  session::Lesson noStandards = lesson(1e5, 0.5);
  noStandards.liste_concentrations.clear();
  noStandards.liste_absorbances.clear();
  session::Lesson flat = lesson(1e5, 0.5);
  for (auto& a : flat.liste_absorbances) a = Absorbance::zeroed();
  session::Lesson copy = lesson(1e5, 0.5, "mol/L", "630 nm", 2);
  copy.savedAtMs = 123456;  // saved again later: still the same data

  const std::vector<GroupFile> files = {
      file("G1", lesson(1e5, 0.5, "mol/L", "630 nm", 2)),
      file("G2", lesson(1.02e5, 0.51)),
      file("G3", lesson(0.98e5, 0.49, "mol/L", "630 nm", 1)),
      notOurs,
      broken,
      file("sansX", noX),
      file("sansEtalon", noStandards),
      file("plat", flat),
      file("copie", copy),
      file("autreOnde", lesson(1e5, 0.5, "mol/L", "590 nm", 3)),
      file("masse", lesson(1e2, 0.5, "g/L", "630 nm", 0, {1e-3, 2e-3, 4e-3})),
  };
  // The expected statuses are listed in the same order as `files`. The remark is checked only for
  // rows that are not usable.
  const struct {
    RowStatus status;
    const char* remark;
  } expected[] = {
      {RowStatus::Counted, ""},
      {RowStatus::Counted, ""},
      {RowStatus::Counted, ""},
      {RowStatus::NotOcrelis, "ce n'est pas un classeur d'Ocrelis"},
      {RowStatus::Unreadable, "illisible : le fichier est endommagé"},
      {RowStatus::NoX, "aucune mesure de X"},
      {RowStatus::NoStandards, "aucun étalon mesuré"},
      {RowStatus::NoResult, "k ne peut pas être calculé (pente nulle)"},
      {RowStatus::Duplicate, "mêmes données que « G1 »"},
      {RowStatus::OtherWavelength, "mesuré à 590 nm, la classe à 630 nm"},
      {RowStatus::OtherUnit, "en g/L, la classe en mol/L"},
  };
  // Only G1, G2 and G3 count toward cx and k. The class unit and wavelength come out as those of
  // the counted majority, mol/L and 630 nm.
  const auto r = classresults::classResult(files, std::nullopt);
  ASSERT_EQ(r.rows.rows.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& row = r.rows.rows[i];
    EXPECT_EQ(row.group, files[i].group);
    EXPECT_EQ(row.status, expected[i].status) << row.group;
    // Unusable rows carry no fit and no X, so nothing downstream can read a stale value from them.
    if (!row.usable()) {
      EXPECT_EQ(row.remarkText(), expected[i].remark) << row.group;
      EXPECT_FALSE(row.result) << row.group;
      EXPECT_EQ(row.x(), nullptr) << row.group;
    }
  }
  EXPECT_EQ(r.rows.frame.unit, "mol/L");
  EXPECT_EQ(r.rows.frame.wavelength, "630 nm");
  EXPECT_EQ(r.cx.n, 3u);
  EXPECT_EQ(r.k.n, 3u);
}

// Numbers no measurement gives: the row says why and the class's results stay numbers.
TEST(ClassRows, ANegativeKOrAnImpossibleConcentrationIsRefusedAndTheClassStaysFinite) {
  // Negated concentrations give a negative slope.
  session::Lesson negative = lesson(1e5, 0.5);
  for (double& c : negative.liste_concentrations) c = -c;
  // An X reading of 1e308 gives a C_X beyond any concentration.
  session::Lesson huge = lesson(1e5, 0.5);
  huge.liste_valeur_abs_cuveX = {Absorbance::measured(1e308)};
  huge.valeur_abs_cuveX = Absorbance::measured(1e308);
  // k = 1e11 on C = 1e-12 and 2e-12 gives ordinary readings, 0.1 and 0.2, but a slope beyond any
  // coefficient.
  session::Lesson steep = lesson(1e11, 0.5, "mol/L", "630 nm", 0, {1e-12, 2e-12});
  const std::vector<GroupFile> files = {
      file("G1", lesson(1e5, 0.5, "mol/L", "630 nm", 2)),
      file("G2", lesson(1.02e5, 0.51)),
      file("negatif", negative),
      file("enorme", huge),
      file("raide", steep),
  };
  const char* remarks[] = {"", "", "k négatif : l'absorbance ne croît pas avec la concentration",
                           "C_X dépasse toute concentration possible",
                           "k dépasse tout coefficient possible"};
  // All three of these rows are refused with NoResult, so the class statistics come from G1 and G2
  // only and stay finite.
  const auto r = classresults::classResult(files, classresults::Reference{5e-6, "mol/L"});
  for (std::size_t i = 2; i < files.size(); ++i) {
    EXPECT_EQ(r.rows.rows[i].status, RowStatus::NoResult) << files[i].group;
    EXPECT_EQ(r.rows.rows[i].remarkText(), remarks[i]) << files[i].group;
  }
  EXPECT_EQ(r.cx.n, 2u);
  for (const auto* st : {&r.cx, &r.k}) {
    EXPECT_TRUE(std::isfinite(st->mean));
    ASSERT_TRUE(st->s && st->u);
    EXPECT_TRUE(std::isfinite(*st->s) && std::isfinite(*st->u));
  }
}

// Every group measures the same solutions. A group writing in mmol/L or mg/L multiplies its
// concentrations by 1e3 and divides k by 1e3, so all the absorbances come out identical. The class
// unit is the most common unit among the rows of the majority kind. Where the units of that kind
// tie, as in the last two cases, the expected unit is the one listed first.
TEST(ClassRows, UnitsOfTheSameKindAreConvertedWithKAndTheMajorityDecides) {
  struct Case {
    std::vector<std::string> units;
    const char* classUnit;
    std::vector<RowStatus> statuses;
  };
  const Case cases[] = {
      {{"mmol/L", "mol/L", "mmol/L"},
       "mmol/L",
       {RowStatus::Counted, RowStatus::Counted, RowStatus::Counted}},
      {{"mol/L", "mmol/L", "mol/L"},
       "mol/L",
       {RowStatus::Counted, RowStatus::Counted, RowStatus::Counted}},
      {{"mg/L", "g/L", "mmol/L"},
       "mg/L",
       {RowStatus::Counted, RowStatus::Counted, RowStatus::OtherUnit}},
      {{"mol/L", "g/L", "mmol/L"},
       "mol/L",
       {RowStatus::Counted, RowStatus::OtherUnit, RowStatus::Counted}},
  };
  for (const Case& c : cases) {
    std::vector<GroupFile> files;
    for (std::size_t i = 0; i < c.units.size(); ++i) {
      // The same solutions, each group writing them in its own unit.
      const double perMol = c.units[i] == "mmol/L" || c.units[i] == "mg/L" ? 1e3 : 1.0;
      std::vector<double> cs = {1e-6 * perMol, 2e-6 * perMol, 4e-6 * perMol};
      files.push_back(file("G" + std::to_string(i), lesson(1e5 / perMol, 0.5 + 0.01 * double(i),
                                                           c.units[i], "630 nm", int(i), cs)));
    }
    const auto r = classresults::classResult(files, std::nullopt);
    EXPECT_EQ(r.rows.frame.unit, c.classUnit);
    const std::string classUnit = c.classUnit;
    // This is the same factor for the class unit, used to bring the row's converted values back to
    // base-unit terms.
    const double perMol = classUnit == "mmol/L" || classUnit == "mg/L" ? 1e3 : 1.0;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const auto& row = r.rows.rows[i];
      EXPECT_EQ(row.status, c.statuses[i]) << c.classUnit << " " << i;
      EXPECT_EQ(row.unit, c.units[i]);
      if (!row.counted()) continue;
      // Converted to the class unit, every counted row gives k within 2 % of 1e5 per base unit.
      // The allowance covers each group's added noise.
      EXPECT_NEAR(row.result->k * perMol, 1e5, 1e5 * 0.02) << c.classUnit << " " << i;
      EXPECT_NEAR(row.x()->concentration / perMol, (0.5 + 0.01 * double(i)) / 1e5, 1e-7);
      ASSERT_TRUE(row.x()->u);
      EXPECT_LT(*row.x()->u / perMol, 1e-7);
      // A row carries a "converti de" remark exactly when its own unit differs from the class
      // unit.
      EXPECT_EQ(row.remarkText().find("converti de") != std::string::npos,
                c.units[i] != c.classUnit);
    }
  }
  // unitFactor(from, to) is the multiplier from the first unit to the second, for example a value
  // in mmol/L times 1e-3 gives mol/L. Units of different kinds, or an unknown unit such as "L",
  // give no factor.
  EXPECT_DOUBLE_EQ(*classresults::unitFactor("mmol/L", "mol/L"), 1e-3);
  EXPECT_DOUBLE_EQ(*classresults::unitFactor("g/L", "mg/L"), 1e3);
  EXPECT_FALSE(classresults::unitFactor("g/L", "mol/L"));
  EXPECT_FALSE(classresults::unitFactor("L", "mol/L"));
}

// An empty wavelength does not exclude the row. It is counted with a remark, and the class
// wavelength is still 630 nm from the other two.
TEST(ClassRows, AWorkbookWithoutItsWavelengthIsCountedWithARemark) {
  const auto r = classresults::classResult(
      {file("ancien", lesson(1e5, 0.5, "mol/L", "")), file("G2", lesson(1e5, 0.52)),
       file("G3", lesson(1e5, 0.48, "mol/L", "630 nm", 1))},
      std::nullopt);
  EXPECT_EQ(r.rows.frame.wavelength, "630 nm");
  EXPECT_TRUE(r.rows.rows[0].counted());
  EXPECT_EQ(r.rows.rows[0].remarkText(), "longueur d'onde non enregistrée");
  EXPECT_EQ(r.cx.n, 3u);
}

// The reference of 5.3e-3 mmol/L becomes 5.3e-6 in the class unit, mol/L. G3 reads 0.9, which
// gives 9e-6, far from the others.
TEST(ClassResult, ALeftOutRowLeavesTheStatisticsAndTheReferenceComparesEachGroupAndTheMean) {
  std::vector<GroupFile> files = {
      file("G1", lesson(1e5, 0.530, "mol/L", "630 nm", 2)),
      file("G2", lesson(1e5, 0.534, "mol/L", "630 nm", 3)),
      file("G3", lesson(1e5, 0.900, "mol/L", "630 nm", 1)),
  };
  const classresults::Reference ref{5.3e-3, "mmol/L"};
  const auto all = classresults::classResult(files, ref);
  EXPECT_EQ(all.cx.n, 3u);
  ASSERT_TRUE(all.reference);
  EXPECT_DOUBLE_EQ(*all.reference, 5.3e-6);
  // Leaving G3 out changes its status to LeftOut and removes it from the statistics. Its fit and
  // its z are kept.
  files[2].included = false;
  const auto two = classresults::classResult(files, ref);
  EXPECT_EQ(two.cx.n, 2u);
  EXPECT_EQ(two.rows.rows[2].status, RowStatus::LeftOut);
  const auto expected = classresults::statistics(
      {two.rows.rows[0].x()->concentration, two.rows.rows[1].x()->concentration});
  EXPECT_DOUBLE_EQ(two.cx.mean, expected.mean);
  EXPECT_DOUBLE_EQ(*two.cx.u, *expected.u);
  ASSERT_TRUE(two.zMean);
  // zMean divides by the class's standard uncertainty u, not by the expanded U.
  EXPECT_NEAR(*two.zMean, std::fabs(two.cx.mean - 5.3e-6) / *two.cx.u, 1e-9);
  for (const auto& row : two.rows.rows) {
    // A left-out group is still compared: the teacher sees why it was left out.
    ASSERT_TRUE(row.z) << row.group;
    // Each row's z uses that row's own standard uncertainty of C_X.
    EXPECT_NEAR(*row.z, std::fabs(row.x()->concentration - 5.3e-6) / *row.x()->u, 1e-9);
  }
  EXPECT_FALSE(classresults::compatible(*two.rows.rows[2].z));
  // A reference in another kind of unit compares nothing.
  const auto mass = classresults::classResult(files, classresults::Reference{1.0, "g/L"});
  EXPECT_FALSE(mass.reference);
  EXPECT_FALSE(mass.zMean);
  EXPECT_FALSE(mass.rows.rows[0].z);
}

// With one standard, the fit gives C_X but no uncertainty, so that row has no z and its remark
// says why. It still counts toward the mean. zMean exists because the class u comes from the
// spread of the two groups.
TEST(ClassResult, ASingleStandardGivesAMeanButNoZAndTheRowSaysWhy) {
  const auto r =
      classresults::classResult({file("G1", lesson(1e5, 0.5, "mol/L", "630 nm", 0, {4e-6})),
                                 file("G2", lesson(1e5, 0.52, "mol/L", "630 nm", 1))},
                                classresults::Reference{5e-6, "mol/L"});
  const auto& one = r.rows.rows[0];
  ASSERT_TRUE(one.counted());
  EXPECT_FALSE(one.x()->u);
  EXPECT_FALSE(one.z);
  EXPECT_NE(one.remarkText().find("z non calculé : pas d'incertitude avec un seul étalon"),
            std::string::npos);
  EXPECT_TRUE(r.rows.rows[1].z);
  EXPECT_EQ(r.cx.n, 2u);
  EXPECT_TRUE(r.zMean);
}

// Files are read from disk. A real .xlsx with no sheet of the program is marked not ours. Plain
// text named .xlsx is taken as ours but unreadable, with a reason. A missing path is unreadable
// with its own remark. The fixture path is relative to the test's working directory.
TEST(ClassRows, FilesAreReadAsOutsideInputAndSortedIntoOursNotOursAndUnreadable) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string foreign = dir.filePath("tableur.xlsx").toStdString();
  lxw_workbook* wb = workbook_new(foreign.c_str());
  worksheet_write_number(workbook_add_worksheet(wb, "Feuil1"), 0, 0, 5.3, nullptr);
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
  const std::string text = dir.filePath("notes.xlsx").toStdString();
  std::ofstream(text) << "pas un classeur";

  const GroupFile ours = classresults::readGroupFile("tests/export/fixtures/lecon.xlsx");
  EXPECT_TRUE(ours.lesson);
  EXPECT_EQ(ours.group, "lecon");
  const GroupFile other = classresults::readGroupFile(foreign);
  EXPECT_FALSE(other.lesson);
  EXPECT_FALSE(other.ours);
  const GroupFile broken = classresults::readGroupFile(text);
  EXPECT_FALSE(broken.lesson);
  EXPECT_TRUE(broken.ours);
  EXPECT_FALSE(broken.reason.empty());
  const GroupFile missing = classresults::readGroupFile(dir.filePath("absent.xlsx").toStdString());
  EXPECT_FALSE(missing.lesson);

  const auto r = classresults::classResult({ours, other, broken, missing}, std::nullopt);
  EXPECT_TRUE(r.rows.rows[0].counted());
  EXPECT_EQ(r.rows.rows[1].status, RowStatus::NotOcrelis);
  EXPECT_EQ(r.rows.rows[2].status, RowStatus::Unreadable);
  EXPECT_EQ(r.rows.rows[3].remarkText(), "illisible : le fichier n'existe pas");
  // The group name is the file name without its folder and extension. Spaces inside it are kept.
  EXPECT_EQ(classresults::groupNameOf("/home/prof/TP groupe 3.xlsx"), "TP groupe 3");
}

// The clipboard text has a header line, one line per group (three here), then seven class lines:
// n, mean, s, u, 2u, the reference and zMean. That makes 11 lines in all.
TEST(ClassClipboard, OneLineAGroupWithDecimalCommasThenTheClassLines) {
  GroupFile notOurs;
  notOurs.group = "tab\tleur 1.2";
  notOurs.ours = false;
  std::vector<GroupFile> files = {file("G1", lesson(1e5, 0.5, "mol/L", "630 nm", 2)),
                                  file("G2", lesson(1e5, 0.52, "mol/L", "630 nm", 1)), notOurs};
  const auto r = classresults::classResult(files, classresults::Reference{5.1e-6, "mol/L"});
  const std::string text = classresults::classClipboardText(r);
  std::vector<std::string> lines;
  for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  ASSERT_EQ(lines.size(), 1u + 3u + 7u);
  EXPECT_EQ(lines[0],
            "groupe\tcompté\tlongueur d'onde\tunité\tétalons\tk (L/mol)\tU(k)\tR²\tC_X (mol/L)\t"
            "U(C_X)\tz\tEn\tremarque");
  // Every table line has 13 fields, so 12 tabs. The loop stops at the first class line, which
  // starts with "n\t".
  for (const std::string& line : lines) {
    if (line.rfind("n\t", 0) == 0) break;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 12) << line;
  }
  // The tab inside the group's name becomes a space, so the columns stay aligned. The not-ours row
  // shows "non", 0 standards, empty numeric fields and its remark.
  EXPECT_EQ(lines[3], "tab leur 1.2\tnon\t\t\t0\t\t\t\t\t\t\t\tce n'est pas un classeur d'Ocrelis");
  // Each number reads back, with its comma, as the value computed.
  const auto fieldOf = [](const std::string& line, int index) {
    std::size_t at = 0;
    for (int i = 0; i < index; ++i) at = line.find('\t', at) + 1;
    std::string f = line.substr(at, line.find('\t', at) - at);
    EXPECT_EQ(f.find('.'), std::string::npos) << f;
    std::replace(f.begin(), f.end(), ',', '.');
    return std::stod(f);
  };
  const auto& g1 = r.rows.rows[0];
  // The first 21 characters are "G1", "oui", "630 nm", "mol/L" and 5 standards, separated by tabs:
  // 3 + 4 + 7 + 6 + 1 = 21.
  EXPECT_EQ(lines[1].substr(0, 21), "G1\toui\t630 nm\tmol/L\t5");
  EXPECT_DOUBLE_EQ(fieldOf(lines[1], 5), g1.result->k);
  EXPECT_DOUBLE_EQ(fieldOf(lines[1], 6), *g1.result->expandedK());
  EXPECT_DOUBLE_EQ(fieldOf(lines[1], 8), g1.x()->concentration);
  EXPECT_DOUBLE_EQ(fieldOf(lines[1], 9), *g1.x()->expanded());
  EXPECT_DOUBLE_EQ(fieldOf(lines[1], 10), *g1.z);
  EXPECT_EQ(lines[4], "n\t2");
  EXPECT_DOUBLE_EQ(fieldOf(lines[5], 1), r.cx.mean);
  EXPECT_DOUBLE_EQ(fieldOf(lines[6], 1), *r.cx.s);
  EXPECT_DOUBLE_EQ(fieldOf(lines[7], 1), *r.cx.u);
  EXPECT_DOUBLE_EQ(fieldOf(lines[8], 1), 2.0 * *r.cx.u);
  EXPECT_DOUBLE_EQ(fieldOf(lines[9], 1), 5.1e-6);
  EXPECT_DOUBLE_EQ(fieldOf(lines[10], 1), *r.zMean);
  // Without a reference no z line.
  EXPECT_EQ(classresults::classClipboardText(classresults::classResult(files, std::nullopt))
                .find("\nz\t"),
            std::string::npos);
}

// The class workbook read back with the reader's own import: what a spreadsheet finds.
TEST_P(ClassInLocale, TheClassWorkbookReadsBackWithTheTableAsNumbersTheBlocksAndTheChart) {
  // Four rows: two counted, one not ours, and G4 left out. The reference is given in mmol/L so
  // that it has to be converted. The workbook is written, then opened with the same package check
  // and cell import the program uses for its own files.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  GroupFile notOurs;
  notOurs.group = "tableur";
  notOurs.ours = false;
  std::vector<GroupFile> files = {file("G1", lesson(1e5, 0.5, "mol/L", "630 nm", 2)),
                                  file("G2", lesson(1e5, 0.52, "mol/L", "630 nm", 1)), notOurs,
                                  file("G4", lesson(1e5, 0.55, "mol/L", "630 nm", 3))};
  files[3].included = false;
  const auto r = classresults::classResult(files, classresults::Reference{5.1e-3, "mmol/L"});
  const std::string path = dir.filePath("classe.xlsx").toStdString();
  ASSERT_TRUE(classresults::writeClassWorkbook(r, path).ok);

  const auto package = export_::checkPackage(fileBytes(path));
  ASSERT_TRUE(package.format) << package.reason;
  const auto read =
      export_::importCells(package.package, *package.format, {classresults::kClassSheetName});
  ASSERT_TRUE(read.cells) << read.reason;
  const export_::SheetCells& sheet = *read.cells->sheet(classresults::kClassSheetName);
  // A cell that is missing or not a number fails the check and returns NaN, which makes the
  // comparison that follows fail too.
  const auto number = [&](int row, int col) {
    const export_::Cell* c = sheet.at(row, col);
    EXPECT_TRUE(c && c->kind == export_::Cell::Kind::Number) << export_::cellName(row, col);
    return c ? c->number : std::nan("");
  };
  const auto text = [&](int row, int col) {
    const export_::Cell* c = sheet.at(row, col);
    return c && c->kind == export_::Cell::Kind::Text ? c->text : std::string();
  };
  // A number cell keeps 16 significant digits.
  const auto same = [](double written, double value) {
    // The relative tolerance of 1e-15 accepts only the last-digit rounding of a 16-digit number
    // cell.
    return std::fabs(written - value) <= 1e-15 * std::fabs(value);
  };
  // Table rows follow the header in file order. The unit line sits just above the C_X heading, in
  // column 8.
  const int h = classresults::kClassHeaderRow;
  EXPECT_EQ(text(h, 0), "Groupe");
  EXPECT_EQ(text(h, 8), "C_X");
  EXPECT_EQ(text(h - 1, 8), "mol/L");
  for (int i : {0, 1}) {
    const auto& row = r.rows.rows[static_cast<std::size_t>(i)];
    EXPECT_EQ(text(h + 1 + i, 0), row.group);
    EXPECT_EQ(text(h + 1 + i, 1), "oui");
    EXPECT_EQ(number(h + 1 + i, 4), 5.0);
    EXPECT_TRUE(same(number(h + 1 + i, 5), row.result->k));
    EXPECT_TRUE(same(number(h + 1 + i, 6), *row.result->expandedK()));
    EXPECT_TRUE(same(number(h + 1 + i, 8), row.x()->concentration));
    EXPECT_TRUE(same(number(h + 1 + i, 9), *row.x()->expanded()));
    EXPECT_TRUE(same(number(h + 1 + i, 10), *row.z));
  }
  // The not-ours row has its remark in column 12 and no C_X cell at all, rather than an empty
  // number.
  EXPECT_EQ(text(h + 3, 12), "ce n'est pas un classeur d'Ocrelis");
  EXPECT_EQ(sheet.at(h + 3, 8), nullptr);
  EXPECT_EQ(text(h + 4, 1), "non");
  // classBlockRow(4) places the class block after four table rows. From it: +1 is n, +2 to +5 are
  // mean, s, u and U, +6 is the result text, and +10 to +12 are the reference, zMean and its
  // verdict.
  const int b = classresults::classBlockRow(4);
  EXPECT_EQ(number(b + 1, 1), 2.0);
  EXPECT_TRUE(same(number(b + 2, 1), r.cx.mean));
  EXPECT_TRUE(same(number(b + 3, 1), *r.cx.s));
  EXPECT_TRUE(same(number(b + 4, 1), *r.cx.u));
  EXPECT_TRUE(same(number(b + 5, 1), *r.cx.expanded()));
  EXPECT_EQ(text(b + 6, 1), classresults::classResultText("C_X", r.cx, "mol/L"));
  EXPECT_EQ(number(b + 10, 1), 5.1e-6);
  EXPECT_TRUE(same(number(b + 11, 1), *r.zMean));
  EXPECT_EQ(text(b + 12, 1), classresults::compatible(*r.zMean) ? "compatible" : "non compatible");

  // The chart: the points, one bar per counted group, the mean, its band and the reference,
  // each bar over its own two cells.
  const Package zip(path);
  ASSERT_TRUE(zip.opened);
  // No decimal comma inside the file, whatever the desktop's locale.
  for (const std::string& n : zip.numberTexts()) EXPECT_TRUE(Package::readsAsANumber(n)) << n;
  const std::string& chart = zip.entries.at("xl/charts/chart1.xml");
  std::size_t series = 0;
  for (std::size_t at = 0; (at = chart.find("<c:ser>", at)) != std::string::npos; ++at) ++series;
  // Seven series: the points, one bar for each of the two counted groups, and four for the mean,
  // its band and the reference.
  EXPECT_EQ(series, 1u + 2u + 4u);
  // The cell ranges show each bar drawn over its own pair of cells.
  EXPECT_NE(chart.find("$O$5:$O$6"), std::string::npos);
  EXPECT_NE(chart.find("$P$5:$P$6"), std::string::npos);
  // A failed write leaves no file and says so.
  EXPECT_FALSE(
      classresults::writeClassWorkbook(r, dir.filePath("absent/classe.xlsx").toStdString()).ok);
  // Writing into a folder that does not exist fails, and no partial file is left at that path.
  EXPECT_FALSE(std::filesystem::exists(dir.filePath("absent/classe.xlsx").toStdString()));
}

// Each TEST_P above runs once for every locale in kTestLocales, named by localeName.
INSTANTIATE_TEST_SUITE_P(Locales, ClassInLocale, testing::ValuesIn(kTestLocales), localeName);

// Four readers at once on real workbooks, whatever the machine's cores: the import library
// beneath them is not safe to call from two threads, which crashed the class window.
TEST(GroupFileReader, FourThreadsReadTwoThousandWorkbooksWithoutACrash) {
  // Eight different workbooks, each with five standards, are written first. The 2000 reads cycle
  // through them with i % 8, so every read has a known expected content.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::vector<std::string> paths;
  for (int g = 0; g < 8; ++g) {
    const std::string path = dir.filePath(QStringLiteral("g%1.xlsx").arg(g)).toStdString();
    const auto written = export_::writeWorkbook(
        export_::workbookFromLesson(lesson(1e5 + 1e3 * g, 0.5, "mol/L", "630 nm", g)), path);
    ASSERT_TRUE(written.ok) << written.reason;
    paths.push_back(path);
  }
#if defined(__SANITIZE_THREAD__)
  // The race is at the library's first use; the thread sanitizer runs each read twenty times
  // slower and the other timed tests of its stage share the machine.
  constexpr int kFiles = 200;
#else
  constexpr int kFiles = 2000;
#endif
  constexpr int kThreads = 4;
  // `done` counts hand-overs. `read` counts only those whose lesson came back with all five
  // standards. `started` is the barrier count for the threads' first reads.
  std::atomic<int> done{0};
  std::atomic<int> read{0};
  std::atomic<int> started{0};
  {
    classresults::GroupFileReader reader(
        [&](std::size_t, GroupFile f) {
          // A crash or a failed import both show up here as a shortfall against kFiles.
          if (f.lesson && f.lesson->liste_absorbances.size() == 5) ++read;
          ++done;
        },
        [&](const std::string& path) {
          // Every thread's first file read at the same moment: the library's first use, which
          // crashed a class window opened with a dozen files, happens on all four at once.
          thread_local bool first = true;
          // Each worker thread increments `started` once, on its first file, and spins until all
          // kThreads have arrived. Their first reads, and so the library's first use, then start
          // together.
          if (first) {
            first = false;
            ++started;
            while (started < kThreads) std::this_thread::yield();
          }
          return classresults::readGroupFile(path);
        },
        kThreads);
    for (int i = 0; i < kFiles; ++i) reader.add(paths[static_cast<std::size_t>(i) % paths.size()]);
    // The 240 s limit leaves room for the slow sanitizer stage. The reader is destroyed at the end
    // of the block, before `read` is checked.
    ASSERT_TRUE(waitUntil([&] { return done == kFiles; }, std::chrono::seconds(240)));
  }
  EXPECT_EQ(read, kFiles);
}

// add returns each file's position, counting from 0. The read function names the group after the
// file, so the callback can check that the position it receives matches the file.
TEST(GroupFileReader, SeveralThreadsHandEveryFileOverOnceWithItsPosition) {
  std::mutex mutex;
  std::vector<int> seen(40, 0);
  std::atomic<int> done{0};
  {
    classresults::GroupFileReader reader(
        [&](std::size_t position, GroupFile f) {
          std::lock_guard lock(mutex);
          EXPECT_EQ(f.group, std::to_string(position));
          ++seen.at(position);
          ++done;
        },
        [](const std::string& path) {
          GroupFile f;
          f.group = classresults::groupNameOf(path);
          return f;
        },
        3);
    for (int i = 0; i < 40; ++i)
      EXPECT_EQ(reader.add("/c/" + std::to_string(i) + ".xlsx"), std::size_t(i));
    // A file counts as waiting until its hand-over has returned, so the count may lag `done`.
    ASSERT_TRUE(waitUntil([&] { return done == 40 && reader.waiting() == 0; }));
  }
  // Each of the 40 positions was handed over exactly once: none lost and none repeated.
  EXPECT_EQ(seen, std::vector<int>(40, 1));
}

// There is one worker thread. The read function checks it never runs on the test's thread. The
// third path blocks until `release` is set.
TEST(GroupFileReader, ReadsOffTheCallersThreadInTheOrderAddedAndStopsWhenDestroyed) {
  std::mutex mutex;
  std::vector<std::pair<std::size_t, std::string>> got;
  std::atomic<int> reads{0};
  std::atomic<bool> release{false};
  const auto caller = std::this_thread::get_id();
  std::thread releaser;
  {
    classresults::GroupFileReader reader(
        [&](std::size_t position, GroupFile f) {
          std::lock_guard lock(mutex);
          got.emplace_back(position, f.group);
        },
        [&](const std::string& path) {
          EXPECT_NE(std::this_thread::get_id(), caller);
          ++reads;
          // The third file hangs like a file on a stalled share until the reader goes.
          if (path == "/c/3.xlsx") {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          GroupFile f;
          f.group = classresults::groupNameOf(path);
          return f;
        },
        1);
    for (const char* p : {"/c/1.xlsx", "/c/2.xlsx", "/c/3.xlsx", "/c/4.xlsx"}) reader.add(p);
    // After the third read has begun, the two earlier files have been handed over.
    ASSERT_TRUE(waitUntil([&] { return reads == 3; }));
    // Two files are still waiting: the third, being read, and the fourth, not yet started.
    EXPECT_EQ(reader.waiting(), 2u);
    // `release` is set 20 ms later, from another thread, while the reader goes out of scope with
    // the third read still blocked.
    releaser = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      release = true;
    });
  }
  // The releaser is joined only after the reader's scope has closed.
  releaser.join();
  // Destroyed while the third was read: nothing after it is read or handed over.
  EXPECT_EQ(reads, 3);
  // Only the first two files are handed over. The third's result and the fourth file are dropped
  // once the reader is destroyed.
  const std::vector<std::pair<std::size_t, std::string>> expected = {{0, "1"}, {1, "2"}};
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace ocrelis::test
