#pragma once

#include <functional>

#include "core/Absorbance.h"
#include "ui/AppContext.h"

namespace ocrelis::measure {

// One absorbance at the selected wavelength, shown large on the media panel.
class AbsorbanceMeasurement {
 public:
  using Measured = std::function<void(core::Absorbance)>;

  explicit AbsorbanceMeasurement(ui::AppContext context) : m_ctx(std::move(context)) {}

  // The action of btn_absorbance, and the measurement of the calibration table's cuvettes.
  // Returns once the waiting screen is drawn. `measured` gets the value once it is shown; it
  // is not called when the exchange failed (the link-loss shutdown has run instead) or when
  // another exchange is still under way (then nothing starts: false).
  bool mesure_absorbance(Measured measured = {});

 private:
  ui::AppContext m_ctx;
};

}  // namespace ocrelis::measure
