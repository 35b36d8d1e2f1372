/*
 * Writes a class's result to an xlsx workbook with libxlsxwriter: one sheet with the group table,
 * the class block below it, and a scatter chart of the counted groups' C_X beside the block. The
 * chart draws on helper cells further to the right. writeClassWorkbook passes build a temporary
 * path through writeThroughTemporary. build sets C numbers, creates the workbook and formats,
 * writes the table, sets up printing, writes the block and the chart, then closes the workbook and
 * reports its error.
 */
#include "classresults/core/ClassWorkbook.h"

#include <xlsxwriter.h>

#include <algorithm>

#include "calibration/core/CalibrationResult.h"
#include "export/core/PrintSetup.h"
#include "platform/NumericLocale.h"

namespace ocrelis::classresults {

namespace {

// Holds the sheet with its two formats; every number is written in the General format.
struct Sheet {
  lxw_worksheet* ws;
  lxw_format* bold;
  lxw_format* number;
  void text(int row, int col, const std::string& t, lxw_format* f = nullptr) const {
    worksheet_write_string(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), t.c_str(),
                           f);
  }
  void value(int row, int col, double v) const {
    worksheet_write_number(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), v, number);
  }
  // An absent value writes nothing, so the cell stays empty instead of showing 0.
  void value(int row, int col, const std::optional<double>& v) const {
    if (v) value(row, col, *v);
  }
};

// A series over cells of the sheet: x from column xCol, y from column yCol, rows first..last.
lxw_chart_series* addSeries(lxw_chart* chart, int first, int last, int xCol, int yCol) {
  // Both ranges are read from the class sheet, and the categories serve as the x values of the
  // scatter.
  lxw_chart_series* s = chart_add_series(chart, nullptr, nullptr);
  chart_series_set_categories(s, kClassSheetName, static_cast<lxw_row_t>(first),
                              static_cast<lxw_col_t>(xCol), static_cast<lxw_row_t>(last),
                              static_cast<lxw_col_t>(xCol));
  chart_series_set_values(s, kClassSheetName, static_cast<lxw_row_t>(first),
                          static_cast<lxw_col_t>(yCol), static_cast<lxw_row_t>(last),
                          static_cast<lxw_col_t>(yCol));
  return s;
}

// Draws a series as a line with no markers, as the bars and the level lines need.
void lineOnly(lxw_chart_series* s, lxw_color_t colour, double width, uint8_t dash) {
  lxw_chart_line line{};
  line.color = colour;
  line.width = static_cast<float>(width);
  line.dash_type = dash;
  chart_series_set_line(s, &line);
  chart_series_set_marker_type(s, LXW_CHART_MARKER_NONE);
}

void writeTable(const Sheet& sh, const ClassResult& r) {
  const std::string& unit = r.rows.frame.unit;
  const char* headers[] = {
      "Groupe", "Compté", "Longueur d'onde", "Unité", "Étalons", "k",       "U(k)",
      "R²",     "C_X",    "U(C_X)",          "z",     "En",      "Remarque"};
  // Thirteen headers, in the order in which the row loop fills columns 0 to 12.
  for (int c = 0; c < 13; ++c) sh.text(kClassHeaderRow, c, headers[c], sh.bold);
  // The units go on the row above the headers, over k (column 5) and C_X (column 8).
  sh.text(kClassHeaderRow - 1, 5, calibration::slopeUnit(unit));
  sh.text(kClassHeaderRow - 1, 8, unit);
  int row = kClassHeaderRow + 1;
  for (const GroupRow& g : r.rows.rows) {
    sh.text(row, 0, g.group);
    sh.text(row, 1, g.counted() ? "oui" : "non");
    sh.text(row, 2, g.wavelength);
    sh.text(row, 3, g.unit);
    // A file with no lesson has 0 standards, which leaves the cell empty.
    if (g.standards > 0) sh.value(row, 4, static_cast<double>(g.standards));
    // A refused row has no result or X, so only its name, its status text and its remark are
    // written.
    if (g.result && g.x()) {
      sh.value(row, 5, g.result->k);
      sh.value(row, 6, g.result->expandedK());
      sh.value(row, 7, g.result->r2);
      sh.value(row, 8, g.x()->concentration);
      sh.value(row, 9, g.x()->expanded());
      sh.value(row, 10, g.z);
      sh.value(row, 11, g.en);
    }
    sh.text(row, 12, g.remarkText());
    ++row;
  }
}

// Writes the class figures in column B beside their labels in column A, then the reference and the
// mean's z after a blank row; an absent value leaves its cell empty.
void writeClassBlock(const Sheet& sh, const ClassResult& r, int row) {
  const std::string& unit = r.rows.frame.unit;
  sh.text(row, 0, "Classe", sh.bold);
  sh.text(row + 1, 0, "n");
  sh.value(row + 1, 1, static_cast<double>(r.cx.n));
  sh.text(row + 2, 0, "moyenne C_X (" + unit + ")");
  // With no counted group the default mean of 0 is left out.
  if (r.cx.n > 0) sh.value(row + 2, 1, r.cx.mean);
  sh.text(row + 3, 0, "s");
  sh.value(row + 3, 1, r.cx.s);
  sh.text(row + 4, 0, "u = s/√n");
  sh.value(row + 4, 1, r.cx.u);
  sh.text(row + 5, 0, "U = 2u");
  sh.value(row + 5, 1, r.cx.expanded());
  sh.text(row + 6, 0, "Résultat");
  sh.text(row + 6, 1, classResultText("C_X", r.cx, unit));
  sh.text(row + 7, 1, classResultText("k", r.k, calibration::slopeUnit(unit)));
  sh.text(row + 9, 0, "Référence", sh.bold);
  sh.text(row + 10, 0, "valeur de référence (" + unit + ")");
  sh.value(row + 10, 1, r.reference);
  sh.text(row + 11, 0, "z de la moyenne");
  sh.value(row + 11, 1, r.zMean);
  // The verdict appears only when a mean z exists, which needs a reference and two counted groups.
  if (r.zMean) sh.text(row + 12, 1, compatible(*r.zMean) ? "compatible" : "non compatible");
}

// The chart's own cells: each counted group's position and C_X, its bar as two points, then
// the mean, the band and the reference as lines across the groups.
void writeChart(lxw_workbook* wb, const Sheet& sh, const ClassResult& r, int anchorRow) {
  std::vector<const GroupRow*> counted;
  for (const GroupRow& g : r.rows.rows)
    if (g.counted()) counted.push_back(&g);
  // With no counted group there are neither chart cells nor a chart.
  if (counted.empty()) return;
  const int col = kChartDataCol;
  const int first = kClassHeaderRow + 1;
  sh.text(kClassHeaderRow, col, "groupe n°", sh.bold);
  sh.text(kClassHeaderRow, col + 1, "C_X", sh.bold);
  sh.text(kClassHeaderRow, col + 2, "barre", sh.bold);
  sh.text(kClassHeaderRow, col + 3, "C_X − U ; C_X + U", sh.bold);
  const int n = static_cast<int>(counted.size());
  for (int i = 0; i < n; ++i) {
    const XReading& x = *counted[static_cast<std::size_t>(i)]->x();
    // Group i+1 sits at x = i+1, one row per group, starting on the row below the headers.
    sh.value(first + i, col, i + 1.0);
    sh.value(first + i, col + 1, x.concentration);
    // A C_X with no U gets a bar of zero length.
    const double u = x.expanded().value_or(0.0);
    // Each bar takes two rows in its own columns: rows 2i and 2i+1 hold x = i+1 with C_X − U and
    // C_X + U, so group 1 uses the first two rows and group 2 the next two.
    sh.value(first + 2 * i, col + 2, i + 1.0);
    sh.value(first + 2 * i + 1, col + 2, i + 1.0);
    sh.value(first + 2 * i, col + 3, x.concentration - u);
    sh.value(first + 2 * i + 1, col + 3, x.concentration + u);
  }
  // Lines: two points each, at the ends of the groups' span.
  const int lines = first + 2 * n + 1;
  const double mean = r.cx.mean;
  const double band = r.cx.expanded().value_or(0.0);
  const std::vector<std::pair<std::string, std::optional<double>>> levels = {
      {"moyenne", mean},
      {"moyenne ± U", r.cx.expanded() ? std::optional<double>(mean - band) : std::nullopt},
      {"moyenne + U (bande)", r.cx.expanded() ? std::optional<double>(mean + band) : std::nullopt},
      {"référence", r.reference}};
  for (std::size_t k = 0; k < levels.size(); ++k) {
    const int row = lines + 3 * static_cast<int>(k);
    sh.text(row, col, levels[k].first, sh.bold);
    // Lines run from 0.5 to n + 0.5, so with 4 groups they reach from 0.5 to 4.5, just past the
    // outer points.
    sh.value(row + 1, col + 2, 0.5);
    sh.value(row + 2, col + 2, n + 0.5);
    // An absent level leaves both cells empty, and the series loop below skips it.
    sh.value(row + 1, col + 3, levels[k].second);
    sh.value(row + 2, col + 3, levels[k].second);
  }

  lxw_chart* chart = workbook_add_chart(wb, LXW_CHART_SCATTER);
  chart_title_set_name(chart, ("C_X des groupes (" + r.rows.frame.unit + ")").c_str());
  chart_axis_set_name(chart->x_axis, "groupe (n° de ligne des groupes comptés)");
  chart_axis_set_min(chart->x_axis, 0);
  // The axis runs from 0 to n + 1 with one tick per group, which leaves room around the level
  // lines.
  chart_axis_set_max(chart->x_axis, n + 1);
  chart_axis_set_major_unit(chart->x_axis, 1);
  chart_axis_set_num_format(chart->y_axis, "0.00E+00");
  chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
  lxw_chart_series* points = addSeries(chart, first, first + n - 1, col, col + 1);
  chart_series_set_name(points, "C_X des groupes");
  chart_series_set_marker_type(points, LXW_CHART_MARKER_CIRCLE);
  chart_series_set_marker_size(points, 7);
  // The C_X series shows markers only, with no connecting line.
  lxw_chart_line none{};
  none.none = LXW_TRUE;
  chart_series_set_line(points, &none);
  for (int i = 0; i < n; ++i) {
    // A bar is a series of its own, two points: libxlsxwriter has no error bar per point.
    lxw_chart_series* bar = addSeries(chart, first + 2 * i, first + 2 * i + 1, col + 2, col + 3);
    lineOnly(bar, 0x1F4E79, 1.5, LXW_CHART_LINE_DASH_SOLID);
  }
  // Series 1 to n are the bars and are left out of the legend, which keeps only the points and the
  // levels; the list ends with -1.
  std::vector<int16_t> hidden;
  for (int i = 0; i < n; ++i) hidden.push_back(static_cast<int16_t>(1 + i));
  const lxw_color_t colours[] = {0xC00000, 0xE6A0A0, 0xE6A0A0, 0x00A000};
  const uint8_t dashes[] = {LXW_CHART_LINE_DASH_SOLID, LXW_CHART_LINE_DASH_SOLID,
                            LXW_CHART_LINE_DASH_SOLID, LXW_CHART_LINE_DASH_DASH};
  // Level series are numbered after the points and the n bars, and index advances only for levels
  // that are added, so the hidden index matches the upper band's series.
  int index = 1 + n;
  for (std::size_t k = 0; k < levels.size(); ++k) {
    if (!levels[k].second) continue;
    const int row = lines + 3 * static_cast<int>(k);
    lxw_chart_series* s = addSeries(chart, row + 1, row + 2, col + 2, col + 3);
    chart_series_set_name(s, levels[k].first.c_str());
    lineOnly(s, colours[k], k == 0 || k == 3 ? 2.0 : 1.0, dashes[k]);
    // The upper band looks the same as the lower one, so only the lower one keeps a legend entry.
    if (k == 2) hidden.push_back(static_cast<int16_t>(index));
    ++index;
  }
  hidden.push_back(-1);
  chart_legend_delete_series(chart, hidden.data());
  lxw_chart_options options{};
  options.x_scale = 1.6;
  options.y_scale = 1.4;
  // Right of the class block, whose result texts run over the next columns.
  worksheet_insert_chart_opt(sh.ws, static_cast<lxw_row_t>(anchorRow), 5, chart, &options);
}

export_::WriteResult build(const ClassResult& r, const std::string& path) {
  // The writer library formats every number with printf, at the close.
  const platform::CNumbersOnThisThread cNumbers;
  // If C numbers are not in effect on this thread, build stops before creating anything and
  // returns the comma-locale reason.
  if (!platform::cNumbersInEffect()) return {false, export_::kCommaLocaleReason};
  lxw_workbook* wb = workbook_new(path.c_str());
  // When workbook_new fails there is nothing to close.
  if (!wb) return {false, "cannot create the workbook"};
  Sheet sh{workbook_add_worksheet(wb, kClassSheetName), workbook_add_format(wb),
           workbook_add_format(wb)};
  format_set_bold(sh.bold);
  format_set_num_format(sh.number, "General");
  sh.text(0, 0, "Résultats de la classe", sh.bold);
  sh.text(1, 0,
          "Longueur d'onde : " +
              (r.rows.frame.wavelength.empty() ? "inconnue" : r.rows.frame.wavelength) +
              ", unité : " + r.rows.frame.unit);
  worksheet_set_column(sh.ws, 0, 0, 22, nullptr);
  // Column A holds group names and labels, columns B to K hold numbers, and column L is set to 50
  // characters.
  worksheet_set_column(sh.ws, 1, 10, 13, nullptr);
  worksheet_set_column(sh.ws, 11, 11, 50, nullptr);
  writeTable(sh, r);
  // The row of the class block follows from the number of table rows.
  const int block = classBlockRow(static_cast<int>(r.rows.rows.size()));
  // On A4, one page wide, across: the table, the class block and the chart beside it (its own
  // cells, right of it from column O, stay off the paper).
  export_::PrintArea area;
  // The chart, 1.6 x 1.4 times the default 480 x 288 pixels, spans F to L (columns of 13 and
  // 50 characters) and about 21 rows.
  area.extendTo(static_cast<lxw_row_t>(block + 22), 11);
  export_::setUpPrinting(sh.ws, export_::PrintOrientation::Landscape, area);
  // The block and the chart come after the print setup, and the chart is anchored at the block's
  // first row.
  writeClassBlock(sh, r, block);
  writeChart(wb, sh, r, block);
  const lxw_error closed = workbook_close(wb);
  // Closing writes the file and frees the workbook, and any error it reports is returned as its
  // text.
  if (closed != LXW_NO_ERROR) return {false, lxw_strerror(closed)};
  return {true, {}};
}

}  // namespace

export_::WriteResult writeClassWorkbook(const ClassResult& result, const std::string& target,
                                        export_::Replace replace) {
  // build writes to the temporary path, and writeThroughTemporary decides with replace how the
  // result reaches target.
  return export_::writeThroughTemporary(
      target, [&](const std::filesystem::path& temp) { return build(result, temp.string()); },
      replace);
}

}  // namespace ocrelis::classresults
