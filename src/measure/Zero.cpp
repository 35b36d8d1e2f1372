#include "measure/Zero.h"

#include <QPushButton>

#include "core/AppState.h"
#include "instrument/Instrument.h"
#include "measure/MeasurementOpening.h"
#include "ui/Announcement.h"
#include "ui/ImageButton.h"
#include "ui/InfoBar.h"
#include "ui/InstrumentExchange.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"

namespace ocrelis::measure {

void Zero::faire_le_blanc() {
  if (!openMeasurement(m_ctx, true)) return;
  core::AppState& state = m_ctx.state;
  ui::MainWindow& window = m_ctx.window;

  // The waiting screen is drawn before the exchange starts, so it shows even when the
  // acknowledgement comes at once.
  window.setMediaPicture(QStringLiteral("mesure_blanc"));
  window.drawPromptBox(QStringLiteral("Réglage du zéro"), 160, false);
  ui::CanvasText* value = window.drawValueText(QStringLiteral("-.---"));

  auto work = [](platform::InstrumentPort& port) -> ui::InstrumentExchange::Reply {
    instrument::ExchangeError error;
    if (!instrument::Instrument(port).zero(&error)) return error;
    return std::vector<double>{};
  };
  m_ctx.exchange.start(
      state.port_serie.get(), work, [this, value](ui::InstrumentExchange::Reply reply) {
        if (!reply) {
          m_ctx.linkLoss();
          return;
        }
        m_ctx.window.infoBar()->setStatus(QStringLiteral("Le réglage du zéro est terminé !"));
        if (m_ctx.window.showsMessage(value)) value->setText(QStringLiteral("0.000"));
        m_ctx.state.blanc = true;
        m_ctx.menu.activer_btn_menu();
        ui::announce(*m_ctx.window.medias(), QStringLiteral("Zéro réglé : 0,000"),
                     m_ctx.menu.button(ui::MainMenu::Spectre)->button());
      });
}

}  // namespace ocrelis::measure
