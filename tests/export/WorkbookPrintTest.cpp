#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <filesystem>
#include <regex>

#include "classresults/core/ClassStatistics.h"
#include "classresults/core/ClassWorkbook.h"
#include "core/AppState.h"
#include "export/Package.h"
#include "export/core/PrintSetup.h"
#include "export/core/WorkbookFromState.h"
#include "export/core/WorkbookWriter.h"
#include "session/core/Lesson.h"

namespace ocrelis::export_ {
namespace {

using core::Absorbance;
using test::Package;

// Spectrum, five standards with X, a ten-minute run: every visible sheet.
void fillLesson(core::Lesson& s) {
  s.liste_longueurs_onde = {415, 445, 480, 515, 555, 590, 630, 680};
  for (double a : {0.11, 0.09, 0.1, 0.2, 0.5, 0.9, 1.18, 0.4})
    s.liste_absorbances_spectre.push_back(Absorbance::measured(a));
  s.longueur_onde_selection = "630 nm";
  s.liste_concentrations = {1e-6, 2e-6, 4e-6, 6e-6, 8e-6};
  for (double a : {0.100, 0.199, 0.397, 0.592, 0.785})
    s.liste_absorbances.push_back(Absorbance::measured(a));
  s.valeur_abs_cuveX = Absorbance::measured(0.95);  // beyond the standards: a remark
  s.liste_valeur_abs_cuveX = {s.valeur_abs_cuveX};
  s.liste_valeur_concentration_cuveX = {0.95 / 98495.9};
  for (int i = 0; i <= 60; ++i) {
    s.liste_temps.push_back(10 * i);
    s.liste_absorbance_cinetique.push_back(
        Absorbance::measured(std::round(1200.0 * std::exp(-0.12 * i / 6.0)) / 1000.0));
  }
}

std::string attribute(const std::string& xml, const std::string& element, const std::string& name) {
  const std::regex re("<" + element + "[^>]* " + name + "=\"([^\"]*)\"");
  std::smatch m;
  return std::regex_search(xml, m, re) ? m[1].str() : std::string();
}

TEST(WorkbookPrint, EveryVisibleSheetPrintsOnA4OnePageAcrossOverAllItHolds) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  core::Lesson s;
  fillLesson(s);
  WorkbookContent content = workbookFromState(s);
  content.lesson = lessonOfState(s);
  const auto path = std::filesystem::path(dir.path().toStdString()) / "classeur.xlsx";
  ASSERT_TRUE(writeWorkbook(content, path).ok);
  const Package p(path);
  ASSERT_TRUE(p.opened);

  struct Sheet {
    const char* file;
    const char* orientation;
    const char* area;  // as the workbook names it
  };
  const Sheet sheets[] = {
      {"xl/worksheets/sheet1.xml", "portrait", "'Spectre d''absorbance'!$A$1:$M$37"},
      {"xl/worksheets/sheet2.xml", "landscape", "Loi_de_Beer_Lambert!$A$1:$"},
      {"xl/worksheets/sheet3.xml", "landscape", "'Cinétique'!$A$1:$"},
  };
  const std::string& workbook = p["xl/workbook.xml"];
  for (const Sheet& sheet : sheets) {
    const std::string& xml = p[sheet.file];
    ASSERT_FALSE(xml.empty()) << sheet.file;
    EXPECT_EQ(attribute(xml, "pageSetup", "paperSize"), "9") << sheet.file;
    EXPECT_EQ(attribute(xml, "pageSetup", "orientation"), sheet.orientation) << sheet.file;
    EXPECT_EQ(attribute(xml, "pageSetup", "fitToHeight"), "0") << sheet.file;
    EXPECT_EQ(attribute(xml, "pageSetUpPr", "fitToPage"), "1") << sheet.file;
    EXPECT_NE(workbook.find(sheet.area), std::string::npos) << sheet.area << "\n" << workbook;
  }
  // The hidden sheet is left as the writer makes it.
  const std::string& hidden = p["xl/worksheets/sheet4.xml"];
  ASSERT_FALSE(hidden.empty());
  EXPECT_EQ(attribute(hidden, "pageSetup", "paperSize"), "");
  EXPECT_EQ(std::count(workbook.begin(), workbook.end(), '!'), 3) << workbook;
}

TEST(WorkbookPrint, TheAreasTakeTheChartsTheResultsAndTheRemarksRunningRight) {
  core::Lesson s;
  fillLesson(s);
  const WorkbookContent content = workbookFromState(s);
  ASSERT_TRUE(content.law && content.law->result && content.kinetics);
  const PrintArea law = lawPrintArea(*content.law);
  ASSERT_FALSE(content.law->result->remarks().empty());
  // The results from M10 with one remark row at least, its text past the value's column.
  EXPECT_GE(law.lastRow, layout::kLawResults.row + layout::kLawRemarks);
  EXPECT_GT(law.lastCol, layout::kLawResults.col + 3);
  // The chart ends about row 39, below the results.
  EXPECT_GE(law.lastRow, 37u);
  const PrintArea kinetics = kineticsPrintArea(*content.kinetics);
  EXPECT_EQ(kinetics.lastRow, 66u);                               // the 61 readings from row 7
  EXPECT_GE(kinetics.lastCol, layout::kKineticsResults.col + 4);  // the notes beside the units
  // Fewer readings than the chart is tall: the chart sets the end.
  KineticsSheet shortRun = *content.kinetics;
  shortRun.times.resize(3);
  shortRun.absorbances.resize(3);
  EXPECT_EQ(kineticsPrintArea(shortRun).lastRow, 5u + 26u);
}

TEST(WorkbookPrint, TheClassSheetPrintsOnA4LandscapeOnePageAcrossWithoutTheChartsOwnCells) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::vector<classresults::GroupFile> files;
  for (int g = 1; g <= 12; ++g) {
    core::Lesson s;
    fillLesson(s);
    classresults::GroupFile file;
    file.path = "/classe/Groupe " + std::to_string(g) + ".xlsx";
    file.group = "Groupe " + std::to_string(g);
    file.lesson = session::Lesson{};
    static_cast<core::Lesson&>(*file.lesson) = s;
    file.lesson->liste_absorbances[0] = Absorbance::measured(0.100 + 0.001 * g);
    files.push_back(std::move(file));
  }
  const auto result = classresults::classResult(files, std::nullopt);
  const auto path = std::filesystem::path(dir.path().toStdString()) / "classe.xlsx";
  ASSERT_TRUE(classresults::writeClassWorkbook(result, path.string()).ok);
  const Package p(path);
  const std::string& xml = p["xl/worksheets/sheet1.xml"];
  EXPECT_EQ(attribute(xml, "pageSetup", "paperSize"), "9");
  EXPECT_EQ(attribute(xml, "pageSetup", "orientation"), "landscape");
  EXPECT_EQ(attribute(xml, "pageSetup", "fitToHeight"), "0");
  // A to L: the table (its remark in L) and the chart over F to L; the chart's cells from O
  // stay off the paper.
  const int block = classresults::classBlockRow(12);
  EXPECT_NE(p["xl/workbook.xml"].find("$A$1:$L$" + std::to_string(block + 23)), std::string::npos)
      << p["xl/workbook.xml"];
}

}  // namespace
}  // namespace ocrelis::export_
