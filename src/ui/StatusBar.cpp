/*
 * Draws the 1024×25 status strip over a decoration picture, with texts at fixed x positions: the
 * wavelength, a hidden timer, the credit line, and a notice. When the notice is set, it takes the
 * credit line's place.
 */
#include "ui/StatusBar.h"

#include <QFontMetrics>
#include <QTextDocument>

#include "ui/Look.h"
#include "ui/Pictures.h"

namespace ocrelis::ui {

QString StatusBar::creditLine() {
  return QStringLiteral("Ocrelis, version %1").arg(QStringLiteral(OCRELIS_VERSION));
}

StatusBar::StatusBar(const Look& look, const Pictures& pictures, QWidget* parent)
    : Canvas(1024, 25, Qt::white, 0, Qt::white, parent) {
  setObjectName(QStringLiteral("canvas_deco"));
  addPicture(pictures.get(QStringLiteral("spectre_deco")), {0, 0}, Anchor::TopLeft);
  m_wavelength = addText(QString::fromUtf8(kNoWavelength), look.roboto(12, true), Qt::black,
                         {10, 4}, Anchor::TopLeft, {}, Qt::AlignLeft);
  m_timer = addText(QStringLiteral("00:00:00"), look.roboto(14, true), Qt::black, {470, 2},
                    Anchor::TopLeft, {}, Qt::AlignLeft);
  // Hidden until setTimerVisible(true).
  m_timer->setVisible(false);
  m_credit = addText(creditLine(), look.roboto(12, true), Qt::black, {720, 4}, Anchor::TopLeft, {},
                     Qt::AlignLeft);
  m_notice = addText(QString(), look.roboto(10, true), QColor(0xB0, 0, 0), {kNoticeX, 5},
                     Anchor::TopLeft, {}, Qt::AlignLeft);
  m_notice->setVisible(false);
  m_noticeFont = look.roboto(10, true);
}

void StatusBar::setNotice(const QString& text) {
  m_noticeText = text;
  // The notice is cut with an ellipsis to fit between kNoticeX and 6 pixels before the right edge;
  // the tooltip keeps the full text.
  const int width = 1024 - kNoticeX - 6;
  m_notice->setText(QFontMetrics(m_noticeFont).elidedText(text, Qt::ElideRight, width));
  // It names files: never read as markup.
  m_notice->setToolTip(Qt::convertFromPlainText(text));
  // An empty text hides the notice and brings the credit line back.
  m_notice->setVisible(!text.isEmpty());
  m_credit->setVisible(text.isEmpty());
}

void StatusBar::setWavelengthText(const QString& text) { m_wavelength->setText(text); }
void StatusBar::setTimerText(const QString& text) { m_timer->setText(text); }
void StatusBar::setTimerVisible(bool visible) { m_timer->setVisible(visible); }

}  // namespace ocrelis::ui
