#include "measure/Zero.h"

#include "core/AppState.h"
#include "instrument/Protocol.h"
#include "ui/InfoBar.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"

namespace ocrelis::measure {

void Zero::faire_le_blanc() {
  core::AppState& state = m_ctx.state;
  ui::MainWindow& window = m_ctx.window;
  m_ctx.menu.desactiver_btn_menu();
  window.clearMessages();
  window.hideSpectrumGraph();
  state.survol_btn = false;

  if (!instrument::sendCommand(*state.port_serie, "blanc")) {
    m_ctx.linkLoss();
    return;
  }
  window.setMediaPicture(QStringLiteral("mesure_blanc"));
  window.drawPromptBox(QStringLiteral("Réglage du zéro"), 160, false);
  ui::CanvasText* value = window.drawValueText(QStringLiteral("-.---"));
  window.infoBar()->setStatus(QStringLiteral("Mesure en cours..."));
  window.forceRedraw();

  // Bytes before the first "A" (the end of an earlier reply) are dropped.
  if (!instrument::awaitByte(*state.port_serie, "A")) {
    m_ctx.linkLoss();
    return;
  }
  window.infoBar()->setStatus(QStringLiteral("Le réglage du zéro est terminé !"));
  value->setText(QStringLiteral("0.000"));
  state.blanc = true;
  m_ctx.menu.activer_btn_menu();
}

}  // namespace ocrelis::measure
