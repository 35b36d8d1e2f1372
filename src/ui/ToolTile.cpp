#include "ui/ToolTile.h"

#include <QLabel>

#include "ui/Look.h"

namespace ocrelis::ui {

ToolTile::ToolTile(const QString& name, int width, int height, const QPixmap& picture,
                   const QString& captionName, const QString& caption, const Look& look,
                   QWidget* parent)
    : Canvas(width, height, Qt::white, 0, Qt::white, parent),
      m_picture(addPicture(picture, {width == 84 ? 12.0 : 0.0, 0.0}, Anchor::TopLeft,
                           {QString::fromLatin1(kHandCursor)})),
      m_caption(new QLabel(caption)) {
  setObjectName(name);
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

void ToolTile::placeCaption(QPoint at) {
  placeWidget(m_caption, at);
  m_caption->adjustSize();
  m_caption->show();
}

}  // namespace ocrelis::ui
