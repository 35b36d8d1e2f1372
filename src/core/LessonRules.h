#pragma once

#include <cstdint>
#include <optional>

#include "core/Lesson.h"

namespace ocrelis::core {

// What the screens, the exports and the results rely on in a lesson. One set of rules for
// every lesson that comes in (the session file, a workbook) and for the fuzz targets' check.
enum class LessonRule : std::uint8_t {
  ModelWavelengths,       // none, or those of one of the two models
  SelectionOfTheModel,    // none, or "<nm> nm" of one of them
  SpectrumPerWavelength,  // none, or one absorbance per wavelength
  KnownUnit,
  PairsOfEqualLengths,
  AtMostSevenPairs,
  XHistoryOfEqualLengths,
  KineticsOfEqualLengths,
  KineticsTimesFromZero,
  KineticsTimesIncrease,
  SettingTexts,  // the spin boxes' texts are values they offer
  SettingValues,
  FiniteNumbers,
  MeasurableAbsorbances,  // from 0 to kMaxAbsorbance (LessonBounds.h)
};

// The first rule the lesson breaks, or nothing.
std::optional<LessonRule> brokenRule(const Lesson& lesson);

// The rule broken, for a line on stderr ("calibration pairs of unequal lengths").
const char* ruleReason(LessonRule rule);
// The same for the teacher, after "Ce classeur ne peut pas être ouvert : ".
const char* ruleReasonFr(LessonRule rule);

// A value of a kinetics spin box: first, first + 5, ..., 60; and its text.
bool isSettingValue(int value, int first);
bool isSettingText(const std::string& text, int first);

}  // namespace ocrelis::core
