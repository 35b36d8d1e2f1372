#pragma once

#include "core/AppState.h"
#include "export/core/WorkbookContent.h"

namespace ocrelis::export_ {

// The workbook of everything the state holds now: a sheet for each kind of data that exists,
// the wavelength label and the unit as selected at this moment. For a rescue workbook the X
// history alone also makes a law sheet, so that no reading is lost. The lesson for the hidden
// sheet is the state's, its entry texts those of its concentrations; a caller that has the
// widgets' texts puts them in.
WorkbookContent workbookFromState(const core::AppState& state, bool rescue = false);

// The workbook of a lesson as the state would hold it, the lesson's own texts included.
WorkbookContent workbookFromLesson(const LessonRecord& lesson);

// Whether anything was measured that a rescue workbook would keep: a spectrum, a complete pair
// or an X reading, a kinetics point.
bool hasMeasurements(const core::AppState& state);

}  // namespace ocrelis::export_
