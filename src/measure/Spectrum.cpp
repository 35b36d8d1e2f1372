#include "measure/Spectrum.h"

#include "app/AppState.h"
#include "app/InfoBar.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/ToolTile.h"
#include "instrument/Protocol.h"
#include "measure/SpectrumGraph.h"
#include "measure/SpectrumMath.h"
#include "measure/SpectrumTools.h"
#include "plot/Figure.h"
#include "plot/HoverCursor.h"

namespace ocrelis::measure {

Spectrum::Spectrum(app::AppContext context, SpectrumTools& tools)
    : m_ctx(std::move(context)), m_tools(tools) {
  plot::Figure* figure = m_ctx.window.spectrumPanel()->figure();
  m_cursor = new plot::HoverCursor(*figure, figure);
  // Connected once: one press opens one enlarged view however many spectra were drawn. Queued,
  // so that the view's own event loop does not run inside the figure's press handler.
  QObject::connect(
      figure, &plot::Figure::mousePressed, figure,
      [this](Qt::MouseButton) { m_tools.detacher_graphique_spectre_normal(); },
      Qt::QueuedConnection);
}

void Spectrum::faire_le_spectre() {
  app::AppState& state = m_ctx.state;
  app::MainWindow& window = m_ctx.window;
  m_ctx.menu.desactiver_btn_menu();
  window.clearMessages();
  state.survol_btn = false;

  if (!instrument::sendCommand(*state.port_serie, "spectre")) {
    m_ctx.linkLoss();
    return;
  }
  // A graph left on view by an earlier spectrum stays on view while this one is measured.
  window.setMediaPicture(QStringLiteral("image_cuve"));
  window.infoBar()->setStatus(QStringLiteral("Mesure en cours..."));
  window.forceRedraw();

  const std::size_t n = state.liste_longueurs_onde.size();
  const auto numbers = instrument::readReplyNumbers(*state.port_serie, n);
  if (!numbers) {
    m_ctx.linkLoss();
    return;
  }
  window.clearMessages();
  state.liste_absorbances_spectre = spectrumAbsorbances(*numbers, n);

  app::GraphPanel* panel = window.spectrumPanel();
  panel->showAt(QPoint(446, state.pad_y), QPoint(30, 5));
  m_background = QImage(QString::fromStdString(state.image_spectre_fond.value_or("")));
  if (m_background.isNull() ||
      !drawSpectrum(*panel->figure(), *m_cursor, kEmbeddedSpectrumStyle, state.liste_longueurs_onde,
                    state.liste_absorbances_spectre, m_background)) {
    m_ctx.linkLoss();
    return;
  }
  window.infoBar()->setText(QStringLiteral("Mesure terminée !"));
  placeTiles();
  m_ctx.menu.activer_btn_menu();
}

void Spectrum::placeTiles() {
  const int pad = m_ctx.state.pad_y;
  struct Place {
    const char* tile;
    int dy;
    QPoint caption;
  };
  const Place places[] = {
      {"canvas_spectre_exporter", 40, {10, 60}},
      {"canvas_enregistrer_graphique", 130, {5, 60}},
      {"canvas_cercle_chromatique", 235, {0, 60}},
  };
  for (const Place& p : places) {
    app::ToolTile* tile = m_ctx.window.tile(QString::fromLatin1(p.tile));
    tile->move(890, pad + p.dy);
    tile->placeCaption(p.caption);
    tile->show();
    tile->raise();
  }
}

}  // namespace ocrelis::measure
