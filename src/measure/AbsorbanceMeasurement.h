#pragma once

#include <optional>

#include "core/Absorbance.h"
#include "ui/AppContext.h"

namespace ocrelis::measure {

// One absorbance at the selected wavelength, shown large on the media panel.
class AbsorbanceMeasurement {
 public:
  explicit AbsorbanceMeasurement(ui::AppContext context) : m_ctx(std::move(context)) {}

  // The action of btn_absorbance, and the measurement of the calibration table's cuvettes.
  // nullopt when the exchange failed: the link-loss shutdown has run and the caller stops.
  std::optional<core::Absorbance> mesure_absorbance();

 private:
  ui::AppContext m_ctx;
};

}  // namespace ocrelis::measure
