#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ocrelis::core {
struct AppState;
}

// The texts of the lesson's report, as a pupil copies them into a report: every number with a
// decimal comma. The result lines are the result boxes' own, so the report says what the
// screens say.
namespace ocrelis::report {

// A point between two digits becomes a comma ("k = 0.524" gives "k = 0,524"); a sentence's
// full stop, "·" and "U = 2u" stay as they are.
std::string decimalCommas(std::string_view text);
std::vector<std::string> decimalCommas(const std::vector<std::string>& lines);

// "AS7341 (8 longueurs d'onde, 415 à 680 nm)"; empty without wavelengths.
std::string instrumentModelText(const std::vector<int>& wavelengths);

struct TextTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};

// A line of a result box, and whether it is one of the result's remarks.
struct ResultLine {
  std::string text;
  bool remark = false;
};

struct SpectrumTexts {
  TextTable table;  // λ (nm), A: one row a wavelength
};

struct CalibrationTexts {
  TextTable standards;   // cuvette, C, A; then one row an X reading
  std::string equation;  // "A = 1,234·10⁴ × C", the model line's
  std::vector<ResultLine> lines;
};

struct KineticsTexts {
  std::vector<std::string> settings;
  std::vector<ResultLine> lines;
};

// What exists of the lesson. Kept spectra and kept runs, once the lesson holds them, add
// their own parts here.
struct LessonTexts {
  std::optional<SpectrumTexts> spectrum;
  std::optional<CalibrationTexts> calibration;
  std::optional<KineticsTexts> kinetics;
  bool empty() const { return !spectrum && !calibration && !kinetics; }
};

LessonTexts lessonTexts(const core::AppState& state);

}  // namespace ocrelis::report
