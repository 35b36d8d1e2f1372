#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <functional>
#include <map>

class QShortcut;
class QWidget;

namespace ocrelis::ui {

class ImageButton;

// The keyboard shortcuts of one window, each under a name so that any screen can add its own
// and find the others ("Ctrl+P" for the printed report is one more entry). A shortcut acts
// only while its own rule allows (its button enabled and on view) and never while the map is
// held (a measurement runs).
class ShortcutMap : public QObject {
  Q_OBJECT
 public:
  explicit ShortcutMap(QWidget& window);

  // `available` is asked at each press; nothing happens while it says no.
  void add(const QString& name, const QKeySequence& keys, std::function<bool()> available,
           std::function<void()> action);
  // A shortcut that clicks `button` as the keyboard would, under the button's enable rule.
  void addButton(const QString& name, const QKeySequence& keys, ImageButton& button);

  // While it says true, no shortcut acts (measurements in progress).
  void setHeld(std::function<bool()> held) { m_held = std::move(held); }

  bool contains(const QString& name) const { return m_entries.count(name) > 0; }
  QKeySequence keys(const QString& name) const;
  // Runs the shortcut as its keys would; false when it did not act. For tests.
  bool trigger(const QString& name);
  // "Ctrl+S" as shown in a hover help ("Ctrl+Maj+S" on a French desktop).
  static QString shownText(const QKeySequence& keys);

 private:
  struct Entry {
    QShortcut* shortcut;
    std::function<bool()> available;
    std::function<void()> action;
  };
  QWidget& m_window;
  std::map<QString, Entry> m_entries;
  std::function<bool()> m_held;
};

}  // namespace ocrelis::ui
