#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calibration/core/CalibrationResult.h"
#include "core/Absorbance.h"
#include "export/core/LessonRecord.h"
#include "kinetics/core/KineticsModel.h"

namespace ocrelis::export_ {

// What the workbook holds, copied out of the application state at the moment of the export.
// A visible sheet is written only when its part is present.
struct SpectrumSheet {
  std::vector<int> wavelengths;  // 6 or 8, ascending
  std::vector<core::Absorbance> absorbances;
};

struct LawSheet {
  std::vector<double> concentrations;  // the complete pairs, in cuvette order
  std::vector<core::Absorbance> absorbances;
  std::string unit;
  std::vector<double> xConcentrations;  // the X history, oldest first
  std::vector<core::Absorbance> xAbsorbances;
  std::string equationText;  // the second line of the chart title
  // k with its uncertainty, R² and the current X; none when the slope is undefined or 0.
  std::optional<calibration::CalibrationResult> result;
};

struct KineticsSheet {
  std::vector<int> times;  // nominal time stamps, s
  std::vector<core::Absorbance> absorbances;
  std::optional<kinetics::KineticsModel> model;  // none when not calculable
};

struct WorkbookContent {
  std::optional<SpectrumSheet> spectrum;
  std::optional<LawSheet> law;
  std::optional<KineticsSheet> kinetics;
  std::string wavelengthLabel;  // "415 nm", for the vertical axis titles
  std::string logoPath = "images/logo.png";
  // The whole lesson, for the hidden sheet "Ocrelis" that lets the workbook open again; none
  // writes no such sheet.
  std::optional<LessonRecord> lesson;

  bool empty() const { return !spectrum && !law && !kinetics; }
};

}  // namespace ocrelis::export_
