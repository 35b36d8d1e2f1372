#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>

#include "core/Lesson.h"
#include "export/Package.h"
#include "export/core/WorkbookFromState.h"
#include "export/core/WorkbookLayout.h"
#include "export/core/WorkbookWriter.h"

namespace ocrelis::export_ {
namespace {

using core::Absorbance;
using test::Package;

std::vector<Absorbance> measured(std::initializer_list<double> values) {
  std::vector<Absorbance> out;
  for (double v : values) out.push_back(Absorbance::measured(v));
  return out;
}

std::vector<double> minutesOf(const std::vector<int>& seconds) {
  std::vector<double> out;
  for (int t : seconds) out.push_back(t / 60.0);
  return out;
}

// The worked example of a lesson: five standards from 1 to 8 µmol/L and an unknown at 0.524.
void fillLesson(core::Lesson& s) {
  s.longueur_onde_selection = "630 nm";
  s.liste_concentrations = {1e-6, 2e-6, 4e-6, 6e-6, 8e-6};
  s.liste_absorbances = measured({0.100, 0.199, 0.397, 0.592, 0.785});
  s.unite = "mol/L";
  s.valeur_abs_cuveX = Absorbance::measured(0.524);
  s.liste_valeur_abs_cuveX = {s.valeur_abs_cuveX};
  s.liste_valeur_concentration_cuveX = {0.524 / 98495.86776859504};
}

// A first-order fading read every 10 s for 10 min.
void addFirstOrderRun(core::Lesson& s) {
  for (int i = 0; i <= 60; ++i) {
    s.liste_temps.push_back(10 * i);
    const double a = std::round(1200.0 * std::exp(-0.12 * 10.0 * i / 60.0)) / 1000.0;
    s.liste_absorbance_cinetique.push_back(Absorbance::measured(a));
  }
}

// The column of the cell where a chart's lower-right corner lies, from its drawing.
int chartEndColumn(const Package& p, int drawing) {
  const auto to = p.all("xl/drawings/drawing" + std::to_string(drawing) + ".xml",
                        "<xdr:to><xdr:col>([0-9]+)</xdr:col>");
  return to.empty() ? -1 : std::stoi(to.back());
}

class WorkbookResults : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
  Package write(const core::Lesson& state) {
    const auto path = std::filesystem::path(m_dir.path().toStdString()) / "classeur.xlsx";
    WorkbookContent content = workbookFromState(state);
    content.logoPath.clear();
    const WriteResult r = writeWorkbook(content, path);
    EXPECT_TRUE(r.ok) << r.reason;
    return Package(path);
  }
  QTemporaryDir m_dir;
};

TEST_F(WorkbookResults, TheLawSheetCarriesKRSquaredAndXWithTheirUncertaintiesBesideTheChart) {
  core::Lesson s;
  fillLesson(s);
  const Package p = write(s);
  struct Row {
    const char* label;
    const char* value;
    const char* format;
    const char* unit;
  };
  const auto r = calibration::calibrationResult(s.liste_concentrations, s.liste_absorbances, 0.524);
  ASSERT_TRUE(r);
  const std::string k = Package::number(r->k);
  const std::string uk = Package::number(*r->expandedK());
  const std::string sk = Package::number(*r->uK);
  const std::string r2 = Package::number(*r->r2);
  const std::string cx = Package::number(r->x->concentration);
  const std::string ucx = Package::number(*r->x->expanded());
  const std::string scx = Package::number(*r->x->uncertainty);
  const Row rows[] = {
      {"k", k.c_str(), "0.000E+00", "L/mol"},      {"U(k)", uk.c_str(), "0.0E+00", "L/mol"},
      {"u(k)", sk.c_str(), "0.0E+00", "L/mol"},    {"R²", r2.c_str(), "0.00000", ""},
      {"C_X", cx.c_str(), "0.000E+00", "mol/L"},   {"U(C_X)", ucx.c_str(), "0.0E+00", "mol/L"},
      {"u(C_X)", scx.c_str(), "0.0E+00", "mol/L"}, {"Gamme", "dans la gamme", "General", ""},
  };
  for (int i = 0; i < 8; ++i) {
    const std::string row = std::to_string(10 + i);
    EXPECT_EQ(p.cell(1, "M" + row), rows[i].label) << row;
    EXPECT_EQ(p.cellStyle(1, "M" + row), p.cellStyle(1, "B7")) << row;  // the sheet's header
    EXPECT_EQ(p.cell(1, "N" + row), rows[i].value) << row;
    EXPECT_EQ(p.numberFormat(1, "N" + row), rows[i].format) << row;
    EXPECT_EQ(p.cell(1, "O" + row), rows[i].unit) << row;
  }
  // U says what it is, once for k and once for C_X, and the block gives Student's t.
  EXPECT_EQ(p.cell(1, "P11"), "U = 2.78u, 4 ddl");
  EXPECT_EQ(p.cell(1, "P15"), "U = 2.78u, 4 ddl");
  EXPECT_EQ(p.cell(1, "P12"), "<none>");
  EXPECT_NEAR(std::stod(p.cell(1, "N11")), r->coverage.factor * std::stod(p.cell(1, "N12")),
              1e-9 * std::stod(p.cell(1, "N11")));
  EXPECT_EQ(p.cell(1, "M18"), "t (95 %)");
  EXPECT_EQ(p.cell(1, "N18"), Package::number(r->coverage.factor));
  EXPECT_EQ(p.cell(1, "P18"), "4 ddl");
  // The worked example has no remark.
  EXPECT_EQ(p.cell(1, "M19"), "<none>");
  // The text runs over the value and unit cells; the values get a column wide enough.
  const std::string& sheet = p["xl/worksheets/sheet1.xml"];
  EXPECT_NE(sheet.find("<mergeCell ref=\"N17:O17\"/>"), std::string::npos);
  EXPECT_NE(sheet.find("<col min=\"14\" max=\"14\" width=\"12.7109375\" customWidth=\"1\"/>"),
            std::string::npos);
  EXPECT_NEAR(std::stod(p.cell(1, "N13")), 0.999978492243469, 1e-15);
  // The chart ends in column K; the block starts at M, below the X column of K6:K8.
  EXPECT_EQ(chartEndColumn(p, 1), 10);
  EXPECT_EQ(p.cell(1, "K6"), "X");
  EXPECT_EQ(p.cell(1, "M9"), "<none>");
}

TEST_F(WorkbookResults, TheLawBlockFollowsWhatTheResultHoldsAndWritesTheBoxsRemarks) {
  struct Case {
    const char* name;
    std::vector<double> c;
    std::vector<Absorbance> a;
    double ax;
    std::vector<std::pair<const char*, std::string>> cells;
  };
  const Case cases[] = {
      {"one standard, no X",
       {2.0},
       measured({0.5}),
       core::kNoValue,
       {{"M10", "k"},
        {"N10", "0.25"},
        {"M11", "U(k)"},
        {"N11", "non calculable"},
        {"M12", "u(k)"},
        {"N12", "non calculable"},
        {"M13", "R²"},
        {"N13", "non calculable"},
        {"M14", "<none>"},
        {"M17", "<none>"},
        {"M18", "<none>"},
        {"M19", "Remarque"},
        {"N19", calibration::kOneStandardRemark},
        {"M20", "<none>"}}},
      {"one standard with X outside",
       {2.0},
       measured({0.5}),
       0.75,
       {{"M14", "C_X"},
        {"N14", "3"},
        {"M15", "U(C_X)"},
        {"N15", "non calculable"},
        {"M16", "u(C_X)"},
        {"N16", "non calculable"},
        {"M17", "Gamme"},
        {"N17", "hors gamme (extrapolé)"},
        {"M19", "Remarque"},
        {"N19", calibration::kOneStandardRemark},
        {"M20", "Remarque"},
        {"N20", calibration::kExtrapolatedRemark},
        {"M21", "<none>"}}},
      {"standards on A = 0.05 + 0.1·C",
       {1.0, 2.0, 3.0, 4.0, 5.0},
       measured({0.15, 0.25, 0.35, 0.45, 0.55}),
       0.3,
       {{"M17", "Gamme"},
        {"M18", "t (95 %)"},
        {"M19", "Remarque"},
        {"N19", calibration::kInterceptRemark},
        {"M20", "<none>"}}},
      {"three standards at one concentration",
       {2.0, 2.0, 2.0},
       measured({0.5, 0.51, 0.49}),
       core::kNoValue,
       {{"M11", "U(k)"},
        {"N11", "non calculable"},
        {"M14", "<none>"},
        {"M18", "<none>"},
        {"M19", "Remarque"},
        {"N19", calibration::kSameConcentrationRemark}}},
      {"undefined slope",
       {0.0, 0.0},
       measured({0.1, 0.2}),
       0.3,
       {{"M10", "<none>"}, {"M19", "<none>"}}},
      {"zero slope",
       {1.0, 2.0},
       {Absorbance::zeroed(), Absorbance::zeroed()},
       0.3,
       {{"M10", "<none>"}, {"N10", "<none>"}}},
  };
  for (const Case& c : cases) {
    core::Lesson s;
    s.liste_concentrations = c.c;
    s.liste_absorbances = c.a;
    s.valeur_abs_cuveX = Absorbance::measured(c.ax);
    const Package p = write(s);
    for (const auto& [ref, text] : c.cells) EXPECT_EQ(p.cell(1, ref), text) << c.name << " " << ref;
    // Every remark of the box is in the block, in the box's order.
    const bool x = c.ax > core::kNoValue;
    if (const auto r =
            calibration::calibrationResult(c.c, c.a, x ? std::optional(c.ax) : std::nullopt)) {
      const auto remarks = r->remarks();
      for (std::size_t i = 0; i < remarks.size(); ++i)
        EXPECT_EQ(p.cell(1, "N" + std::to_string(19 + i)), remarks[i]) << c.name;
    }
    // The law sheet's table cells stay as they were.
    EXPECT_EQ(p.cell(1, "B6"), "Cuve") << c.name;
    EXPECT_EQ(p.cell(1, "J7"), "0") << c.name;
  }
}

TEST_F(WorkbookResults, ThreeXColumnsAndTheBlockDoNotMeet) {
  core::Lesson s;
  fillLesson(s);
  s.liste_valeur_abs_cuveX.assign(3, s.valeur_abs_cuveX);
  s.liste_valeur_concentration_cuveX.assign(3, s.liste_valeur_concentration_cuveX.front());
  const Package p = write(s);
  EXPECT_EQ(p.cell(1, "M6"), "X3");
  EXPECT_EQ(p.cell(1, "M8"), Package::number(0.524));
  EXPECT_EQ(p.cell(1, "M10"), "k");
}

TEST_F(WorkbookResults,
       TheKineticsSheetCarriesTheOrderKWithItsUncertaintyAndBothHalfReactionTimes) {
  core::Lesson s;
  s.longueur_onde_selection = "630 nm";
  addFirstOrderRun(s);
  const Package p = write(s);
  const auto m = kinetics::kineticsModel(minutesOf(s.liste_temps), s.liste_absorbance_cinetique);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->order, 1);
  ASSERT_TRUE(m->halfLifeFit && m->halfLifePoints && m->uK);
  struct Row {
    const char* label;
    std::string value;
    const char* format;
    const char* unit;
  };
  const Row rows[] = {
      {"Ordre", "1", "0", ""},
      {"k", Package::number(m->k), "0.00000E+00", "min⁻¹"},
      {"U(k)", Package::number(*m->expandedK()), "0.0E+00", "min⁻¹"},
      {"u(k)", Package::number(*m->uK), "0.0E+00", "min⁻¹"},
      {"t½ (modèle)", Package::number(*m->halfLifeFit), "0.00", "min"},
      {"t½ (points)", Package::number(*m->halfLifePoints), "0.00", "min"},
      {"Écartées", "0", "0", "lectures"},
  };
  for (int i = 0; i < 7; ++i) {
    const std::string row = std::to_string(6 + i);
    EXPECT_EQ(p.cell(1, "P" + row), rows[i].label) << row;
    EXPECT_EQ(p.cellStyle(1, "P" + row), p.cellStyle(1, "B6")) << row;
    EXPECT_EQ(p.cell(1, "Q" + row), rows[i].value) << row;
    EXPECT_EQ(p.numberFormat(1, "Q" + row), rows[i].format) << row;
    EXPECT_EQ(p.cell(1, "R" + row), rows[i].unit) << row;
  }
  EXPECT_EQ(p.cell(1, "S8"), core::coverageText(m->coverage));
  EXPECT_NEAR(std::stod(p.cell(1, "Q10")), std::log(2.0) / 0.12, 0.05);
  EXPECT_EQ(p.cell(1, "S10"), "depuis la première lecture");
  // The three straight lines' R², as the box writes them, then Student's t.
  for (int order = 0; order < 3; ++order) {
    const std::string row = std::to_string(13 + order);
    EXPECT_EQ(p.cell(1, "P" + row), "R²") << row;
    EXPECT_EQ(p.cell(1, "Q" + row), Package::number(m->r2[static_cast<std::size_t>(order)])) << row;
    EXPECT_EQ(p.cell(1, "S" + row), kinetics::lineName(*m, order)) << row;
  }
  EXPECT_EQ(p.cell(1, "P16"), "<none>");  // no A∞ kept
  EXPECT_EQ(p.cell(1, "P19"), "t (95 %)");
  // A clear run has no remark.
  EXPECT_EQ(p.cell(1, "P20"), "<none>");
  // The chart ends in column N; the block starts at P.
  EXPECT_EQ(chartEndColumn(p, 1), 13);
  EXPECT_EQ(p.cell(1, "B7"), "0");
  EXPECT_EQ(p.cell(1, "C6"), "Absorbance");
}

TEST_F(WorkbookResults, TheKineticsBlockCountsTheReadingsLeftOutAndWritesTheBoxsRemarks) {
  // Two minutes of a slow first-order fading, then readings at zero, under the noise floor:
  // t½ extrapolated.
  core::Lesson s;
  for (int i = 0; i <= 14; ++i) {
    s.liste_temps.push_back(10 * i);
    const double a = i < 12 ? std::round(1000.0 * std::exp(-0.05 * i / 6.0)) / 1000.0 : 0.0;
    s.liste_absorbance_cinetique.push_back(i == 13 ? Absorbance::zeroed()
                                                   : Absorbance::measured(a));
  }
  const Package p = write(s);
  const auto m = kinetics::kineticsModel(minutesOf(s.liste_temps), s.liste_absorbance_cinetique);
  ASSERT_TRUE(m);
  EXPECT_EQ(p.cell(1, "Q10"), Package::number(*m->halfLifeFit));
  EXPECT_EQ(p.cell(1, "S10"), "depuis la première lecture, extrapolé");
  EXPECT_EQ(p.cell(1, "Q11"), "non atteint");
  EXPECT_EQ(p.cell(1, "Q12"), "3");
  EXPECT_EQ(p.cell(1, "S12"), "sous A = " + core::fixedDecimals(m->noiseFloor, 3));
  const auto remarks = m->remarks();
  ASSERT_FALSE(remarks.empty());
  EXPECT_EQ(remarks.back(), kinetics::kExtrapolatedHalfLifeRemark);
  for (std::size_t i = 0; i < remarks.size(); ++i) {
    const std::string row = std::to_string(20 + i);
    EXPECT_EQ(p.cell(1, "P" + row), "Remarque") << row;
    EXPECT_EQ(p.cell(1, "Q" + row), remarks[i]) << row;
  }
  EXPECT_EQ(p.cell(1, "P" + std::to_string(20 + remarks.size())), "<none>");
}

// The cells of a chart's anchor, from its drawing: first column, first row, last column, last
// row.
std::array<int, 4> chartCells(const Package& p) {
  const std::string drawing = "xl/drawings/drawing1.xml";
  const auto at = [&](const char* end, const char* what) {
    const auto found = p.all(drawing, std::string("<xdr:") + end + "><xdr:col>([0-9]+)</xdr:col>" +
                                          "<xdr:colOff>[0-9]+</xdr:colOff><xdr:row>([0-9]+)");
    const auto rows = p.all(drawing, std::string("<xdr:") + end +
                                         "><xdr:col>[0-9]+</xdr:col><xdr:colOff>[0-9]+</"
                                         "xdr:colOff><xdr:row>([0-9]+)");
    const auto& list = std::string(what) == "col" ? found : rows;
    return list.size() == 1 ? std::stoi(list.front()) : -1;
  };
  return {at("from", "col"), at("from", "row"), at("to", "col"), at("to", "row")};
}

bool meet(const layout::CellBlock& b, int firstCol, int firstRow, int lastCol, int lastRow) {
  return static_cast<int>(b.col) <= lastCol && firstCol <= static_cast<int>(b.lastCol()) &&
         static_cast<int>(b.row) <= lastRow && firstRow <= static_cast<int>(b.lastRow());
}

TEST_F(WorkbookResults, NoBlockCoversAnotherOrTheChart) {
  struct Sheet {
    const char* name;
    std::vector<layout::CellBlock> blocks;
    std::function<void(core::Lesson&)> fill;
  };
  const Sheet sheets[] = {
      {"law",
       {std::begin(layout::kLawBlocks), std::end(layout::kLawBlocks)},
       [](core::Lesson& s) { fillLesson(s); }},
      {"kinetics",
       {std::begin(layout::kKineticsBlocks), std::end(layout::kKineticsBlocks)},
       [](core::Lesson& s) { addFirstOrderRun(s); }},
  };
  for (const Sheet& sheet : sheets) {
    SCOPED_TRACE(sheet.name);
    core::Lesson s;
    sheet.fill(s);
    const Package p = write(s);
    const auto [c0, r0, c1, r1] = chartCells(p);
    ASSERT_GE(c0, 0);
    for (std::size_t i = 0; i < sheet.blocks.size(); ++i) {
      EXPECT_FALSE(meet(sheet.blocks[i], c0, r0, c1, r1)) << sheet.blocks[i].name;
      for (std::size_t j = i + 1; j < sheet.blocks.size(); ++j) {
        const layout::CellBlock& o = sheet.blocks[j];
        EXPECT_FALSE(meet(sheet.blocks[i], static_cast<int>(o.col), static_cast<int>(o.row),
                          static_cast<int>(o.lastCol()), static_cast<int>(o.lastRow())))
            << sheet.blocks[i].name << " and " << o.name;
      }
    }
  }
}

TEST_F(WorkbookResults, AKineticsRunWithoutAModelHasNoBlock) {
  core::Lesson s;
  s.liste_temps = {0, 10};
  s.liste_absorbance_cinetique = measured({0.5, 0.4});
  const Package p = write(s);
  EXPECT_EQ(p.cell(1, "B8"), "10");
  EXPECT_EQ(p.cell(1, "P6"), "<none>");
  EXPECT_EQ(p.cell(1, "Q6"), "<none>");
}

}  // namespace
}  // namespace ocrelis::export_

namespace ocrelis::export_ {
namespace {

// Not part of the suite: the workbook of a whole lesson (spectrum, the worked calibration with
// its X, a ten-minute fading), into $OCRELIS_SHOTS/lecon.xlsx, for a look in a spreadsheet.
TEST(WorkbookResultsPicture, DISABLED_WholeLesson) {
  core::Lesson s;
  fillLesson(s);
  addFirstOrderRun(s);
  s.liste_longueurs_onde = {415, 445, 480, 515, 555, 590, 630, 680};
  s.liste_absorbances_spectre = measured({0.120, 0.080, 0.060, 0.090, 0.210, 0.450, 0.780, 0.350});
  const QString dir = qEnvironmentVariable("OCRELIS_SHOTS", QStringLiteral("/tmp"));
  WorkbookContent content = workbookFromState(s);
  const WriteResult r = writeWorkbook(content, dir.toStdString() + "/lecon.xlsx");
  EXPECT_TRUE(r.ok) << r.reason;
}

}  // namespace
}  // namespace ocrelis::export_
