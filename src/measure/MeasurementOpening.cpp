/*
 * Holds the common first step of the zero, absorbance and spectrum measurements. Callers must
 * check the result before starting an exchange, because false means nothing was changed.
 */
#include "measure/MeasurementOpening.h"

#include "core/AppState.h"
#include "ui/InfoBar.h"
#include "ui/InstrumentExchange.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"

namespace ocrelis::measure {

bool openMeasurement(const ui::AppContext& context, bool hideSpectrumGraph) {
  if (context.exchange.isBusy()) return false;
  context.menu.desactiver_btn_menu();
  context.window.clearMessages();
  if (hideSpectrumGraph) context.window.hideSpectrumGraph();
  context.state.survol_btn = false;
  context.window.infoBar()->setStatus(QStringLiteral("Mesure en cours..."));
  return true;
}

}  // namespace ocrelis::measure
