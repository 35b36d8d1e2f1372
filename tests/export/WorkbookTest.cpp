#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "export/Package.h"
#include "export/core/WorkbookWriter.h"

namespace ocrelis::export_ {
namespace {

using core::Absorbance;
using test::Package;

std::vector<int> eightWavelengths() { return {415, 445, 480, 515, 555, 590, 630, 680}; }
std::vector<int> sixWavelengths() { return {450, 500, 550, 570, 600, 650}; }

std::vector<Absorbance> measured(std::initializer_list<double> values) {
  std::vector<Absorbance> out;
  for (double v : values) out.push_back(Absorbance::measured(v));
  return out;
}

SpectrumSheet spectrum(const std::vector<int>& wavelengths) {
  SpectrumSheet s;
  s.wavelengths = wavelengths;
  for (std::size_t i = 0; i < wavelengths.size(); ++i) {
    s.absorbances.push_back(i == 1 ? Absorbance::zeroed()
                                   : Absorbance::measured(0.1 * static_cast<double>(i + 1)));
  }
  return s;
}

LawSheet law(std::vector<double> c, std::vector<Absorbance> a, std::vector<double> xc = {},
             std::vector<Absorbance> xa = {}) {
  LawSheet l;
  l.concentrations = std::move(c);
  l.absorbances = std::move(a);
  l.unit = "mmol/L";
  l.xConcentrations = std::move(xc);
  l.xAbsorbances = std::move(xa);
  l.equationText = "A = 1,23 x C";
  return l;
}

KineticsSheet kinetics(int points) {
  KineticsSheet k;
  for (int i = 0; i < points; ++i) {
    k.times.push_back(10 * i);
    k.absorbances.push_back(Absorbance::measured(0.8 - 0.001 * i));
  }
  return k;
}

// EMU per pixel in DrawingML.
constexpr long kEmu = 9525;

class Workbook : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    content.wavelengthLabel = "480 nm";
    content.logoPath = "images/logo.png";
  }
  std::filesystem::path path(const char* name = "classeur.xlsx") const {
    return std::filesystem::path(m_dir.path().toStdString()) / name;
  }
  Package write() {
    const WriteResult r = writeWorkbook(content, path());
    EXPECT_TRUE(r.ok) << r.reason;
    return Package(path());
  }
  // The sheet names of the workbook, in order.
  static std::vector<std::string> sheetNames(const Package& p) {
    return p.all("xl/workbook.xml", "<sheet name=\"([^\"]*)\"");
  }

  WorkbookContent content;
  QTemporaryDir m_dir;
};

TEST_F(Workbook, SpectrumOfEightWavelengthsFillsCToJWithTheSevenStopGradient) {
  content.spectrum = spectrum(eightWavelengths());
  const Package p = write();
  ASSERT_TRUE(p.opened);
  EXPECT_EQ(sheetNames(p), std::vector<std::string>{"Spectre d'absorbance"});
  EXPECT_EQ(p.cell(1, "B6"), "Longueurs d'onde (nm)");
  EXPECT_EQ(p.cell(1, "B7"), "Absorbance");
  EXPECT_EQ(p.cell(1, "C6"), "415");
  EXPECT_EQ(p.cell(1, "J6"), "680");
  EXPECT_EQ(p.cell(1, "C7"), "0.1");
  EXPECT_EQ(p.cell(1, "D7"), "0");  // the whole zero is a number too
  EXPECT_EQ(p.cell(1, "K6"), "<none>");
  const std::string& sheet = p["xl/worksheets/sheet1.xml"];
  EXPECT_NE(sheet.find("<mergeCell ref=\"B3:L3\"/>"), std::string::npos);
  EXPECT_NE(sheet.find("<row r=\"3\" spans=\"2:12\" ht=\"30\" customHeight=\"1\">"),
            std::string::npos)
      << sheet;
  EXPECT_NE(sheet.find("<col min=\"2\" max=\"2\" width=\"22.7109375\" customWidth=\"1\"/>"),
            std::string::npos);
  EXPECT_EQ(p.cell(1, "B3"), "Ocrelis");

  const std::string& chart = p["xl/charts/chart1.xml"];
  EXPECT_NE(chart.find("<c:scatterStyle val=\"smoothMarker\"/>"), std::string::npos);
  EXPECT_EQ(p.all("xl/charts/chart1.xml", "<c:f>([^<]*)</c:f>"),
            (std::vector<std::string>{"'Spectre d''absorbance'!$C$6:$J$6",
                                      "'Spectre d''absorbance'!$C$7:$J$7"}));
  EXPECT_EQ(p.all("xl/charts/chart1.xml", "<a:gs pos=\"([0-9]+)\"><a:srgbClr val=\"([0-9A-F]{6})"),
            (std::vector<std::string>{"0", "20000", "37000", "58000", "73000", "88000", "98000"}));
  EXPECT_EQ(p.all("xl/charts/chart1.xml", "<a:gs pos=\"[0-9]+\"><a:srgbClr val=\"([0-9A-F]{6})"),
            (std::vector<std::string>{"FF0000", "F0790F", "EAF205", "49D907", "00B0F0", "1919FF",
                                      "970FF2"}));
  EXPECT_NE(chart.find("<a:lin ang=\"10800000\" scaled=\"0\"/></a:gradFill></c:spPr></c:plotArea>"),
            std::string::npos);
  EXPECT_EQ(chart.find("0B0C0D"), std::string::npos);
  EXPECT_EQ(p.all("xl/charts/chart1.xml", "<c:(min|max) val=\"[0-9]+\"/>").size(), 2u);
  EXPECT_NE(chart.find("<c:max val=\"680\"/><c:min val=\"415\"/>"), std::string::npos);
  EXPECT_EQ(chart.find("<c:legend>"), std::string::npos);
  EXPECT_NE(chart.find("<c:marker><c:symbol val=\"circle\"/><c:size val=\"4\"/>"),
            std::string::npos);
  EXPECT_NE(chart.find("Spectre d'absorption"), std::string::npos);
}

TEST_F(Workbook, SpectrumOfSixWavelengthsFillsCToHWithTheSixStopGradient) {
  content.spectrum = spectrum(sixWavelengths());
  const Package p = write();
  EXPECT_EQ(p.cell(1, "H6"), "650");
  EXPECT_EQ(p.cell(1, "I6"), "<none>");
  EXPECT_EQ(p.all("xl/charts/chart1.xml", "<c:f>([^<]*)</c:f>"),
            (std::vector<std::string>{"'Spectre d''absorbance'!$C$6:$H$6",
                                      "'Spectre d''absorbance'!$C$7:$H$7"}));
  EXPECT_EQ(p.all("xl/charts/chart1.xml", "<a:gs pos=\"([0-9]+)\">"),
            (std::vector<std::string>{"0", "20000", "35000", "61000", "78000", "100000"}));
  EXPECT_NE(p["xl/charts/chart1.xml"].find("<c:max val=\"650\"/><c:min val=\"450\"/>"),
            std::string::npos);
}

}  // namespace
}  // namespace ocrelis::export_

namespace ocrelis::export_ {
namespace {

TEST_F(Workbook, OnePairAtCuvetteFourStandsUnderHeaderOneWithATrendlineWithoutRSquared) {
  content.law = law({0.004}, measured({0.512}));
  const Package p = write();
  EXPECT_EQ(sheetNames(p), std::vector<std::string>{"Loi_de_Beer_Lambert"});
  EXPECT_EQ(p.cell(1, "B6"), "Cuve");
  EXPECT_EQ(p.cell(1, "B7"), "Concentration (mmol/L)");
  EXPECT_EQ(p.cell(1, "B8"), "Absorbance");
  EXPECT_EQ(p.cell(1, "C6"), "1");
  EXPECT_EQ(p.cell(1, "I6"), "7");
  EXPECT_EQ(p.cell(1, "C7"), "0.004");
  EXPECT_EQ(p.cell(1, "C8"), "0.512");
  // The empty cells of the table keep the value format; J6 and J8 have none.
  EXPECT_EQ(p.cell(1, "I8"), "");
  EXPECT_EQ(p.cellStyle(1, "I8"), p.cellStyle(1, "C8"));
  EXPECT_EQ(p.cell(1, "J7"), "0");
  EXPECT_NE(p.cellStyle(1, "J7"), p.cellStyle(1, "C7"));
  EXPECT_EQ(p.cell(1, "J6"), "<none>");
  EXPECT_EQ(p.cell(1, "J8"), "<none>");
  EXPECT_EQ(p.cell(1, "K6"), "<none>");
  const std::string& sheet = p["xl/worksheets/sheet1.xml"];
  EXPECT_NE(sheet.find("<mergeCell ref=\"B3:K3\"/>"), std::string::npos);

  const std::string& chart = p["xl/charts/chart1.xml"];
  EXPECT_NE(chart.find("<c:scatterStyle val=\"lineMarker\"/>"), std::string::npos);
  EXPECT_EQ(
      p.all("xl/charts/chart1.xml", "<c:f>([^<]*)</c:f>"),
      (std::vector<std::string>{"Loi_de_Beer_Lambert!$C$7:$J$7", "Loi_de_Beer_Lambert!$C$8:$J$8"}));
  EXPECT_NE(chart.find("<c:trendlineType val=\"linear\"/><c:intercept val=\"0\"/>"),
            std::string::npos)
      << chart;
  EXPECT_EQ(chart.find("dispRSqr"), std::string::npos);
  EXPECT_NE(chart.find("<c:symbol val=\"plus\"/><c:size val=\"10\"/>"), std::string::npos);
  EXPECT_NE(chart.find("Absorbance à 480 nm"), std::string::npos);
  EXPECT_NE(chart.find("Concentration (mmol/L)"), std::string::npos);
  EXPECT_NE(chart.find("Loi de Beer-Lambert"), std::string::npos);
  EXPECT_NE(chart.find("A = 1,23 x C"), std::string::npos);
  EXPECT_EQ(chart.find("<c:legend>"), std::string::npos);
}

TEST_F(Workbook, TwoPairsShowRSquared) {
  content.law = law({0.001, 0.002}, measured({0.2, 0.41}));
  const Package p = write();
  EXPECT_NE(p["xl/charts/chart1.xml"].find("<c:dispRSqr val=\"1\"/>"), std::string::npos);
  EXPECT_EQ(p.cell(1, "D7"), "0.002");
  EXPECT_EQ(p.cell(1, "D8"), "0.41");
}

// Absorbances always show three decimals; concentrations do too, unless three decimals would
// hide what was typed, as a mol/L series does.
TEST_F(Workbook, ConcentrationsKeepThreeDecimalsUnlessTheyWouldReadZero) {
  struct Case {
    std::vector<double> typed;
    const char* format;
  };
  const Case cases[] = {
      {{0.5, 1.0, 2.0}, "0.000"},
      {{0.001, 0.004, 0.1 + 0.2}, "0.000"},  // 0.30000000000000004 is still 0.3
      {{1e-6, 4e-6, 8e-6}, "0.00E+00"},
      {{0.5, 0.0125}, "0.00E+00"},
  };
  for (const Case& c : cases) {
    std::vector<Absorbance> a;
    for (std::size_t i = 0; i < c.typed.size(); ++i)
      a.push_back(Absorbance::measured(0.1 * static_cast<double>(i + 1)));
    content.law = law(c.typed, a, {c.typed.back() / 2}, measured({0.05}));
    const Package p = write();
    for (const char* ref : {"C7", "I7", "K7"})
      EXPECT_EQ(p.numberFormat(1, ref), c.format) << ref << " with " << c.typed.front();
    for (const char* ref : {"C8", "I8", "K8"})
      EXPECT_EQ(p.numberFormat(1, ref), "0.000") << ref << " with " << c.typed.front();
    EXPECT_EQ(p.cell(1, "C7"), test::Package::number(c.typed.front()));
  }
}

TEST_F(Workbook, XColumnsAreNamedXAloneOrNumberedFromOne) {
  struct Case {
    std::size_t readings;
    std::vector<std::string> headers;
  };
  const Case cases[] = {{1, {"X"}}, {3, {"X1", "X2", "X3"}}};
  for (const Case& c : cases) {
    std::vector<double> xc;
    std::vector<Absorbance> xa;
    for (std::size_t i = 0; i < c.readings; ++i) {
      xc.push_back(0.001 * static_cast<double>(i + 1));
      xa.push_back(Absorbance::measured(0.1 * static_cast<double>(i + 1)));
    }
    content.law = law({0.001}, measured({0.1}), xc, xa);
    const Package p = write();
    const char* columns[] = {"K", "L", "M"};
    for (std::size_t i = 0; i < c.readings; ++i) {
      const std::string col = columns[i];
      EXPECT_EQ(p.cell(1, col + "6"), c.headers[i]);
      EXPECT_EQ(p.cell(1, col + "7"), test::Package::number(xc[i]));
      EXPECT_EQ(p.cell(1, col + "8"), test::Package::number(xa[i].value()));
      EXPECT_EQ(p.cellStyle(1, col + "6"), p.cellStyle(1, "C6"));
    }
    EXPECT_EQ(p.cell(1, std::string(columns[c.readings - 1]) == "K" ? "L6" : "N6"), "<none>");
  }
}

TEST_F(Workbook, KineticsOf121PointsFillsRowsSevenTo127) {
  content.kinetics = kinetics(121);
  const Package p = write();
  EXPECT_EQ(sheetNames(p), std::vector<std::string>{"Cinétique"});
  EXPECT_EQ(p.cell(1, "B6"), "Temps (s)");
  EXPECT_EQ(p.cell(1, "C6"), "Absorbance");
  EXPECT_EQ(p.cell(1, "B7"), "0");
  EXPECT_EQ(p.cell(1, "B127"), "1200");
  EXPECT_EQ(p.cell(1, "C127"), test::Package::number(0.8 - 0.001 * 120));
  EXPECT_EQ(p.cell(1, "B128"), "<none>");
  EXPECT_NE(p["xl/worksheets/sheet1.xml"].find("<mergeCell ref=\"B3:N3\"/>"), std::string::npos);
  const std::string& chart = p["xl/charts/chart1.xml"];
  EXPECT_EQ(p.all("xl/charts/chart1.xml", "<c:f>([^<]*)</c:f>"),
            (std::vector<std::string>{"'Cinétique'!$B$7:$B$127", "'Cinétique'!$C$7:$C$127"}));
  EXPECT_NE(chart.find("<c:scatterStyle val=\"smoothMarker\"/>"), std::string::npos);
  EXPECT_NE(chart.find("<c:symbol val=\"none\"/>"), std::string::npos);
  EXPECT_NE(chart.find("<c:min val=\"0\"/>"), std::string::npos);
  EXPECT_NE(chart.find("<a:srgbClr val=\"FF0000\"/>"), std::string::npos);
  EXPECT_NE(chart.find("Absorbance à 480 nm"), std::string::npos);
}

TEST_F(Workbook, AllThreeSheetsInTheirOrderEachWithItsOwnChart) {
  content.kinetics = kinetics(5);
  content.law = law({0.001, 0.002}, measured({0.2, 0.4}));
  content.spectrum = spectrum(eightWavelengths());
  const Package p = write();
  EXPECT_EQ(sheetNames(p),
            (std::vector<std::string>{"Spectre d'absorbance", "Loi_de_Beer_Lambert", "Cinétique"}));
  EXPECT_NE(p["xl/charts/chart1.xml"].find("'Spectre d''absorbance'!"), std::string::npos);
  EXPECT_NE(p["xl/charts/chart2.xml"].find("Loi_de_Beer_Lambert!"), std::string::npos);
  EXPECT_NE(p["xl/charts/chart3.xml"].find("'Cinétique'!"), std::string::npos);
  // Only the spectrum's plot area has the gradient.
  EXPECT_NE(p["xl/charts/chart1.xml"].find("<a:gradFill>"), std::string::npos);
  EXPECT_EQ(p["xl/charts/chart2.xml"].find("<a:gradFill>"), std::string::npos);
  EXPECT_EQ(p["xl/charts/chart3.xml"].find("<a:gradFill>"), std::string::npos);
}

TEST_F(Workbook, APlaceholderColourInAChartTitleIsNotTakenForTheFill) {
  content.spectrum = spectrum(eightWavelengths());
  content.law = law({0.001, 0.002}, measured({0.2, 0.4}));
  content.law->equationText = "A = 0B0C0D x C";
  const Package p = write();
  const std::string& spectrumChart = p["xl/charts/chart1.xml"];
  const std::string& lawChart = p["xl/charts/chart2.xml"];
  EXPECT_NE(spectrumChart.find("<a:gradFill>"), std::string::npos);
  EXPECT_EQ(spectrumChart.find("<a:srgbClr val=\"0B0C0D\"/>"), std::string::npos);
  EXPECT_NE(lawChart.find("A = 0B0C0D x C"), std::string::npos);
  EXPECT_EQ(lawChart.find("<a:gradFill>"), std::string::npos);
}

TEST_F(Workbook, WithoutDataHoldsOnlyTheWritersEmptySheet) {
  const Package p = write();
  ASSERT_TRUE(p.opened);
  EXPECT_EQ(sheetNames(p), std::vector<std::string>{"Sheet1"});
  EXPECT_FALSE(p.has("xl/charts/chart1.xml"));
}

TEST_F(Workbook, GradientPatchKeepsAValidPackageWithTheSameEntriesAndContentTypes) {
  content.spectrum = spectrum(eightWavelengths());
  content.kinetics = kinetics(3);
  const auto raw = path("brut.xlsx");
  ASSERT_TRUE(buildWorkbookFile(content, raw).ok);
  const Package before(raw);
  const WriteResult patched = patchSpectrumGradient(raw, 8);
  ASSERT_TRUE(patched.ok) << patched.reason;
  const Package after(raw);  // opened with consistency checks
  ASSERT_TRUE(after.opened);
  EXPECT_EQ(after.names, before.names);
  EXPECT_EQ(after["[Content_Types].xml"], before["[Content_Types].xml"]);
  for (const auto& name : before.names) {
    if (name != "xl/charts/chart1.xml") {
      EXPECT_EQ(after[name], before[name]) << name;
    }
  }
  EXPECT_NE(before["xl/charts/chart1.xml"].find("<a:srgbClr val=\"0B0C0D\"/>"), std::string::npos);
  // Patching twice finds no placeholder: the second patch is refused, the file stays whole.
  EXPECT_FALSE(patchSpectrumGradient(raw, 8).ok);
  EXPECT_TRUE(Package(raw).opened);
}

// Anchors in DrawingML: column, column offset, row, row offset (offsets in EMU).
struct Anchor {
  int col, colOff, row, rowOff;
  friend bool operator==(const Anchor&, const Anchor&) = default;
};
std::vector<Anchor> anchors(const Package& p, const std::string& drawing, const char* edge) {
  std::vector<Anchor> out;
  const auto v = p.all(drawing, std::string("<xdr:") + edge +
                                    ">(<xdr:col>[0-9]+</xdr:col><xdr:colOff>[0-9]+</xdr:colOff>"
                                    "<xdr:row>[0-9]+</xdr:row><xdr:rowOff>[0-9]+</xdr:rowOff>)");
  for (const auto& s : v) {
    Anchor a{};
    std::sscanf(s.c_str(),
                "<xdr:col>%d</xdr:col><xdr:colOff>%d</xdr:colOff><xdr:row>%d</xdr:row>"
                "<xdr:rowOff>%d</xdr:rowOff>",
                &a.col, &a.colOff, &a.row, &a.rowOff);
    out.push_back(a);
  }
  return out;
}

// Where a picture or chart of the given pixel size placed at a cell and offset ends, on a
// sheet whose column B is `columnB` pixels wide (C too when `columnC`), row 3 40 pixels high
// (30 points) and every other cell 64 x 20 pixels.
Anchor endOf(int col, int dx, int row, int dy, int width, int height, int columnB, int columnC) {
  auto colWidth = [&](int c) { return c == 1 ? columnB : (c == 2 ? columnC : 64); };
  auto rowHeight = [](int r) { return r == 2 ? 40 : 20; };
  int x = dx + width, c = col;
  while (x >= colWidth(c)) x -= colWidth(c++);
  int y = dy + height, r = row;
  while (y >= rowHeight(r)) y -= rowHeight(r++);
  return {c, static_cast<int>(x * kEmu), r, static_cast<int>(y * kEmu)};
}

TEST_F(Workbook, ChartsAndLogoAreAnchoredAtTheirCellsWithTheirOffsetsAndSizes) {
  content.spectrum = spectrum(eightWavelengths());
  content.law = law({0.001}, measured({0.2}));
  content.kinetics = kinetics(3);
  const Package p = write();
  // Column B: 22 characters are 159 pixels; 13 characters are 96.
  struct Case {
    const char* drawing;
    Anchor chartFrom;
    Anchor chartTo;
    int columnB, columnC;
  };
  const Case cases[] = {
      {"xl/drawings/drawing1.xml",
       {1, 120 * kEmu, 8, 10 * kEmu},
       endOf(1, 120, 8, 10, 550, 550, 159, 64),
       159,
       64},
      {"xl/drawings/drawing2.xml",
       {1, 50 * kEmu, 9, 10 * kEmu},
       endOf(1, 50, 9, 10, 640, 550, 159, 64),
       159,
       64},
      {"xl/drawings/drawing3.xml",
       {4, 20 * kEmu, 5, 10 * kEmu},
       endOf(4, 20, 5, 10, 600, 500, 96, 96),
       96,
       96},
  };
  const auto logo = std::filesystem::path(content.logoPath);
  for (const Case& c : cases) {
    const auto from = anchors(p, c.drawing, "from");
    const auto to = anchors(p, c.drawing, "to");
    ASSERT_EQ(from.size(), 2u) << c.drawing;  // the logo, then the chart
    EXPECT_EQ(from[0], (Anchor{1, 10 * kEmu, 1, 2 * kEmu})) << c.drawing;
    EXPECT_EQ(from[1], c.chartFrom) << c.drawing;
    EXPECT_EQ(to[1], c.chartTo) << c.drawing;
  }
  EXPECT_TRUE(p.has("xl/media/image1.png"));
}

TEST_F(Workbook, AMissingLogoOnlyDropsThePicture) {
  content.logoPath = path("absent.png").string();
  content.spectrum = spectrum(sixWavelengths());
  const Package p = write();
  EXPECT_EQ(anchors(p, "xl/drawings/drawing1.xml", "from").size(), 1u);
  EXPECT_FALSE(p.has("xl/media/image1.png"));
  EXPECT_EQ(p.cell(1, "C6"), "450");
}

}  // namespace
}  // namespace ocrelis::export_
