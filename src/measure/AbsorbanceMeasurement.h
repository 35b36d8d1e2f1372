#pragma once

#include <optional>

#include "app/Absorbance.h"
#include "app/AppContext.h"

namespace ocrelis::measure {

// One absorbance at the selected wavelength, shown large on the media panel.
class AbsorbanceMeasurement {
 public:
  explicit AbsorbanceMeasurement(app::AppContext context) : m_ctx(std::move(context)) {}

  // The action of btn_absorbance, and the measurement of the calibration table's cuvettes.
  // nullopt when the exchange failed: the link-loss shutdown has run and the caller stops.
  std::optional<app::Absorbance> mesure_absorbance();

 private:
  app::AppContext m_ctx;
};

}  // namespace ocrelis::measure
