#pragma once

#include "ui/Canvas.h"

namespace ocrelis::ui {

class Look;
class Pictures;

// The white strip at the bottom of the window: the selected wavelength, the kinetics timer
// and the credit line over the decoration picture.
class StatusBar : public Canvas {
  Q_OBJECT
 public:
  static constexpr const char* kNoWavelength = "Aucune longueur d'onde de sélectionnée";

  StatusBar(const Look& look, const Pictures& pictures, QWidget* parent);

  void setWavelengthText(const QString& text);
  void setTimerText(const QString& text);
  void setTimerVisible(bool visible);

  CanvasText* wavelengthText() const { return m_wavelength; }
  CanvasText* timerText() const { return m_timer; }
  CanvasText* creditText() const { return m_credit; }

  static QString creditLine();

 private:
  CanvasText* m_wavelength;
  CanvasText* m_timer;
  CanvasText* m_credit;
};

}  // namespace ocrelis::ui
