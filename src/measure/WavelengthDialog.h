#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QPushButton;

namespace ocrelis::ui {
class Look;
class Pictures;
}  // namespace ocrelis::ui
namespace ocrelis::measure {

// The dialog that offers the instrument's wavelength labels. A mouse-button release on
// "Valider" applies the choice; the button's click then closes the dialog. A keyboard
// activation (Space, Return) has no release, so it applies and closes together.
class WavelengthDialog : public QDialog {
  Q_OBJECT
 public:
  WavelengthDialog(const QStringList& labels, const QString& current, const ui::Look& look,
                   const ui::Pictures& pictures, QWidget* mainWindow);

  void setOnApply(std::function<void()> apply) { m_apply = std::move(apply); }
  QString chosenLabel() const;

  QComboBox* list() const { return m_list; }
  QPushButton* validateButton() const { return m_valider; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void apply();

  QComboBox* m_list;
  QPushButton* m_valider;
  std::function<void()> m_apply;
  bool m_appliedByRelease = false;
};

}  // namespace ocrelis::measure
