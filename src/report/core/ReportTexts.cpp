/*
 * Turns the application state into the texts of the lesson report: tables and result lines with a
 * decimal comma in every number. lessonTexts takes the workbook's view of the lesson, so the
 * spectrum, calibration and kinetics parts appear exactly when the workbook holds them. Each part
 * is filled from that view, plus the state's cuvette values and kinetics settings. Result lines
 * come from the result boxes' own line functions, each flagged when it equals one of the result's
 * remarks.
 */
#include "report/core/ReportTexts.h"

#include <algorithm>
#include <cctype>

#include "calibration/core/CalibrationResult.h"
#include "calibration/core/ProportionalModel.h"
#include "core/AppState.h"
#include "core/NumberTexts.h"
#include "export/core/WorkbookFromState.h"
#include "kinetics/core/KineticsModel.h"

namespace ocrelis::report {

namespace {

// The cast to unsigned char matters because isdigit is undefined for negative values, which the
// UTF-8 bytes of "λ" or "·" give where char is signed.
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::vector<ResultLine> marked(const std::vector<std::string>& lines,
                               const std::vector<std::string>& remarks) {
  std::vector<ResultLine> out;
  for (const std::string& line : lines) {
    // A line counts as a remark only on an exact match, compared before commas are applied, so
    // both sides are in the form their functions gave them.
    const bool remark = std::find(remarks.begin(), remarks.end(), line) != remarks.end();
    out.push_back({decimalCommas(line), remark});
  }
  return out;
}

std::string absorbanceText(const core::Absorbance& a) {
  return decimalCommas(core::threeDecimalsText(a.value()));
}

// "2,5·10⁻³" rather than a typed text: the table writes every concentration one way.
std::string concentrationText(double c) { return decimalCommas(core::fourDigitsText(c)); }

std::string settingText(const std::optional<int>& started, const std::string& shown) {
  // A started run's value wins: started 30 gives "30"; with none, the text as typed in the spin
  // box is shown.
  return started ? std::to_string(*started) : shown;
}

}  // namespace

std::string decimalCommas(std::string_view text) {
  std::string out(text);
  // The index runs from 1 to size − 2 so both neighbours exist; texts under three characters come
  // back unchanged, and "2.5.3" gives "2,5,3".
  for (std::size_t i = 1; i + 1 < out.size(); ++i) {
    if (out[i] == '.' && digit(out[i - 1]) && digit(out[i + 1])) out[i] = ',';
  }
  return out;
}

std::vector<std::string> decimalCommas(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const std::string& line : lines) out.push_back(decimalCommas(line));
  return out;
}

std::string instrumentModelText(const std::vector<int>& wavelengths) {
  if (wavelengths.empty()) return {};
  // The model byte gives 8 wavelengths (AS7341) or 6 (AS7262); the count tells them apart.
  const std::string sensor = wavelengths.size() == 8   ? "AS7341"
                             : wavelengths.size() == 6 ? "AS7262"
                                                       : "capteur";
  return sensor + " (" + std::to_string(wavelengths.size()) + " longueurs d'onde, " +
         std::to_string(wavelengths.front()) + " à " + std::to_string(wavelengths.back()) + " nm)";
}

LessonTexts lessonTexts(const core::AppState& state) {
  LessonTexts texts;
  // The workbook's own view of the lesson: the same X, the same fits.
  const export_::WorkbookContent content = export_::workbookFromState(state.lesson());
  if (content.spectrum) {
    SpectrumTexts spectrum;
    spectrum.table.header = {"λ (nm)", "A"};
    const auto& s = *content.spectrum;
    // Rows stop at the shorter of the two lists, so a longer list's extra entries are left out
    // rather than read out of range.
    for (std::size_t i = 0; i < s.wavelengths.size() && i < s.absorbances.size(); ++i)
      spectrum.table.rows.push_back(
          {std::to_string(s.wavelengths[i]), absorbanceText(s.absorbances[i])});
    texts.spectrum = std::move(spectrum);
  }
  if (content.law) {
    const auto& law = *content.law;
    CalibrationTexts cal;
    cal.standards.header = {"Cuve", "C (" + law.unit + ")", "A"};
    for (int i = 0; i < core::kCuvetteCount; ++i) {
      const auto& c = state.concentrations[static_cast<std::size_t>(i)];
      const auto& a = state.absorbances[static_cast<std::size_t>(i)];
      // Only cuvettes with a concentration or an absorbance get a row, numbered by position from
      // 1, so an empty third cuvette gives rows 1, 2, 4.
      if (!c && !a) continue;
      cal.standards.rows.push_back(
          {std::to_string(i + 1), c ? concentrationText(*c) : "", a ? absorbanceText(*a) : ""});
    }
    for (std::size_t i = 0; i < law.xAbsorbances.size(); ++i) {
      // One reading is named "X", several "X1", "X2", …; a reading without a concentration gets an
      // empty cell.
      const std::string name = law.xAbsorbances.size() == 1 ? "X" : "X" + std::to_string(i + 1);
      cal.standards.rows.push_back(
          {name, i < law.xConcentrations.size() ? concentrationText(law.xConcentrations[i]) : "",
           absorbanceText(law.xAbsorbances[i])});
    }
    cal.equation = decimalCommas(law.equationText);
    // Without a fitted result the part has its table and equation but no result lines.
    if (law.result) {
      cal.lines = marked(calibration::resultLines(*law.result, law.unit), law.result->remarks());
    }
    texts.calibration = std::move(cal);
  }
  if (content.kinetics) {
    const auto& run = *content.kinetics;
    KineticsTexts kin;
    // Each setting shows the started run's value when there is one, else the typed entry;
    // "Mesures" counts the run's absorbances.
    kin.settings = {
        "Délai : " + settingText(state.delai, state.delai_saisie) + " s",
        "Intervalle : " + settingText(state.intervalle, state.intervalle_saisie) + " s",
        "Durée : " + settingText(state.duree_totale, state.duree_totale_saisie) + " min",
        "Mesures : " + std::to_string(run.absorbances.size()),
    };
    if (!state.longueur_onde_selection.empty())
      kin.settings.push_back("Longueur d'onde : " + state.longueur_onde_selection);
    // With no model, no line is flagged as a remark.
    kin.lines = marked(kinetics::kineticsResultLines(run.model),
                       run.model ? run.model->remarks() : std::vector<std::string>{});
    texts.kinetics = std::move(kin);
  }
  return texts;
}

}  // namespace ocrelis::report
