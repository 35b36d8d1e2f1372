#pragma once

#include <QImage>
#include <functional>

#include "ui/AppContext.h"

namespace ocrelis::measure {

// What the spectrum's graph and tiles open: the enlarged view, the picture save and the
// colour wheel. They read the spectrum and never talk to the instrument.
class SpectrumTools {
 public:
  explicit SpectrumTools(ui::AppContext context) : m_ctx(std::move(context)) {}

  // The background of the drawn spectrum, for the enlarged views.
  void setBackgroundSource(std::function<const QImage&()> source) {
    m_background = std::move(source);
  }

  // Opens an enlarged view of the spectrum as it is now; returns when the user closes it.
  void detacher_graphique_spectre_normal();
  // Saves the embedded graph as a PNG, JPEG or SVG picture chosen in the save dialog.
  void enregistrer_graphique_spectre();
  // Opens the colour wheel and returns at once.
  void cercle_chromatique();

 private:
  ui::AppContext m_ctx;
  std::function<const QImage&()> m_background;
};

}  // namespace ocrelis::measure
