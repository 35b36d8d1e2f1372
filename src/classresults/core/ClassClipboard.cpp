/*
 * Builds the tab-separated text of a class's result for pasting into a spreadsheet. It writes a
 * header naming the units of k and C_X, then one line for each group row, then the class
 * statistics and, when there is a reference, the reference and the mean's z. Each number goes
 * through number(), which writes it with a decimal comma, and each name or remark goes through
 * field(), so that every value stays in its own column.
 */
#include "classresults/core/ClassClipboard.h"

#include <algorithm>

#include "calibration/core/CalibrationResult.h"
#include "core/Absorbance.h"

namespace ocrelis::classresults {

namespace {

std::string number(double value) {
  std::string text = core::plainNumberText(value);
  // The full-precision text gets the decimal comma the header promises: 0.524 becomes 0,524.
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// An absent value leaves the field empty, and its tab still keeps the later columns in place.
std::string number(const std::optional<double>& value) { return value ? number(*value) : ""; }

// A name or a remark in one field: a tab or a line break of a file name would shift the
// columns.
std::string field(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return text;
}

}  // namespace

std::string classClipboardText(const ClassResult& r) {
  const std::string& unit = r.rows.frame.unit;
  const std::string slope = calibration::slopeUnit(unit);
  std::string t = "groupe\tcompté\tlongueur d'onde\tunité\tétalons\tk (" + slope +
                  ")\tU(k)\tR²\tC_X (" + unit + ")\tU(C_X)\tz\tEn\tremarque\n";
  for (const GroupRow& row : r.rows.rows) {
    t += field(row.group) + "\t" + (row.counted() ? "oui" : "non") + "\t" + row.wavelength + "\t" +
         row.unit + "\t" + std::to_string(row.standards) + "\t";
    if (row.result) {
      t += number(row.result->k) + "\t" + number(row.result->expandedK()) + "\t" +
           number(row.result->r2) + "\t" + number(row.x()->concentration) + "\t" +
           number(row.x()->expanded()) + "\t" + number(row.z) + "\t" + number(row.en) + "\t";
    } else {
      // Seven tabs for the seven number columns, k through En, so that a refused row's remark
      // still lands in the remark column.
      t += "\t\t\t\t\t\t\t";
    }
    t += field(row.remarkText()) + "\n";
  }
  t += "n\t" + std::to_string(r.cx.n) + "\n";
  // With no counted group the mean keeps its default of 0, so the field is left empty instead of
  // showing 0.
  t += "moyenne C_X (" + unit + ")\t" + (r.cx.n > 0 ? number(r.cx.mean) : "") + "\n";
  t += "s\t" + number(r.cx.s) + "\n";
  t += "u = s/√n\t" + number(r.cx.u) + "\n";
  t += "U = 2u\t" + number(r.cx.expanded()) + "\n";
  if (r.reference) {
    t += "référence (" + unit + ")\t" + number(*r.reference) + "\n";
    t += "z\t" + number(r.zMean) + "\n";
  }
  return t;
}

}  // namespace ocrelis::classresults
