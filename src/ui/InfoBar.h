#pragma once

#include <QFrame>

class QLabel;

namespace ocrelis::ui {

class Canvas;
class Look;
class Pictures;

// The info bar below the centre area: the info logo and one label shown in either the help
// style (explanations) or the status style (progress and results).
class InfoBar : public QFrame {
  Q_OBJECT
 public:
  enum class Style { Help, Status };

  InfoBar(const Look& look, const Pictures& pictures, QWidget* parent);

  void setHelp(const QString& text);
  void setStatus(const QString& text);
  // Changes only the text; the style stays.
  void setText(const QString& text);

  QString text() const;
  Style style() const { return m_style; }
  QLabel* label() const { return m_label; }

 private:
  const Look& m_look;
  QLabel* m_label;
  Style m_style = Style::Help;
};

}  // namespace ocrelis::ui
