#include "measure/AbsorbanceMeasurement.h"

#include "core/AppState.h"
#include "instrument/Protocol.h"
#include "ui/InfoBar.h"
#include "ui/Look.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"

namespace ocrelis::measure {

std::optional<core::Absorbance> AbsorbanceMeasurement::mesure_absorbance() {
  core::AppState& state = m_ctx.state;
  ui::MainWindow& window = m_ctx.window;
  m_ctx.menu.desactiver_btn_menu();
  window.hideSpectrumGraph();
  window.clearMessages();
  state.survol_btn = false;

  if (!instrument::sendCommand(*state.port_serie, "absorbance")) {
    m_ctx.linkLoss();
    return std::nullopt;
  }
  window.infoBar()->setStatus(QStringLiteral("Mesure en cours..."));
  window.drawPromptBox(QStringLiteral("Mesure de l'absorbance A"), 100, false);
  const QStringList tags{QString::fromLatin1(ui::Canvas::kMessage)};
  window.medias()->addText(QStringLiteral("Longueur d'onde : "), m_ctx.look.roboto(14, true),
                           Qt::black, QPointF(20, 370), ui::Anchor::TopLeft, tags, Qt::AlignLeft);
  window.medias()->addText(
      QStringLiteral("λ = ") + QString::fromStdString(state.longueur_onde_selection),
      m_ctx.look.calibri(16, true), Qt::red, QPointF(204, 368), ui::Anchor::TopLeft, tags,
      Qt::AlignLeft);
  window.setMediaPicture(QStringLiteral("mesure_cuve"));
  ui::CanvasText* value = window.drawValueText(QStringLiteral("-.---"));
  window.forceRedraw();

  // Only the first number of the line counts.
  const auto numbers = instrument::readReplyNumbers(*state.port_serie, 1);
  if (!numbers) {
    m_ctx.linkLoss();
    return std::nullopt;
  }
  const core::Absorbance absorbance = core::absorbanceFromReading(numbers->front());
  window.infoBar()->setText(QStringLiteral("Mesure terminée !"));
  value->setText(QString::fromStdString(core::threeDecimalsText(absorbance.value())));
  window.forceRedraw();
  m_ctx.menu.activer_btn_menu();
  return absorbance;
}

}  // namespace ocrelis::measure
