#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <span>
#include <vector>

#include "ui/Look.h"

class QGraphicsPixmapItem;
class QLabel;
class QPixmap;
class QPushButton;

namespace ocrelis::ui {

class Canvas;
class Pictures;

// A flat picture button on a menu panel with its greyed image and its caption. Enabled: the
// button stands over the greyed image and the caption is black. Disabled: the button stays in
// place but inactive, drawn with the greyed image (no clicks, no hover help, no hand cursor),
// so that a screen reader still hears it as unavailable, and the caption is #525252.
// The button takes focus by the keyboard and acts on Space and Return; a click on its caption
// acts as a click on the button. Its accessible name is the caption (or the name given).
class ImageButton : public QObject {
  Q_OBJECT
 public:
  struct Config {
    QString name;             // "btn_zero"
    QPoint at;                // top-left corner on the panel
    const QPixmap* picture;   // enabled picture
    const QPixmap* disabled;  // greyed image, or nullptr when the button's own picture serves
    QString captionName;      // "icone_titre_11", or empty for no caption
    QString caption;
    QPoint captionAt;
    QColor background;  // flat background, also while pressed
  };

  ImageButton(Canvas& panel, const Config& config, const Look& look);

  void setEnabledState(bool enabled);
  bool isEnabledState() const { return m_enabled; }

  void setAction(std::function<void()> action) { m_action = std::move(action); }
  // Runs when the pointer enters the enabled button, and when the keyboard brings the focus
  // to it.
  void setOnEnter(std::function<void()> handler) { m_onEnter = std::move(handler); }
  // What a screen reader says: the name (the caption's text by default) and the description.
  void setAccessibleText(const QString& name, const QString& description);
  // Clicks the button as a shortcut would: only while it is enabled and on view.
  bool activateFromShortcut();

  QPushButton* button() const { return m_button; }
  QGraphicsPixmapItem* disabledImage() const { return m_disabledImage; }
  QLabel* caption() const { return m_caption; }
  void setCaptionText(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Canvas& m_panel;
  QPoint m_at;
  QColor m_background;
  QPushButton* m_button;
  QGraphicsPixmapItem* m_disabledImage;
  QLabel* m_caption = nullptr;
  bool m_enabled = true;
  std::function<void()> m_action;
  std::function<void()> m_onEnter;
};

// One button of a table of image buttons, its pictures named as in Pictures.
struct ImageButtonRow {
  QString name;  // "btn_zero"
  QPoint at;     // top-left corner on the panel
  QString picture;
  QString disabled;     // the greyed image, or empty when the picture serves
  QString captionName;  // "icone_titre_11", or empty for no caption
  QString caption;
  QPoint captionAt;
  QColor background = colours::couleur_bk;  // flat background, also while pressed
  // Above 0, the pictures are centred on a transparent square of this side.
  int square = 0;
};

// The buttons of a table, one for each row and in its order, on `panel`.
std::vector<ImageButton*> addImageButtons(Canvas& panel, std::span<const ImageButtonRow> rows,
                                          const Pictures& pictures, const Look& look);

}  // namespace ocrelis::ui
