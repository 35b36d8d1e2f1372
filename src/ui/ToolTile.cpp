#include "ui/ToolTile.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>

#include "ui/Look.h"
#include "ui/OwnAccessible.h"

namespace ocrelis::ui {

namespace {

// A tile is a graphics view to the toolkit: told to a screen reader as the button it is.
class TileAccessible : public QAccessibleWidget {
 public:
  explicit TileAccessible(ToolTile* tile) : QAccessibleWidget(tile, QAccessible::Button) {
    addControllingSignal(QStringLiteral("destroyed()"));
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction()) static_cast<ToolTile*>(widget())->activate();
  }
};

QAccessibleInterface* tileFactory(const QString&, QObject* object) {
  if (auto* tile = qobject_cast<ToolTile*>(object)) return new TileAccessible(tile);
  return nullptr;
}

}  // namespace

ToolTile::ToolTile(const QString& name, int width, int height, const QPixmap& picture,
                   const QString& captionName, const QString& caption, const Look& look,
                   QWidget* parent)
    : Canvas(width, height, Qt::white, 0, Qt::white, parent),
      m_picture(addPicture(picture, {width == 84 ? 12.0 : 0.0, 0.0}, Anchor::TopLeft,
                           {QString::fromLatin1(kHandCursor)})),
      m_caption(new QLabel(caption)) {
  ui::useOwnAccessible<TileAccessible>(this, tileFactory);
  setObjectName(name);
  setFocusPolicy(Qt::TabFocus);
  setAccessibleName(caption.simplified());
  m_caption->setObjectName(captionName);
  m_caption->setFont(look.roboto(10, true));
  m_caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_caption->setStyleSheet(QStringLiteral("background: white; color: black;"));
  // Not placed until the screen that shows the tile places it.
  m_caption->setParent(viewport());
  m_caption->hide();
  setPictureClickHandler([this](QGraphicsItem*, QPoint globalPos) {
    if (m_action) m_action(globalPos);
  });
  hide();
}

void ToolTile::setAction(std::function<void(QPoint)> action) { m_action = std::move(action); }

void ToolTile::activate() {
  if (m_action) m_action(mapToGlobal(rect().center()));
}

void ToolTile::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
    event->accept();
    activate();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Menu:
      event->accept();
      activate();
      return;
    default:
      Canvas::keyPressEvent(event);
  }
}

void ToolTile::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() == QContextMenuEvent::Keyboard) {
    event->accept();
    activate();
    return;
  }
  Canvas::contextMenuEvent(event);
}

void ToolTile::placeCaption(QPoint at) {
  placeWidget(m_caption, at);
  m_caption->adjustSize();
  m_caption->show();
}

}  // namespace ocrelis::ui
