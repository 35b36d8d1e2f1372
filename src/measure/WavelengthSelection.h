#pragma once

#include <QString>
#include <chrono>

#include "ui/AppContext.h"

namespace ocrelis::measure {

// "415 nm": how the dialog, the status bar and the lesson name a wavelength.
QString wavelengthLabel(int nanometres);

// The choice of the working wavelength, stored, shown in the status bar and sent to the
// instrument.
class WavelengthSelection {
 public:
  explicit WavelengthSelection(ui::AppContext context) : m_ctx(std::move(context)) {}

  // The action of btn_onde: returns once the dialog has gone and the pause has passed.
  void choix_longueur_onde();
  // Applies the label chosen in the dialog (the release over "Valider").
  void action(const QString& label);

  // The pause after the dialog closes (1 s; tests shorten it).
  void setPause(std::chrono::milliseconds pause) { m_pause = pause; }

 private:
  ui::AppContext m_ctx;
  std::chrono::milliseconds m_pause{1000};
};

}  // namespace ocrelis::measure
