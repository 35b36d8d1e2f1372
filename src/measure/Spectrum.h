#pragma once

#include <QImage>
#include <vector>

#include "ui/AppContext.h"

namespace ocrelis::plot {
class HoverCursor;
}

namespace ocrelis::measure {

class SpectrumTools;

// The absorption spectrum: one exchange, then the embedded graph with its three tool tiles.
class Spectrum {
 public:
  Spectrum(ui::AppContext context, SpectrumTools& tools);

  // The action of btn_spectre. Returns once the waiting screen is drawn; the graph (or the
  // link-loss shutdown) comes with the reply.
  void faire_le_spectre();
  // Shows the spectrum the state holds (a restored lesson's) with its tiles, as after a
  // measurement. False when its background picture cannot be read.
  bool afficher_spectre();

  // The background picture of the last spectrum drawn (null before the first).
  const QImage& background() const { return m_background; }

 private:
  void showSpectrum(const std::vector<double>& numbers);
  // Shows the panel and draws the spectrum held in the state on it; false when it cannot.
  bool drawCurrent();
  void placeTiles();
  // Tells a screen reader the new spectrum, its points as text.
  void announceSpectrum();

  ui::AppContext m_ctx;
  SpectrumTools& m_tools;
  plot::HoverCursor* m_cursor;
  QImage m_background;
};

}  // namespace ocrelis::measure
