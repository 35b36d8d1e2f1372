#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <optional>

#include "core/AppState.h"
#include "ui/AppContext.h"

class QComboBox;
class QGraphicsPixmapItem;
class QLineEdit;
class QWidget;

namespace ocrelis::measure {
class AbsorbanceMeasurement;
}
namespace ocrelis::ui {
class Canvas;
class CanvasText;
class ImageButton;
}  // namespace ocrelis::ui

namespace ocrelis::calibration {

class Calibration;

// The seven standard cuvettes of the law screen: a button that measures each one, an entry
// for its concentration and its measured absorbance, and the unit choice. Owns the
// validation of the entries, which rebuilds the complete pairs, and the clearing.
class CalibrationTable : public QObject {
  Q_OBJECT
 public:
  static constexpr int kCount = core::kCuvetteCount;
  static const QString kExemples;

  CalibrationTable(ui::AppContext context, Calibration& calibration,
                   measure::AbsorbanceMeasurement& measurement);

  // Parses the seven entries into `concentrations` and rebuilds the pair lists; false, after
  // a warning naming the first invalid cuvette, when an entry does not read as a number.
  bool valide_tableau();
  // Return in entry i.
  void lecture_saisie(int i);
  // The button of cuvette i: measures it.
  void clique_bouton(int i);
  void effacer_tableau();
  // A unit chosen in the unit box.
  void selection_unite(const QString& unit);
  void desactive_btn_tableau();
  void active_btn_tableau();
  // Shows the lesson's unit, entries and measured absorbances.
  void showLesson();

  // The table frame of the window's row 3 on the law screen, and the table canvas in it.
  QWidget* frame() const { return m_frame; }
  ui::Canvas* canvas() const { return m_canvas; }
  // Gives the keyboard focus back to the entry that last had it (the first one at first).
  void restoreFocus();

  QLineEdit* entry(int i) const { return m_entries[i]; }
  QComboBox* unitBox() const { return m_unit; }
  ui::ImageButton* cuvetteButton(int i) const { return m_buttons[i]; }
  ui::CanvasText* absorbanceText(int i) const { return m_absTexts[i]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The canvas's cells as text for a screen reader.
  void describeCells();
  void draw();
  void enableGraphButtonsByPairs();
  bool pairsEmpty() const;

  ui::AppContext m_ctx;
  Calibration& m_cal;
  measure::AbsorbanceMeasurement& m_measurement;
  QWidget* m_frame;
  ui::Canvas* m_canvas;
  QComboBox* m_unit = nullptr;
  std::array<ui::ImageButton*, kCount> m_buttons{};
  std::array<QLineEdit*, kCount> m_entries{};
  std::array<ui::CanvasText*, kCount> m_absTexts{};
  int m_focusEntry = 0;
};

}  // namespace ocrelis::calibration
