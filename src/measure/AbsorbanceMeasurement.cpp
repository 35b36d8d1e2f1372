#include "measure/AbsorbanceMeasurement.h"

#include "app/AppState.h"
#include "app/InfoBar.h"
#include "app/Look.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "instrument/Protocol.h"

namespace ocrelis::measure {

std::optional<app::Absorbance> AbsorbanceMeasurement::mesure_absorbance() {
  app::AppState& state = m_ctx.state;
  app::MainWindow& window = m_ctx.window;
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
  const QStringList tags{QString::fromLatin1(app::Canvas::kMessage)};
  window.medias()->addText(QStringLiteral("Longueur d'onde : "), m_ctx.look.roboto(14, true),
                           Qt::black, QPointF(20, 370), app::Anchor::TopLeft, tags, Qt::AlignLeft);
  window.medias()->addText(
      QStringLiteral("λ = ") + QString::fromStdString(state.longueur_onde_selection),
      m_ctx.look.calibri(16, true), Qt::red, QPointF(204, 368), app::Anchor::TopLeft, tags,
      Qt::AlignLeft);
  window.setMediaPicture(QStringLiteral("mesure_cuve"));
  app::CanvasText* value = window.drawValueText(QStringLiteral("-.---"));
  window.forceRedraw();

  // Only the first number of the line counts.
  const auto numbers = instrument::readReplyNumbers(*state.port_serie, 1);
  if (!numbers) {
    m_ctx.linkLoss();
    return std::nullopt;
  }
  const app::Absorbance absorbance = app::absorbanceFromReading(numbers->front());
  window.infoBar()->setText(QStringLiteral("Mesure terminée !"));
  value->setText(QString::fromStdString(app::threeDecimalsText(absorbance.value())));
  window.forceRedraw();
  m_ctx.menu.activer_btn_menu();
  return absorbance;
}

}  // namespace ocrelis::measure
