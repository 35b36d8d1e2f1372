#include "kinetics/ValueListSpinBox.h"

#include <QLineEdit>

namespace ocrelis::kinetics {

ValueListSpinBox::ValueListSpinBox(const QString& name, QStringList values, QWidget* parent)
    : QSpinBox(parent), m_values(std::move(values)) {
  setObjectName(name);
  setRange(0, static_cast<int>(m_values.size()) - 1);
  setWrapping(true);
  setAlignment(Qt::AlignCenter);
  lineEdit()->setReadOnly(true);
  setValue(0);
}

bool ValueListSpinBox::setCurrentText(const QString& text) {
  const auto index = m_values.indexOf(text);
  if (index < 0) return false;
  setValue(static_cast<int>(index));
  return true;
}

QString ValueListSpinBox::textFromValue(int value) const { return m_values.value(value); }

int ValueListSpinBox::valueFromText(const QString& text) const {
  const auto index = m_values.indexOf(text);
  return index < 0 ? value() : static_cast<int>(index);
}

QValidator::State ValueListSpinBox::validate(QString& input, int&) const {
  return m_values.contains(input) ? QValidator::Acceptable : QValidator::Invalid;
}

}  // namespace ocrelis::kinetics
