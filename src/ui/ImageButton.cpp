#include "ui/ImageButton.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsPixmapItem>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "ui/Canvas.h"
#include "ui/Look.h"
#include "ui/Pictures.h"

namespace ocrelis::ui {

ImageButton::ImageButton(Canvas& panel, const Config& config, const Look& look)
    : QObject(&panel),
      m_panel(panel),
      m_at(config.at),
      m_background(config.background),
      m_button(new QPushButton) {
  m_button->setObjectName(config.name);
  m_button->setFlat(true);
  // Tab only: a click does not move the focus away from an entry being typed in.
  m_button->setFocusPolicy(Qt::TabFocus);
  QIcon icon(*config.picture);
  icon.addPixmap(config.disabled ? *config.disabled : *config.picture, QIcon::Disabled);
  m_button->setIcon(icon);
  const QSize size = config.picture->deviceIndependentSize().toSize();
  m_button->setIconSize(size);
  m_button->setFixedSize(size);
  const QString bg = config.background.name();
  m_button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: %1; }"
                                         "QPushButton:pressed { background: %1; }")
                              .arg(bg));
  panel.placeWidget(m_button, config.at);
  m_button->installEventFilter(this);
  connect(m_button, &QPushButton::clicked, this, [this] {
    if (m_enabled && m_action) m_action();
  });

  m_disabledImage =
      panel.addPicture(config.disabled ? *config.disabled : *config.picture, config.at,
                       Anchor::TopLeft, {config.name + QStringLiteral("_desactive")});
  m_disabledImage->setVisible(false);

  if (!config.captionName.isEmpty()) {
    m_caption = new QLabel(config.caption);
    m_caption->setObjectName(config.captionName);
    m_caption->setFont(look.roboto(12, true));
    m_caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    panel.placeWidget(m_caption, config.captionAt);
    m_caption->adjustSize();
    m_caption->installEventFilter(this);
    m_button->setAccessibleName(config.caption.simplified());
  }
  setEnabledState(true);
}

void ImageButton::setCaptionText(const QString& text) {
  if (!m_caption) return;
  m_caption->setText(text);
  m_caption->adjustSize();
  m_button->setAccessibleName(text.simplified());
}

void ImageButton::setAccessibleText(const QString& name, const QString& description) {
  if (!name.isEmpty()) m_button->setAccessibleName(name);
  m_button->setAccessibleDescription(description);
}

bool ImageButton::activateFromShortcut() {
  if (!m_enabled || !m_button->isVisible()) return false;
  m_button->setFocus(Qt::ShortcutFocusReason);
  m_button->click();
  return true;
}

void ImageButton::setEnabledState(bool enabled) {
  m_enabled = enabled;
  m_button->setEnabled(enabled);
  // Shown in both states; a panel already on screen shows no child it is given until told.
  m_button->setVisible(true);
  if (enabled) {
    m_button->setCursor(Qt::PointingHandCursor);
  } else {
    m_button->unsetCursor();
  }
  m_disabledImage->setVisible(!enabled);
  if (m_caption) {
    // A style sheet, since the panel's own style sheet would override a palette.
    m_caption->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; }")
                                 .arg(m_background.name(), enabled
                                                               ? QStringLiteral("black")
                                                               : colours::captionDisabled.name()));
  }
}

namespace {

bool fromKeyboard(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason;
}

}  // namespace

bool ImageButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_caption) {
    // The caption is part of the button: a left click on it clicks the button.
    if (event->type() == QEvent::MouseButtonRelease && m_enabled &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        m_caption->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
      m_button->click();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
  if (watched != m_button || !m_enabled) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Enter:
      if (m_onEnter) m_onEnter();
      break;
    case QEvent::FocusIn:
      if (m_onEnter && fromKeyboard(static_cast<QFocusEvent*>(event)->reason())) m_onEnter();
      break;
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_button->click();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

namespace {

QPixmap onSquare(const QPixmap& picture, int side) {
  QPixmap square(side, side);
  square.fill(Qt::transparent);
  QPainter p(&square);
  const QSize size = picture.deviceIndependentSize().toSize();
  p.drawPixmap((side - size.width()) / 2, (side - size.height()) / 2, picture);
  return square;
}

}  // namespace

std::vector<ImageButton*> addImageButtons(Canvas& panel, std::span<const ImageButtonRow> rows,
                                          const Pictures& pictures, const Look& look) {
  std::vector<ImageButton*> buttons;
  buttons.reserve(rows.size());
  for (const ImageButtonRow& row : rows) {
    const auto picture = [&](const QString& role) {
      return row.square > 0 ? onSquare(pictures.get(role), row.square) : pictures.get(role);
    };
    const QPixmap enabled = picture(row.picture);
    const QPixmap disabled = row.disabled.isEmpty() ? QPixmap() : picture(row.disabled);
    const ImageButton::Config config{
        row.name,        row.at,      &enabled,      row.disabled.isEmpty() ? nullptr : &disabled,
        row.captionName, row.caption, row.captionAt, row.background};
    buttons.push_back(new ImageButton(panel, config, look));
  }
  return buttons;
}

}  // namespace ocrelis::ui
