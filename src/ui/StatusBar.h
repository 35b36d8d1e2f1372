#pragma once

#include <QFont>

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
  // A lasting warning (the information bar is taken by the hover help), shown over the credit
  // line, shortened to fit with the whole text as its tool tip; "" takes it away.
  void setNotice(const QString& text);
  QString notice() const { return m_noticeText; }

  CanvasText* wavelengthText() const { return m_wavelength; }
  CanvasText* timerText() const { return m_timer; }
  CanvasText* creditText() const { return m_credit; }

  static QString creditLine();

 private:
  CanvasText* m_wavelength;
  CanvasText* m_timer;
  CanvasText* m_credit;
  static constexpr int kNoticeX = 580;  // right of the kinetics timer
  CanvasText* m_notice;
  QFont m_noticeFont;
  QString m_noticeText;
};

}  // namespace ocrelis::ui
