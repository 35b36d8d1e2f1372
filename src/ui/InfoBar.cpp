/*
 * Builds a white frame holding a logo canvas and one stretching label, then restyles that label
 * for each message. setHelp and setStatus each set the style flag, font and colour before the
 * text. setText swaps only the text, so whichever style was set last stays.
 */
#include "ui/InfoBar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "ui/Canvas.h"
#include "ui/Look.h"
#include "ui/Pictures.h"

namespace ocrelis::ui {

InfoBar::InfoBar(const Look& look, const Pictures& pictures, QWidget* parent)
    : QFrame(parent), m_look(look), m_label(new QLabel(this)) {
  // The object name ties the style sheet's selector to this frame alone, so its border and padding
  // do not reach the QLabel inside, which is also a QFrame.
  setObjectName(QStringLiteral("frame_info"));
  // An orange ring of width 2, then a white inner border of width 2.
  setStyleSheet(QStringLiteral(
      "QFrame#frame_info { background: white; border: 2px solid #FFAE00; padding: 2px; }"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(0);
  // An 80 by 100 canvas; the logo is anchored at (40, 50), its middle.
  auto* logo = new Canvas(80, 100, Qt::white, 0, Qt::white, this);
  logo->setObjectName(QStringLiteral("canvas_logo"));
  logo->addPicture(pictures.get(QStringLiteral("logo_info")), {40, 50}, Anchor::Centre);
  row->addWidget(logo, 0, Qt::AlignVCenter);
  m_label->setObjectName(QStringLiteral("label_info"));
  m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Plain text, so help or status text is never read as rich-text markup.
  m_label->setTextFormat(Qt::PlainText);
  m_label->setStyleSheet(QStringLiteral("background: white; color: black;"));
  // Stretch 1 gives the label all the width the logo does not take.
  row->addWidget(m_label, 1);
}

void InfoBar::setHelp(const QString& text) {
  m_style = Style::Help;
  m_label->setFont(m_look.roboto(14, false));
  m_label->setStyleSheet(QStringLiteral("background: white; color: black;"));
  m_label->setText(text);
}

void InfoBar::setStatus(const QString& text) {
  m_style = Style::Status;
  m_label->setFont(m_look.roboto(18, true));
  m_label->setStyleSheet(QStringLiteral("background: white; color: #0070c0;"));
  m_label->setText(text);
}

void InfoBar::setText(const QString& text) { m_label->setText(text); }

QString InfoBar::text() const { return m_label->text(); }

}  // namespace ocrelis::ui
