#pragma once

#include <QSpinBox>
#include <QStringList>

namespace ocrelis::kinetics {

// A spin box over a fixed list of values: nothing can be typed, the arrows, keys and wheel
// step through the list, and stepping past either end wraps to the other. A screen reader
// hears the number shown, not its place in the list.
class ValueListSpinBox : public QSpinBox {
  Q_OBJECT
 public:
  ValueListSpinBox(const QString& name, QStringList values, QWidget* parent = nullptr);

  QString currentText() const { return m_values.value(value()); }
  // The number shown for an index of the list.
  int shownValue(int index) const;
  // False, and nothing changes, for a text that is not in the list.
  bool setCurrentText(const QString& text);

 protected:
  QString textFromValue(int value) const override;
  int valueFromText(const QString& text) const override;
  QValidator::State validate(QString& input, int& pos) const override;

 private:
  QStringList m_values;
};

}  // namespace ocrelis::kinetics
