#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>

#include "export/core/LessonSheet.h"
#include "export/core/PrintSetup.h"
#include "export/core/WorkbookLayout.h"
#include "export/core/WorkbookResults.h"
#include "export/core/WorkbookWriter.h"
#include "platform/HeapTuning.h"
#include "platform/NumericLocale.h"

namespace ocrelis::export_ {

namespace {

// The default chart of libxlsxwriter is 480 x 288 pixels; sizes are given as scales of it.
constexpr double kDefaultChartWidth = 480.0;
constexpr double kDefaultChartHeight = 288.0;

// libxlsxwriter reads 0 as "no colour"; its black is a value of its own.
constexpr lxw_color_t kBlack = LXW_COLOR_BLACK;
constexpr lxw_color_t kRed = 0xFF0000;
constexpr lxw_color_t kBlue = 0x0000FF;

struct Formats {
  lxw_format* banner;
  lxw_format* header;
  lxw_format* value;
  lxw_format* lawHeader;
  lxw_format* lawCuvetteHeader;
  lxw_format* lawValue;
  // The law sheet's concentrations when three decimals would not show them (see
  // concentrationFormat); otherwise they take lawValue.
  lxw_format* lawConcentrationScientific;
  lxw_format* hidden;
};

Formats addFormats(lxw_workbook* wb) {
  Formats f{};
  f.banner = workbook_add_format(wb);
  format_set_bold(f.banner);
  format_set_font_size(f.banner, 22);
  format_set_font_color(f.banner, 0xFFAE00);
  format_set_align(f.banner, LXW_ALIGN_CENTER);
  format_set_align(f.banner, LXW_ALIGN_VERTICAL_CENTER);
  format_set_border(f.banner, LXW_BORDER_MEDIUM);
  format_set_border_color(f.banner, 0x969696);

  f.header = workbook_add_format(wb);
  format_set_bold(f.header);
  format_set_align(f.header, LXW_ALIGN_CENTER);

  f.value = workbook_add_format(wb);
  format_set_align(f.value, LXW_ALIGN_CENTER);

  f.lawHeader = workbook_add_format(wb);
  format_set_bold(f.lawHeader);
  format_set_align(f.lawHeader, LXW_ALIGN_CENTER);
  format_set_border(f.lawHeader, LXW_BORDER_THIN);

  f.lawCuvetteHeader = workbook_add_format(wb);
  format_set_bold(f.lawCuvetteHeader);
  format_set_align(f.lawCuvetteHeader, LXW_ALIGN_CENTER);
  format_set_pattern(f.lawCuvetteHeader, LXW_PATTERN_SOLID);
  format_set_bg_color(f.lawCuvetteHeader, 0xD9D9D9);
  format_set_border(f.lawCuvetteHeader, LXW_BORDER_THIN);

  f.lawValue = workbook_add_format(wb);
  format_set_align(f.lawValue, LXW_ALIGN_CENTER);
  format_set_border(f.lawValue, LXW_BORDER_THIN);
  format_set_num_format(f.lawValue, "0.000");

  f.lawConcentrationScientific = workbook_add_format(wb);
  format_set_align(f.lawConcentrationScientific, LXW_ALIGN_CENTER);
  format_set_border(f.lawConcentrationScientific, LXW_BORDER_THIN);
  format_set_num_format(f.lawConcentrationScientific, "0.00E+00");

  f.hidden = workbook_add_format(wb);
  format_set_font_color(f.hidden, LXW_COLOR_WHITE);
  return f;
}

// Collects the first error of a sequence of libxlsxwriter calls.
class Status {
 public:
  void operator()(lxw_error e) {
    if (e != LXW_NO_ERROR && m_error == LXW_NO_ERROR) m_error = e;
  }
  void fail(lxw_error e) { (*this)(e); }
  lxw_error error() const { return m_error; }

 private:
  lxw_error m_error = LXW_NO_ERROR;
};

void addBannerAndLogo(lxw_worksheet* ws, const Formats& f, lxw_col_t bannerEnd,
                      const std::string& logoPath, Status& status) {
  status(worksheet_merge_range(ws, 2, 1, 2, bannerEnd, "Ocrelis", f.banner));
  status(worksheet_set_row(ws, 2, 30, nullptr));
  // A missing or unreadable logo only drops the picture.
  std::error_code ec;
  if (!logoPath.empty() && std::filesystem::is_regular_file(logoPath, ec)) {
    lxw_image_options opt{};
    opt.x_offset = 10;
    opt.y_offset = 2;
    opt.x_scale = 1.0;
    opt.y_scale = 1.0;
    (void)worksheet_insert_image_opt(ws, 1, 1, logoPath.c_str(), &opt);
  }
}

void insertChart(lxw_worksheet* ws, lxw_chart* chart, const layout::ChartPlace& place,
                 Status& status) {
  lxw_chart_options opt{};
  opt.x_offset = place.dx;
  opt.y_offset = place.dy;
  opt.x_scale = place.width / kDefaultChartWidth;
  opt.y_scale = place.height / kDefaultChartHeight;
  status(worksheet_insert_chart_opt(ws, place.row, place.col, chart, &opt));
}

lxw_chart* newChart(lxw_workbook* wb, uint8_t type, const char* title, Status& status) {
  lxw_chart* chart = workbook_add_chart(wb, type);
  if (!chart) {
    status.fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
    return nullptr;
  }
  chart_title_set_name(chart, title);
  chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
  return chart;
}

void writeAbsorbance(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const core::Absorbance& a,
                     lxw_format* format, Status& status) {
  // A cell holds a number: a zeroed absorbance is 0 there, as a measured 0.0 is.
  status(worksheet_write_number(ws, row, col, a.value(), format));
}

// A new sheet with the banner and the logo over B3 to column `bannerEnd`; nullptr, the
// failure noted, when the workbook refuses it.
lxw_worksheet* openSheet(lxw_workbook* wb, const char* name, const Formats& f, lxw_col_t bannerEnd,
                         const WorkbookContent& content, Status& status) {
  lxw_worksheet* ws = workbook_add_worksheet(wb, name);
  if (!ws) {
    status.fail(LXW_ERROR_SHEETNAME_ALREADY_USED);
    return nullptr;
  }
  addBannerAndLogo(ws, f, bannerEnd, content.logoPath, status);
  return ws;
}

void addSpectrumSheet(lxw_workbook* wb, const Formats& f, const SpectrumSheet& data,
                      const WorkbookContent& content, Status& status) {
  const char* const kName = kSpectrumSheetName;
  lxw_worksheet* ws = openSheet(wb, kName, f, layout::kSpectrumBannerEnd, content, status);
  if (!ws) return;
  status(setUpPrinting(ws, PrintOrientation::Portrait, spectrumPrintArea(data)));
  status(worksheet_set_column(ws, 1, 1, 22, nullptr));
  status(worksheet_write_string(ws, 5, 1, "Longueurs d'onde (nm)", f.header));
  status(worksheet_write_string(ws, 6, 1, "Absorbance", f.header));
  const std::size_t n = data.wavelengths.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto col = static_cast<lxw_col_t>(kSpectrumFirstCol + i);
    status(worksheet_write_number(ws, kSpectrumWavelengthRow, col, data.wavelengths[i], f.value));
    if (i < data.absorbances.size())
      writeAbsorbance(ws, kSpectrumAbsorbanceRow, col, data.absorbances[i], f.value, status);
  }
  if (n == 0) return;

  lxw_chart* chart =
      newChart(wb, LXW_CHART_SCATTER_SMOOTH_WITH_MARKERS, "Spectre d'absorption", status);
  if (!chart) return;
  chart_axis_set_name(chart->x_axis, "Longueurs d'onde (nm)");
  chart_axis_set_min(chart->x_axis, data.wavelengths.front());
  chart_axis_set_max(chart->x_axis, data.wavelengths.back());
  chart_axis_set_name(chart->y_axis, "Absorbance");
  lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
  const auto last = static_cast<lxw_col_t>(2 + n - 1);
  chart_series_set_categories(series, kName, 5, 2, 5, last);
  chart_series_set_values(series, kName, 6, 2, 6, last);
  lxw_chart_line line{};
  line.color = kBlack;
  chart_series_set_line(series, &line);
  chart_series_set_marker_type(series, LXW_CHART_MARKER_CIRCLE);
  chart_series_set_marker_size(series, 4);
  lxw_chart_line markerLine{};
  markerLine.color = kBlack;
  chart_series_set_marker_line(series, &markerLine);
  lxw_chart_fill markerFill{};
  markerFill.color = kBlack;
  chart_series_set_marker_fill(series, &markerFill);
  // libxlsxwriter has no gradient fill: a placeholder colour, replaced after the close.
  lxw_chart_fill plotFill{};
  plotFill.color = kGradientPlaceholder;
  chart_plotarea_set_fill(chart, &plotFill);
  insertChart(ws, chart, layout::kSpectrumChart, status);
}

// Three decimals show a typed concentration when it is a whole number of thousandths. In mol/L
// a school series (1e-6 to 1e-5) would read 0.000 in every cell; those sheets show every
// concentration, X included, with three significant digits instead.
lxw_format* concentrationFormat(const Formats& f, const std::vector<double>& concentrations) {
  for (double c : concentrations) {
    const double thousandths = c * 1000.0;
    const double tolerance = 1e-9 * std::max(1.0, std::abs(thousandths));
    if (std::abs(thousandths - std::round(thousandths)) > tolerance)
      return f.lawConcentrationScientific;
  }
  return f.lawValue;
}

void addLawSheet(lxw_workbook* wb, const Formats& f, const LawSheet& data,
                 const WorkbookContent& content, Status& status) {
  const char* const kName = kLawSheetName;
  lxw_worksheet* ws = openSheet(wb, kName, f, layout::kLawBannerEnd, content, status);
  if (!ws) return;
  status(setUpPrinting(ws, PrintOrientation::Landscape, lawPrintArea(data)));
  status(worksheet_set_column(ws, 1, 1, 22, nullptr));
  lxw_format* const concentration = concentrationFormat(f, data.concentrations);
  // C7:I8 keep their borders and number format even where no pair stands.
  for (lxw_row_t row = 6; row <= 7; ++row) {
    for (lxw_col_t col = 2; col <= 8; ++col)
      status(worksheet_write_blank(ws, row, col, row == 6 ? concentration : f.lawValue));
  }
  status(worksheet_write_string(ws, 5, 1, "Cuve", f.lawCuvetteHeader));
  const std::string concentrationTitle = "Concentration (" + data.unit + ")";
  status(worksheet_write_string(ws, 6, 1, concentrationTitle.c_str(), f.lawHeader));
  status(worksheet_write_string(ws, 7, 1, "Absorbance", f.lawHeader));
  for (int i = 0; i < 7; ++i) {
    status(worksheet_write_number(ws, 5, static_cast<lxw_col_t>(2 + i), i + 1, f.lawCuvetteHeader));
  }
  const std::size_t pairs = std::min(data.concentrations.size(), data.absorbances.size());
  for (std::size_t i = 0; i < pairs; ++i) {
    const auto col = static_cast<lxw_col_t>(kLawFirstPairCol + i);
    status(worksheet_write_number(ws, kLawConcentrationRow, col, data.concentrations[i],
                                  concentration));
    writeAbsorbance(ws, kLawAbsorbanceRow, col, data.absorbances[i], f.lawValue, status);
  }
  // The hidden zero in J7 sits inside the chart's X range.
  status(worksheet_write_number(ws, kLawConcentrationRow, kLawHiddenZeroCol, 0, f.hidden));
  const std::size_t xs = std::min(data.xConcentrations.size(), data.xAbsorbances.size());
  for (std::size_t i = 0; i < xs; ++i) {
    const auto col = static_cast<lxw_col_t>(kLawFirstXCol + i);
    const std::string header = xs == 1 ? "X" : "X" + std::to_string(i + 1);
    status(worksheet_write_string(ws, kLawHeaderRow, col, header.c_str(), f.lawCuvetteHeader));
    status(worksheet_write_number(ws, kLawConcentrationRow, col, data.xConcentrations[i],
                                  concentration));
    writeAbsorbance(ws, kLawAbsorbanceRow, col, data.xAbsorbances[i], f.lawValue, status);
  }
  status(writeLawResults(wb, ws, f.lawHeader, data));

  const std::string title = "Loi de Beer-Lambert\n" + data.equationText;
  lxw_chart* chart = newChart(wb, LXW_CHART_SCATTER, title.c_str(), status);
  if (!chart) return;
  chart_axis_set_name(chart->x_axis, concentrationTitle.c_str());
  chart_axis_major_gridlines_set_visible(chart->x_axis, LXW_TRUE);
  const std::string absorbanceTitle = "Absorbance à " + content.wavelengthLabel;
  chart_axis_set_name(chart->y_axis, absorbanceTitle.c_str());
  lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
  // Always the eight columns C..J, whatever the number of pairs.
  chart_series_set_categories(series, kName, 6, 2, 6, 9);
  chart_series_set_values(series, kName, 7, 2, 7, 9);
  lxw_chart_line noLine{};
  noLine.none = LXW_TRUE;
  chart_series_set_line(series, &noLine);
  chart_series_set_marker_type(series, LXW_CHART_MARKER_PLUS);
  chart_series_set_marker_size(series, 10);
  lxw_chart_line markerLine{};
  markerLine.color = kBlue;
  markerLine.width = 2;
  chart_series_set_marker_line(series, &markerLine);
  chart_series_set_trendline(series, LXW_CHART_TRENDLINE_TYPE_LINEAR, 0);
  chart_series_set_trendline_intercept(series, 0);
  if (pairs >= 2) chart_series_set_trendline_r_squared(series);
  lxw_chart_line trendLine{};
  trendLine.color = kRed;
  trendLine.width = 2;
  chart_series_set_trendline_line(series, &trendLine);
  insertChart(ws, chart, layout::kLawChart, status);
}

void addKineticsSheet(lxw_workbook* wb, const Formats& f, const KineticsSheet& data,
                      const WorkbookContent& content, Status& status) {
  const char* const kName = kKineticsSheetName;
  lxw_worksheet* ws = openSheet(wb, kName, f, layout::kKineticsBannerEnd, content, status);
  if (!ws) return;
  status(setUpPrinting(ws, PrintOrientation::Landscape, kineticsPrintArea(data)));
  status(worksheet_set_column(ws, 1, 2, 13, nullptr));
  status(worksheet_write_string(ws, 5, 1, "Temps (s)", f.header));
  status(worksheet_write_string(ws, 5, 2, "Absorbance", f.header));
  const std::size_t n = std::min(data.times.size(), data.absorbances.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto row = static_cast<lxw_row_t>(kKineticsFirstRow + i);
    status(worksheet_write_number(ws, row, kKineticsTimeCol, data.times[i], f.value));
    writeAbsorbance(ws, row, kKineticsAbsorbanceCol, data.absorbances[i], f.value, status);
  }
  status(writeKineticsResults(wb, ws, f.header, data));
  if (n == 0) return;

  lxw_chart* chart = newChart(wb, LXW_CHART_SCATTER_SMOOTH, "Cinétique", status);
  if (!chart) return;
  chart_axis_set_name(chart->x_axis, "Temps (s)");
  chart_axis_set_min(chart->x_axis, 0);
  chart_axis_major_gridlines_set_visible(chart->x_axis, LXW_TRUE);
  const std::string absorbanceTitle = "Absorbance à " + content.wavelengthLabel;
  chart_axis_set_name(chart->y_axis, absorbanceTitle.c_str());
  lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
  const auto last = static_cast<lxw_row_t>(6 + n - 1);
  chart_series_set_categories(series, kName, 6, 1, last, 1);
  chart_series_set_values(series, kName, 6, 2, last, 2);
  lxw_chart_line line{};
  line.color = kRed;
  chart_series_set_line(series, &line);
  insertChart(ws, chart, layout::kKineticsChart, status);
}

}  // namespace

WriteResult buildWorkbookFile(const WorkbookContent& content, const std::filesystem::path& path) {
  platform::keepFreedHeapForReuse();
  // The writer library formats every number with printf, at the close: a comma there is a
  // corrupt file.
  const platform::CNumbersOnThisThread cNumbers;
  if (!platform::cNumbersInEffect()) return {false, kCommaLocaleReason};
  const std::string name = path.string();
  lxw_workbook* wb = workbook_new(name.c_str());
  if (!wb) return {false, "cannot create the workbook"};
  const Formats f = addFormats(wb);
  Status status;
  if (content.spectrum) addSpectrumSheet(wb, f, *content.spectrum, content, status);
  if (content.law) addLawSheet(wb, f, *content.law, content, status);
  if (content.kinetics) addKineticsSheet(wb, f, *content.kinetics, content, status);
  if (content.lesson) {
    // A workbook needs a visible sheet: without data, the empty one that the writer library
    // would add itself.
    if (content.empty() && !workbook_add_worksheet(wb, "Sheet1"))
      status.fail(LXW_ERROR_SHEETNAME_ALREADY_USED);
    status(writeLessonSheet(wb, *content.lesson));
  }
  // Closing also frees the workbook, so it runs after a failed build too.
  const lxw_error closed = workbook_close(wb);
  if (status.error() != LXW_NO_ERROR) return {false, lxw_strerror(status.error())};
  if (closed != LXW_NO_ERROR) return {false, lxw_strerror(closed)};
  return {true, {}};
}

}  // namespace ocrelis::export_
