#pragma once

#include <string>
#include <vector>

#include "core/Absorbance.h"

namespace ocrelis::export_ {

// Clipboard texts: a header line, then one "x<TAB>y<LF>" line per point, each field in its
// plain-number text, and finally every full stop turned into a comma so that a French
// spreadsheet reads the numbers.
std::string spectrumClipboardText(const std::vector<int>& wavelengths,
                                  const std::vector<core::Absorbance>& absorbances);
std::string calibrationClipboardText(const std::vector<double>& concentrations,
                                     const std::vector<core::Absorbance>& absorbances);
std::string kineticsClipboardText(const std::vector<int>& times,
                                  const std::vector<core::Absorbance>& absorbances);

}  // namespace ocrelis::export_
