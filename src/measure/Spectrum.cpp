/*
 * Measures the absorption spectrum and shows it in the main window's spectrum panel.
 * faire_le_spectre opens the measurement and requests one value per wavelength in the state's
 * list. The reply goes to showSpectrum, which stores the absorbances in the state, draws them
 * through drawCurrent, places the tool tiles, re-enables the menu and announces the result.
 * afficher_spectre reuses drawCurrent and placeTiles for a spectrum the state already holds. The
 * hover cursor made in the constructor and m_background serve every drawing, and presses on the
 * figure go to SpectrumTools.
 */
#include "measure/Spectrum.h"

#include <QFileInfo>
#include <QPushButton>

#include "core/AppState.h"
#include "core/NumberTexts.h"
#include "instrument/Instrument.h"
#include "measure/MeasurementOpening.h"
#include "measure/SpectrumGraph.h"
#include "measure/SpectrumTools.h"
#include "measure/core/SpectrumMath.h"
#include "platform/FailureLog.h"
#include "plot/Figure.h"
#include "plot/HoverCursor.h"
#include "plot/PlotCanvas.h"
#include "ui/Announcement.h"
#include "ui/ImageButton.h"
#include "ui/InfoBar.h"
#include "ui/InstrumentExchange.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "ui/ToolTile.h"

namespace ocrelis::measure {

Spectrum::Spectrum(ui::AppContext context, SpectrumTools& tools)
    : m_ctx(std::move(context)), m_tools(tools) {
  plot::Figure* figure = m_ctx.window.spectrumPanel()->figure();
  // Made once and reused by every drawing, since drawSpectrum clears and resets its targets each
  // time.
  m_cursor = new plot::HoverCursor(*figure, figure);
  // Connected once: one press opens one enlarged view however many spectra were drawn. Queued,
  // so that the view's own event loop does not run inside the figure's press handler.
  QObject::connect(
      figure, &plot::Figure::mousePressed, figure,
      [this](Qt::MouseButton) { m_tools.detacher_graphique_spectre_normal(); },
      Qt::QueuedConnection);
}

void Spectrum::faire_le_spectre() {
  // A graph left on view by an earlier spectrum stays on view while this one is measured.
  if (!openMeasurement(m_ctx, false)) return;
  core::AppState& state = m_ctx.state;
  m_ctx.window.setMediaPicture(QStringLiteral("image_cuve"));

  // The count is taken when the measurement starts and copied into the lambda, so the request asks
  // for as many values as the wavelength list held at that moment.
  const std::size_t n = state.liste_longueurs_onde.size();
  auto work = [n](platform::InstrumentPort& port) -> ui::InstrumentExchange::Reply {
    instrument::ExchangeError error;
    if (auto spectrum = instrument::Instrument(port).spectrum(n, &error)) return *spectrum;
    return error;
  };
  m_ctx.exchange.start(state.port_serie.get(), work, [this](ui::InstrumentExchange::Reply reply) {
    if (!reply) {
      m_ctx.linkLoss();
      return;
    }
    showSpectrum(*reply);
  });
}

void Spectrum::showSpectrum(const std::vector<double>& numbers) {
  core::AppState& state = m_ctx.state;
  ui::MainWindow& window = m_ctx.window;
  window.clearMessages();
  // The raw numbers become absorbances for that many wavelengths, and they are stored where
  // drawCurrent and announceSpectrum read them.
  state.measureSpectrum(spectrumAbsorbances(numbers, state.liste_longueurs_onde.size()));

  // A spectrum that cannot be drawn ends like a lost link: the failure is logged, linkLoss runs,
  // and the menu is not re-enabled here.
  if (!drawCurrent()) {
    platform::logFailure("the spectrum cannot be drawn",
                         "its background picture cannot be read or its data do not fit");
    m_ctx.linkLoss();
    return;
  }
  window.infoBar()->setText(QStringLiteral("Mesure terminée !"));
  placeTiles();
  m_ctx.menu.activer_btn_menu();
  announceSpectrum();
}

void Spectrum::announceSpectrum() {
  const core::AppState& state = m_ctx.state;
  const auto& values = state.liste_absorbances_spectre;
  // The shorter of the two lists bounds the loop, so indexing stays in range if they differ. Only
  // a strictly greater value moves `top`, so ties keep the first: 0.41, 0.52, 0.52 gives top = 1.
  const std::size_t n = std::min(values.size(), state.liste_longueurs_onde.size());
  if (n == 0) return;
  // Every point as text: the plot's markers are invisible to a screen reader.
  QStringList points;
  std::size_t top = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (values[i].value() > values[top].value()) top = i;
    points << QStringLiteral("%1 nm : %2")
                  .arg(state.liste_longueurs_onde[i])
                  .arg(ui::spokenNumber(
                      QString::fromStdString(core::threeDecimalsText(values[i].value()))));
  }
  plot::Figure* figure = m_ctx.window.spectrumPanel()->figure();
  figure->canvas().setAccessibleDescription(points.join(QStringLiteral(" ; ")));
  ui::announce(figure->canvas(),
               QStringLiteral("Spectre d'absorption, maximum à %1 nm : %2")
                   .arg(state.liste_longueurs_onde[top])
                   .arg(ui::spokenNumber(
                       QString::fromStdString(core::threeDecimalsText(values[top].value())))),
               m_ctx.menu.button(ui::MainMenu::Onde)->button());
}

bool Spectrum::afficher_spectre() {
  // Without stored absorbances there is nothing to show, and the panel is left as it was.
  if (m_ctx.state.liste_absorbances_spectre.empty()) return false;
  m_ctx.window.clearMessages();
  // On failure the panel that drawCurrent has just shown is hidden again, so no empty graph stays
  // on screen.
  if (!drawCurrent()) {
    m_ctx.window.spectrumPanel()->hide();
    return false;
  }
  placeTiles();
  return true;
}

bool Spectrum::drawCurrent() {
  const core::AppState& state = m_ctx.state;
  ui::GraphPanel* panel = m_ctx.window.spectrumPanel();
  // The panel's height follows the state's pad_y, as the tiles placed in placeTiles do.
  panel->showAt(QPoint(446, state.pad_y), QPoint(30, 5));
  // The model names its background as "images/<file>"; read it from the pictures' folder, which
  // is the installed one when Ocrelis does not run from a checkout.
  const QString background = QString::fromStdString(state.image_spectre_fond.value_or(""));
  // An empty or unreadable file name leaves m_background null, which makes this return false
  // without drawing. Otherwise the new picture replaces the one from the previous spectrum.
  m_background = QImage(m_ctx.pictures.path(QFileInfo(background).fileName()));
  return !m_background.isNull() &&
         drawSpectrum(*panel->figure(), *m_cursor, kEmbeddedSpectrumStyle,
                      state.liste_longueurs_onde, state.liste_absorbances_spectre, m_background);
}

void Spectrum::placeTiles() {
  const int pad = m_ctx.state.pad_y;
  struct Place {
    ui::Tile tile;
    int dy;
    QPoint caption;
  };
  // The tiles stack at x = 890, offset by 40, 130 and 235 pixels below pad_y: with pad_y = 100
  // they sit at y = 140, 230 and 335.
  const Place places[] = {
      {ui::Tile::SpectreExporter, 40, {10, 60}},
      {ui::Tile::EnregistrerGraphique, 130, {5, 60}},
      {ui::Tile::CercleChromatique, 235, {0, 60}},
  };
  for (const Place& p : places) {
    ui::ToolTile* tile = m_ctx.window.tile(p.tile);
    tile->move(890, pad + p.dy);
    tile->placeCaption(p.caption);
    tile->show();
    // Raising keeps each tile above the panel that drawCurrent has just shown.
    tile->raise();
  }
}

}  // namespace ocrelis::measure
