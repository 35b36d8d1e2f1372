/*
 * Base fixture for the measurement tests. It installs an open scripted port as the instrument,
 * marks the link connected, sets an eight-wavelength model and the spectrum background, counts
 * link losses instead of shutting down, removes the wavelength pause and enables the menu. Tests
 * feed reply bytes to m_port and read back what was written. Helpers run the zero, spectrum and
 * absorbance measurements and find the message texts on the media canvas.
 */
#pragma once

#include "measure/WavelengthSelection.h"
#include "support/AppFixture.h"
#include "support/ScriptedPort.h"
#include "ui/Canvas.h"
#include "ui/ImageButton.h"
#include "ui/MainMenu.h"

namespace ocrelis::test {

// The main window with an open scripted instrument; the link-loss shutdown is only counted.
class MeasurementTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    auto port = std::make_unique<ScriptedPort>();
    port->allowDevice("scripted");
    ASSERT_TRUE(port->open("scripted"));
    m_port = port.get();
    state().port_serie = std::move(port);
    state().connexion = true;
    (void)state().setModel({415, 445, 480, 515, 555, 590, 630, 680});
    state().image_spectre_fond = "images/spectre_fond.png";
    m_app->setLinkLoss([this] { ++m_linkLosses; });
    // With no pause, a wavelength choice returns without a delay.
    m_app->wavelength().setPause(std::chrono::milliseconds(0));
    m_app->menu()->activer_btn_menu();
  }

  void zero() { measureZero(*m_app); }
  void spectrum() { measureSpectrum(*m_app); }
  std::optional<core::Absorbance> absorbance() { return measureAbsorbance(*m_app); }

  ui::CanvasText* valueText() {
    for (QGraphicsItem* item : window().medias()->itemsTagged(ui::Canvas::kMessage)) {
      auto* text = dynamic_cast<ui::CanvasText*>(item);
      // The measured value is the one message text in 36-point type; null if none is shown.
      if (text && text->font().pointSize() == 36) return text;
    }
    return nullptr;
  }
  QStringList messageTexts() {
    QStringList texts;
    for (QGraphicsItem* item : window().medias()->itemsTagged(ui::Canvas::kMessage)) {
      if (auto* text = dynamic_cast<ui::CanvasText*>(item)) texts << text->text();
    }
    return texts;
  }
  bool enabled(ui::MainMenu::Button b) { return m_app->menu()->button(b)->isEnabledState(); }

  ScriptedPort* m_port = nullptr;
  int m_linkLosses = 0;
};

}  // namespace ocrelis::test
