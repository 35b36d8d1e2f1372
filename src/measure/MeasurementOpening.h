#pragma once

#include "ui/AppContext.h"

namespace ocrelis::measure {

// How the zero, the absorbance and the spectrum begin: nothing while an exchange is under way
// (the window takes no input then; this guards calls from elsewhere); else the main menu is
// disabled, the messages go (the spectrum graph too when `hideSpectrumGraph`), the menu's hover
// pictures stop, and the information bar says "Mesure en cours...". False when busy.
bool openMeasurement(const ui::AppContext& context, bool hideSpectrumGraph);

}  // namespace ocrelis::measure
