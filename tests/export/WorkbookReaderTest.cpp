#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "export/Package.h"
#include "export/core/LessonFromCells.h"
#include "export/core/PackageParts.h"
#include "export/core/WorkbookCells.h"
#include "export/core/WorkbookFromState.h"
#include "export/core/WorkbookLayout.h"
#include "export/core/WorkbookPackage.h"
#include "export/core/WorkbookReader.h"
#include "export/core/WorkbookWriter.h"
#include "instrument/InstrumentModel.h"

namespace ocrelis::test {
namespace {

using core::Absorbance;
using export_::LessonRecord;

// Made by scripts/make-workbook-fixtures; the tests run from the repository root.
const std::filesystem::path kFixtures = "tests/export/fixtures";

Absorbance reply(int thousandths) { return Absorbance::measured(thousandths / 1000.0); }

std::vector<int> model(char byte) { return instrument::modelForByte(byte)->wavelengths; }

LessonRecord spectrumOnly(char byte) {
  LessonRecord l;
  l.liste_longueurs_onde = model(byte);
  l.longueur_onde_selection = std::to_string(l.liste_longueurs_onde[2]) + " nm";
  for (std::size_t i = 0; i < l.liste_longueurs_onde.size(); ++i)
    l.liste_absorbances_spectre.push_back(i == 1 ? Absorbance::zeroed() : reply(100 + 97 * int(i)));
  return l;
}

LessonRecord calibrationWithX() {
  LessonRecord l;
  l.liste_longueurs_onde = model('A');
  l.longueur_onde_selection = "480 nm";
  l.unite = "g/L";
  l.saisies = {"1", "", "2.5e0", "4", "", "6", "-0.5"};
  l.concentrations = {1.0, std::nullopt, 2.5, 4.0, std::nullopt, 6.0, -0.5};
  l.absorbances = {reply(120),
                   reply(200),
                   reply(310),
                   Absorbance::zeroed(),
                   std::nullopt,
                   reply(700),
                   Absorbance::measured(0.0)};
  l.liste_concentrations = {1.0, 2.5, 4.0, 6.0, -0.5};
  l.liste_absorbances = {reply(120), reply(310), Absorbance::zeroed(), reply(700),
                         Absorbance::measured(0.0)};
  // Computed concentrations need all 17 digits.
  l.liste_valeur_abs_cuveX = {reply(450), reply(450), reply(515)};
  l.liste_valeur_concentration_cuveX = {0.1 + 0.2, 3.8135593220338984, 4.364406779661017};
  l.valeur_abs_cuveX = reply(515);
  l.valeur_concentration_cuveX = 4.364406779661017;
  l.texte_concentration_cuveX = export_::XConcentrationText::TwoDecimals;
  l.ajouter_valeur_cuveX = false;
  return l;
}

LessonRecord kineticRun721() {
  LessonRecord l;
  l.liste_longueurs_onde = model('A');
  l.longueur_onde_selection = "630 nm";
  l.delai_saisie = "15";
  l.intervalle_saisie = "5";
  l.duree_totale_saisie = "60";
  l.delai = 0;
  l.intervalle = 5;
  l.duree_totale = 60;
  for (int k = 0; k < 721; ++k) {
    l.liste_temps.push_back(5 * k);
    l.liste_absorbance_cinetique.push_back(
        k % 100 == 99 ? Absorbance::zeroed()
                      : Absorbance::measured(std::round(900 * std::exp(-k / 300.0)) / 1000.0));
  }
  return l;
}

LessonRecord fullLesson(char byte) {
  LessonRecord l = calibrationWithX();
  const LessonRecord s = spectrumOnly(byte);
  l.liste_longueurs_onde = s.liste_longueurs_onde;
  l.longueur_onde_selection = s.longueur_onde_selection;
  l.liste_absorbances_spectre = s.liste_absorbances_spectre;
  const LessonRecord k = kineticRun721();
  l.delai = k.delai;
  l.intervalle = k.intervalle;
  l.duree_totale = k.duree_totale;
  l.liste_temps = k.liste_temps;
  l.liste_absorbance_cinetique = k.liste_absorbance_cinetique;
  return l;
}

class WorkbookReader : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
  std::filesystem::path path(const char* name) const {
    return m_dir.filePath(QString::fromUtf8(name)).toStdString();
  }
  std::filesystem::path write(const LessonRecord& lesson, const char* name) {
    const std::filesystem::path p = path(name);
    const export_::WriteResult r = export_::writeWorkbook(export_::workbookFromLesson(lesson), p);
    EXPECT_TRUE(r.ok) << r.reason;
    return p;
  }
  static std::string bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The imported cells of a workbook, for the cases that change one cell.
  static export_::WorkbookCells cellsOf(const std::filesystem::path& p) {
    const export_::PackageCheck package = export_::checkPackage(bytesOf(p));
    EXPECT_TRUE(package.format) << package.reason;
    export_::CellsRead cells =
        export_::importCells(package.package, *package.format, export_::lessonSheetNames());
    EXPECT_TRUE(cells.cells) << cells.reason;
    return std::move(*cells.cells);
  }

  QTemporaryDir m_dir;
};

TEST_F(WorkbookReader, ALessonWrittenOpensAsItselfAndWritesTheSameCellsAgain) {
  struct Case {
    const char* name;
    LessonRecord lesson;
  };
  const Case cases[] = {
      {"an empty lesson", LessonRecord{}},
      {"a spectrum only, 8 wavelengths", spectrumOnly('A')},
      {"a spectrum only, 6 wavelengths", spectrumOnly('B')},
      {"a calibration with an X history", calibrationWithX()},
      {"a kinetic run of 721 points", kineticRun721()},
      {"everything, 8 wavelengths", fullLesson('A')},
      {"everything, 6 wavelengths", fullLesson('B')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto first = write(c.lesson, "first.xlsx");
    const export_::WorkbookOpened opened = export_::openLessonWorkbook(first);
    ASSERT_TRUE(opened.lesson) << opened.message;
    EXPECT_TRUE(opened.notices.empty()) << opened.notices.front();
    LessonRecord read = *opened.lesson;
    read.savedAtMs = c.lesson.savedAtMs;
    EXPECT_TRUE(read == c.lesson);
    EXPECT_EQ(read.liste_valeur_concentration_cuveX, c.lesson.liste_valeur_concentration_cuveX);
    EXPECT_EQ(read.liste_absorbance_cinetique, c.lesson.liste_absorbance_cinetique);

    const auto second = write(read, "second.xlsx");
    const Package a(first), b(second);
    ASSERT_TRUE(a.opened && b.opened);
    EXPECT_EQ(a.names, b.names);
    for (const std::string& name : a.names) {
      if (name == "docProps/core.xml") continue;  // the creation date
      EXPECT_EQ(a[name], b[name]) << name;
    }
  }
}

TEST_F(WorkbookReader, TheWorkbookReSavedByOtherSpreadsheetsOpensToTheSameLesson) {
  const export_::WorkbookOpened original = export_::openLessonWorkbook(kFixtures / "lecon.xlsx");
  ASSERT_TRUE(original.lesson) << original.message;
  EXPECT_TRUE(original.notices.empty());
  EXPECT_EQ(original.lesson->longueur_onde_selection, "630 nm");
  EXPECT_EQ(original.lesson->absorbances[1], Absorbance::zeroed());
  EXPECT_FALSE(original.lesson->absorbances[2]);
  for (const char* name :
       {"lecon-libreoffice.xlsx", "lecon-libreoffice.ods", "lecon-openpyxl.xlsx"}) {
    SCOPED_TRACE(name);
    const export_::WorkbookOpened opened = export_::openLessonWorkbook(kFixtures / name);
    ASSERT_TRUE(opened.lesson) << opened.message;
    EXPECT_TRUE(opened.notices.empty()) << opened.notices.front();
    LessonRecord read = *opened.lesson;
    read.savedAtMs = original.lesson->savedAtMs;
    EXPECT_TRUE(read == *original.lesson);
  }
}

TEST_F(WorkbookReader, VisibleNumbersEditedByASpreadsheetWinAndWhatNoLongerMatchesIsDropped) {
  const export_::WorkbookOpened original = export_::openLessonWorkbook(kFixtures / "lecon.xlsx");
  const export_::WorkbookOpened edited =
      export_::openLessonWorkbook(kFixtures / "lecon-openpyxl-modifiee.xlsx");
  ASSERT_TRUE(original.lesson && edited.lesson) << edited.message;
  const LessonRecord& before = *original.lesson;
  const LessonRecord& after = *edited.lesson;
  // The spectrum's first absorbance; the replaced zero beside it still shows and is kept.
  EXPECT_EQ(after.liste_absorbances_spectre[0], Absorbance::measured(0.333));
  EXPECT_EQ(after.liste_absorbances_spectre[1], Absorbance::zeroed());
  // The first concentration, typed as a text with a decimal comma: the pairs are the visible
  // ones, in cuvettes 1 to 5, and the standards without a pair are dropped.
  EXPECT_EQ(after.liste_concentrations[0], 0.15);
  EXPECT_EQ(after.liste_concentrations.size(), before.liste_concentrations.size());
  EXPECT_EQ(after.concentrations[2], 0.4);
  EXPECT_EQ(after.absorbances[5], std::nullopt);
  // The second kinetics point; the others keep their exact values and replaced zero.
  EXPECT_EQ(after.liste_absorbance_cinetique[1], Absorbance::measured(0.777));
  EXPECT_EQ(after.liste_absorbance_cinetique[7], Absorbance::zeroed());
  EXPECT_EQ(after.duree_totale, before.duree_totale);
  EXPECT_EQ(after.liste_valeur_concentration_cuveX, before.liste_valeur_concentration_cuveX);
  ASSERT_EQ(edited.notices.size(), 3u);
  EXPECT_NE(edited.notices[0].find("Le spectre a été modifié"), std::string::npos);
  EXPECT_NE(edited.notices[1].find("cuves 1 à 5"), std::string::npos);
  EXPECT_NE(edited.notices[2].find("La cinétique a été modifiée"), std::string::npos);
}

TEST_F(WorkbookReader, AWorkbookWrittenBeforeTheHiddenSheetOpensWithWhatItCannotHold) {
  export_::WorkbookContent content = export_::workbookFromLesson(fullLesson('B'));
  content.lesson.reset();
  ASSERT_TRUE(export_::writeWorkbook(content, path("ancien.xlsx")).ok);
  const export_::WorkbookOpened opened = export_::openLessonWorkbook(path("ancien.xlsx"));
  ASSERT_TRUE(opened.lesson) << opened.message;
  const LessonRecord& l = *opened.lesson;
  const LessonRecord full = fullLesson('B');
  EXPECT_EQ(l.liste_longueurs_onde, model('B'));
  EXPECT_EQ(l.longueur_onde_selection, "");
  EXPECT_EQ(l.liste_concentrations, full.liste_concentrations);
  EXPECT_EQ(l.concentrations[1], 2.5);  // the pairs packed into the first cuvettes
  EXPECT_EQ(l.liste_temps, full.liste_temps);
  EXPECT_EQ(l.duree_totale, 60);  // from the times: the graph's axis needs it
  EXPECT_EQ(l.intervalle, 5);
  ASSERT_EQ(opened.notices.size(), 1u);
  for (const char* missing : {"la longueur d'onde choisie", "les cuves des couples",
                              "les réglages de la cinétique", "remplacées par zéro"}) {
    EXPECT_NE(opened.notices[0].find(missing), std::string::npos) << missing;
  }
}

TEST_F(WorkbookReader, ACellTurnedIntoTextReadsInEitherDecimalForm) {
  const auto file = write(spectrumOnly('A'), "lecon.xlsx");
  for (const char* text : {"0,1", "0.1", " 0,1 "}) {
    SCOPED_TRACE(text);
    export_::WorkbookCells cells = cellsOf(file);
    auto& sheet = cells.sheets.at(export_::kSpectrumSheetName);
    sheet.set(export_::kSpectrumAbsorbanceRow, export_::kSpectrumFirstCol,
              {export_::Cell::Kind::Text, 0.0, text});
    const export_::LessonFromCells r = export_::lessonFromCells(cells);
    ASSERT_TRUE(r.lesson) << r.reason;
    // 0.1 is the value written: the text shows it still, so nothing changed.
    EXPECT_EQ(r.lesson->liste_absorbances_spectre[0], reply(100));
    EXPECT_TRUE(r.notices.empty());
  }
}

// Each bad cell of a written workbook: its reason, and no lesson.
TEST_F(WorkbookReader, EachBadCellIsRefusedWithItsReason) {
  using export_::Cell;
  struct Case {
    const char* sheet;
    const char* cell;  // as a spreadsheet names it
    std::optional<Cell> value;
    const char* reason;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {export_::kLawSheetName, "J8", Cell{Cell::Kind::Number, 0.5, {}}, "plus de 7 étalons"},
      {"Ocrelis", "F9", Cell{Cell::Kind::Text, 0.0, "8"}, "plus de 7 étalons"},
      {export_::kSpectrumSheetName, "D7", std::nullopt, "ne sont pas en même nombre"},
      {export_::kLawSheetName, "D8", std::nullopt, "ne sont pas en même nombre"},
      {export_::kKineticsSheetName, "C9", std::nullopt, "ne sont pas en même nombre"},
      {export_::kSpectrumSheetName, "E7", Cell{Cell::Kind::Text, 0.0, "abc"},
       "la cellule E7 de la feuille « Spectre d'absorbance » ne contient pas un nombre"},
      {export_::kKineticsSheetName, "B8", Cell{Cell::Kind::Text, 0.0, "dix"}, "ne contient pas"},
      {export_::kLawSheetName, "C7", Cell{Cell::Kind::Other, 0.0, {}}, "ne contient pas un nombre"},
      {export_::kSpectrumSheetName, "C7", Cell{Cell::Kind::Number, inf, {}},
       "n'est pas un nombre fini"},
      {export_::kLawSheetName, "C8", Cell{Cell::Kind::Text, 0.0, "inf"},
       "ne contient pas un nombre"},
      {"Ocrelis", "L2", Cell{Cell::Kind::Text, 0.0, "nan"}, "ne contient pas un nombre"},
      {export_::kKineticsSheetName, "B9", Cell{Cell::Kind::Number, 5.0, {}}, "ne croissent pas"},
      {export_::kSpectrumSheetName, "C6", Cell{Cell::Kind::Number, 416.0, {}},
       "d'aucun instrument"},
      {"Ocrelis", "A1", Cell{Cell::Kind::Text, 0.0, "?"}, "n'est pas celle d'un classeur"},
      // Absorbances no instrument measures.
      {export_::kSpectrumSheetName, "D7", Cell{Cell::Kind::Number, 1e308, {}},
       "une absorbance est négative ou dépasse 10"},
      {export_::kLawSheetName, "C8", Cell{Cell::Kind::Number, 10.5, {}}, "dépasse 10"},
      {export_::kKineticsSheetName, "C8", Cell{Cell::Kind::Number, -0.5, {}}, "négative"},
  };
  const auto file = write(fullLesson('A'), "lecon.xlsx");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sheet) + "!" + c.cell);
    export_::WorkbookCells cells = cellsOf(file);
    export_::SheetCells& sheet = cells.sheets.at(c.sheet);
    const int col = c.cell[0] - 'A';
    const int row = std::stoi(c.cell + 1) - 1;
    if (c.value) {
      sheet.set(row, col, *c.value);
    } else {
      export_::SheetCells without;
      for (int r = 0; r < 2000; ++r) {
        for (int k = 0; k < 40; ++k) {
          if (const Cell* cell = sheet.at(r, k); cell && !(r == row && k == col))
            without.set(r, k, *cell);
        }
      }
      sheet = without;
    }
    const export_::LessonFromCells r = export_::lessonFromCells(cells);
    EXPECT_FALSE(r.lesson);
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
  }
}

TEST_F(WorkbookReader, ZeroAndNegativeConcentrationsAreValidEntries) {
  const auto file = write(calibrationWithX(), "lecon.xlsx");
  for (double c : {0.0, -0.25}) {
    export_::WorkbookCells cells = cellsOf(file);
    cells.sheets.at(export_::kLawSheetName)
        .set(export_::kLawConcentrationRow, export_::kLawFirstPairCol,
             {export_::Cell::Kind::Number, c, {}});
    const export_::LessonFromCells r = export_::lessonFromCells(cells);
    ASSERT_TRUE(r.lesson) << r.reason;
    EXPECT_EQ(r.lesson->liste_concentrations[0], c);
  }
}

TEST_F(WorkbookReader, ASheetThatReadsEmptyIsNeverAnEmptyLesson) {
  const auto file = write(fullLesson('A'), "lecon.xlsx");
  for (const std::string& name : export_::lessonSheetNames()) {
    SCOPED_TRACE(name);
    export_::WorkbookCells cells = cellsOf(file);
    cells.sheets.at(name) = export_::SheetCells{};
    const export_::LessonFromCells r = export_::lessonFromCells(cells);
    EXPECT_FALSE(r.lesson);
    EXPECT_EQ(r.reason, "la feuille « " + name + " » se lit vide");
  }
}

TEST_F(WorkbookReader, EachBadFileIsRefusedWithOneMessageNamingItAndItsReason) {
  const std::string good = bytesOf(write(fullLesson('A'), "lecon.xlsx"));
  // A byte inside the kinetics sheet's compressed data, after its local header.
  std::string crc = good;
  const std::size_t part = good.find("xl/worksheets/sheet3.xml");
  ASSERT_NE(part, std::string::npos);
  crc[part + 200] = static_cast<char>(crc[part + 200] ^ 0x55);
  std::string compound = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(512, '\0');
  std::string encryptedCompound = compound;
  for (char ch : std::string("EncryptionInfo")) encryptedCompound += std::string{ch, '\0'};
  std::string sheetsOfAnother;
  {
    // A workbook with none of our sheets: the writer library's empty one.
    const std::filesystem::path p = path("autre.xlsx");
    export_::WorkbookContent content;
    content.lesson.reset();
    ASSERT_TRUE(export_::writeWorkbook(content, p).ok);
    sheetsOfAnother = bytesOf(p);
  }
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"a text file", "lambda\tA\n415\t0,312\n", "ce n'est pas un classeur .xlsx ou .ods"},
      {"a zip of something else", zipOf({{"notes.txt", "bonjour"}}),
       "ce n'est pas un classeur .xlsx ou .ods"},
      {"an OpenDocument text",
       zipOf({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", "<x/>"}}),
       "ce n'est pas un classeur .xlsx ou .ods"},
      {"a workbook of another program", sheetsOfAnother, "il ne contient aucune feuille d'Ocrelis"},
      {"a cut package", good.substr(0, good.size() / 2), "le fichier est endommagé"},
      {"a damaged part", crc, "le fichier est endommagé"},
      {"an old .xls", compound, "c'est un classeur .xls"},
      {"an encrypted .xlsx", encryptedCompound, "il est protégé par un mot de passe"},
      {"an encrypted zip", zipOf({{"[Content_Types].xml", "<x/>"}, {"_rels/.rels", "<x/>"}}, true),
       "il est protégé par un mot de passe"},
      {"an encrypted .ods",
       zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
              {"content.xml", "<x/>"},
              {"META-INF/manifest.xml", "<manifest:encryption-data/>"}}),
       "il est protégé par un mot de passe"},
      {"a zip bomb", zipOf({{"xl/worksheets/sheet1.xml", std::string(65u << 20, ' ')}}),
       "son contenu décompressé dépasserait 64 Mo"},
      {"broken markup",
       zipOf({{"[Content_Types].xml", "<Types"}, {"_rels/.rels", "<Relationships"}}),
       "le fichier est endommagé"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const export_::WorkbookOpened r = export_::readLessonWorkbook(c.bytes, "/classe/TP1.xlsx");
    EXPECT_FALSE(r.lesson);
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
    EXPECT_EQ(r.message,
              "Ce classeur ne peut pas être ouvert : " + r.reason + ".\n\n/classe/TP1.xlsx");
  }
}

TEST_F(WorkbookReader, AFileTooLargeOrNotAFileIsRefusedBeforeItIsRead) {
  {
    // Sparse: the size is checked, the bytes never read.
    std::ofstream big(path("grand.xlsx"), std::ios::binary);
  }
  std::filesystem::resize_file(path("grand.xlsx"), (16u << 20) + 1);
  struct Case {
    std::filesystem::path file;
    const char* reason;
  };
  const Case cases[] = {
      {path("grand.xlsx"), "il dépasse 16 Mo"},
      {path("absent.xlsx"), "le fichier n'existe pas"},
      {path(""), "ce n'est pas un fichier"},
  };
  for (const Case& c : cases) {
    const export_::WorkbookOpened r = export_::openLessonWorkbook(c.file);
    EXPECT_FALSE(r.lesson);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_NE(r.message.find(c.file.string()), std::string::npos);
  }
}

TEST(WorkbookPackage, AbsoluteRelationshipTargetsAreMadeRelativeToTheirPart) {
  struct Case {
    const char* rels;
    const char* target;
    const char* expected;
  };
  const Case cases[] = {
      {"_rels/.rels", "/xl/workbook.xml", "xl/workbook.xml"},
      {"xl/_rels/workbook.xml.rels", "/xl/worksheets/sheet1.xml", "worksheets/sheet1.xml"},
      {"xl/_rels/workbook.xml.rels", "/xl/sharedStrings.xml", "sharedStrings.xml"},
      {"xl/worksheets/_rels/sheet1.xml.rels", "/xl/drawings/drawing1.xml",
       "../drawings/drawing1.xml"},
      {"xl/_rels/workbook.xml.rels", "/docProps/app.xml", "../docProps/app.xml"},
      {"xl/_rels/workbook.xml.rels", "worksheets/sheet1.xml", "worksheets/sheet1.xml"},
      {"xl/_rels/workbook.xml.rels", "/xl", "../xl"},
  };
  for (const Case& c : cases) EXPECT_EQ(export_::relativeTarget(c.rels, c.target), c.expected);
}

}  // namespace
}  // namespace ocrelis::test
