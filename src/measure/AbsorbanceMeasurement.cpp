/*
 * Runs one absorbance reading at the selected wavelength. It opens the measurement with the
 * spectrum graph hidden, draws the prompt, the wavelength and a "-.---" placeholder, then hands
 * the instrument exchange to the shared exchange runner. The reply callback either runs the
 * link-loss shutdown or turns the reading into an absorbance. On success it writes the value into
 * the placeholder while that text is still shown and re-enables the menu. It then announces the
 * value when no callback was given, or passes the value to the callback.
 */
#include "measure/AbsorbanceMeasurement.h"

#include <QPushButton>

#include "core/AppState.h"
#include "instrument/Instrument.h"
#include "measure/MeasurementOpening.h"
#include "ui/Announcement.h"
#include "ui/ImageButton.h"
#include "ui/InfoBar.h"
#include "ui/InstrumentExchange.h"
#include "ui/Look.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"

namespace ocrelis::measure {

bool AbsorbanceMeasurement::mesure_absorbance(Measured measured) {
  // Passing true also hides the spectrum graph. A busy exchange makes the whole call return false
  // before anything is drawn.
  if (!openMeasurement(m_ctx, true)) return false;
  core::AppState& state = m_ctx.state;
  ui::MainWindow& window = m_ctx.window;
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

  // The lambda captures nothing, so it reads no window or state, only the port. A reading comes
  // back as a one-element vector, which the reply callback reads with front(). A failed reading
  // returns the exchange error instead.
  auto work = [](platform::InstrumentPort& port) -> ui::InstrumentExchange::Reply {
    instrument::ExchangeError error;
    const auto reading = instrument::Instrument(port).absorbance(&error);
    if (!reading) return error;
    return std::vector<double>{*reading};
  };
  return m_ctx.exchange.start(
      state.port_serie.get(), work,
      [this, value, measured = std::move(measured)](ui::InstrumentExchange::Reply reply) {
        if (!reply) {
          m_ctx.linkLoss();
          return;
        }
        const core::Absorbance absorbance = core::absorbanceFromReading(reply->front());
        m_ctx.window.infoBar()->setText(QStringLiteral("Mesure terminée !"));
        // `value` is a raw pointer captured when the placeholder was drawn, so it is written only
        // when the window still reports that text as shown.
        if (m_ctx.window.showsMessage(value)) {
          value->setText(QString::fromStdString(core::threeDecimalsText(absorbance.value())));
        }
        m_ctx.menu.activer_btn_menu();
        // A measurement of the table or of X tells its own cuvette.
        if (!measured) {
          ui::announce(*m_ctx.window.medias(),
                       QStringLiteral("Absorbance : ") +
                           ui::spokenNumber(
                               QString::fromStdString(core::threeDecimalsText(absorbance.value()))),
                       m_ctx.menu.button(ui::MainMenu::Loi)->button());
        }
        if (measured) measured(absorbance);
      });
}

}  // namespace ocrelis::measure
