#pragma once

#include <QObject>
#include <QPoint>

#include "core/Lesson.h"
#include "ui/AppContext.h"

class QMenu;
class QPushButton;
class QWidget;

namespace ocrelis::measure {
class AbsorbanceMeasurement;
}
namespace ocrelis::ui {
class Canvas;
class CanvasText;
}  // namespace ocrelis::ui

namespace ocrelis::calibration {

class Calibration;

// The X column right of the calibration table: the X button, the concentration of the sample
// read off the model, its measured absorbance, and the X history with its right-button
// deletion.
class CuvetteX : public QObject {
  Q_OBJECT
 public:
  CuvetteX(ui::AppContext context, Calibration& calibration,
           measure::AbsorbanceMeasurement& measurement, QWidget& tableFrame);

  // The X button's command.
  void clique_btn_cuveX();
  // A right-button press on the X button, at a position on the screen.
  void menu_context_cuveX(QPoint globalPos);
  // The pop-up menu's entry: deletes the last X measurement.
  void effacer_cuveX();

  // Blanks the concentration and absorbance texts (clearing the table).
  void blankTexts();
  // Shows the concentration of X in `form` (the lesson keeps the form its operations left).
  void showConcentration(core::XConcentrationText form);
  // Shows the lesson's X absorbance and concentration.
  void showLesson();

  ui::Canvas* canvas() const { return m_canvas; }
  QPushButton* button() const { return m_button; }
  ui::CanvasText* concentrationText() const { return m_concentration; }
  ui::CanvasText* absorbanceText() const { return m_absorbance; }
  // The pop-up menu, once first opened.
  QMenu* menu() const { return m_menu; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // C_X and the absorbance as text for a screen reader.
  void describe();
  ui::AppContext m_ctx;
  Calibration& m_cal;
  measure::AbsorbanceMeasurement& m_measurement;
  ui::Canvas* m_canvas;
  QPushButton* m_button;
  ui::CanvasText* m_concentration = nullptr;
  ui::CanvasText* m_absorbance = nullptr;
  QMenu* m_menu = nullptr;
};

}  // namespace ocrelis::calibration
