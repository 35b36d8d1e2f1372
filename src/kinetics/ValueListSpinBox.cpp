#include "kinetics/ValueListSpinBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

#include "ui/OwnAccessible.h"

namespace ocrelis::kinetics {

namespace {

// The toolkit's spin box tells a screen reader its index in the list; this one tells the
// number it shows (10, not 1).
class ValueListAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit ValueListAccessible(ValueListSpinBox* spin)
      : QAccessibleWidget(spin, QAccessible::SpinBox) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return spin()->currentText();
    return QAccessibleWidget::text(t);
  }
  QVariant currentValue() const override { return spin()->currentText().toInt(); }
  void setCurrentValue(const QVariant& value) override {
    spin()->setCurrentText(QString::number(value.toInt()));
  }
  QVariant maximumValue() const override { return spin()->shownValue(spin()->maximum()); }
  QVariant minimumValue() const override { return spin()->shownValue(spin()->minimum()); }
  QVariant minimumStepSize() const override { return 1; }

 private:
  ValueListSpinBox* spin() const { return static_cast<ValueListSpinBox*>(widget()); }
};

QAccessibleInterface* valueListFactory(const QString&, QObject* object) {
  if (auto* spin = qobject_cast<ValueListSpinBox*>(object)) return new ValueListAccessible(spin);
  return nullptr;
}

}  // namespace

ValueListSpinBox::ValueListSpinBox(const QString& name, QStringList values, QWidget* parent)
    : QSpinBox(parent), m_values(std::move(values)) {
  setObjectName(name);
  setRange(0, static_cast<int>(m_values.size()) - 1);
  setWrapping(true);
  setAlignment(Qt::AlignCenter);
  lineEdit()->setReadOnly(true);
  setValue(0);
  ui::useOwnAccessible<ValueListAccessible>(this, valueListFactory);
  connect(this, &QSpinBox::valueChanged, this, [this] {
    QAccessibleValueChangeEvent event(this, currentText().toInt());
    QAccessible::updateAccessibility(&event);
  });
}

int ValueListSpinBox::shownValue(int index) const { return m_values.value(index).toInt(); }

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
