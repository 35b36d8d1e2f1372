/*
 * Keeps named QShortcuts on one window, each with an availability rule and an action. Every press
 * goes through trigger, which refuses while the map is held or the entry's rule says no.
 */
#include "ui/ShortcutMap.h"

#include <QPushButton>
#include <QShortcut>
#include <QWidget>

#include "ui/ImageButton.h"

namespace ocrelis::ui {

ShortcutMap::ShortcutMap(QWidget& window) : QObject(&window), m_window(window) {}

void ShortcutMap::add(const QString& name, const QKeySequence& keys,
                      std::function<bool()> available, std::function<void()> action) {
  // Adding a name again deletes the old QShortcut, so its old keys stop acting.
  auto it = m_entries.find(name);
  if (it != m_entries.end()) {
    delete it->second.shortcut;
    m_entries.erase(it);
  }
  auto* shortcut = new QShortcut(keys, &m_window);
  shortcut->setObjectName(name);
  shortcut->setContext(Qt::WindowShortcut);
  m_entries.emplace(name, Entry{shortcut, std::move(available), std::move(action)});
  // The lambda captures the name, not the entry, so a later replacement of the entry is what the
  // press finds.
  connect(shortcut, &QShortcut::activated, this, [this, name] { trigger(name); });
}

void ShortcutMap::addButton(const QString& name, const QKeySequence& keys, ImageButton& button) {
  add(
      name, keys, [&button] { return button.isEnabledState() && button.button()->isVisible(); },
      [&button] { button.activateFromShortcut(); });
}

QKeySequence ShortcutMap::keys(const QString& name) const {
  const auto it = m_entries.find(name);
  return it == m_entries.end() ? QKeySequence() : it->second.shortcut->key();
}

bool ShortcutMap::trigger(const QString& name) {
  const auto it = m_entries.find(name);
  if (it == m_entries.end()) return false;
  // The hold is checked before the entry's own rule.
  if (m_held && m_held()) return false;
  const Entry& entry = it->second;
  if (entry.available && !entry.available()) return false;
  // A copy: the action may replace the entry.
  const std::function<void()> action = entry.action;
  action();
  return true;
}

QString ShortcutMap::shownText(const QKeySequence& keys) {
  QString text = keys.toString(QKeySequence::NativeText);
  text.replace(QStringLiteral("Shift"), QStringLiteral("Maj"));
  return text;
}

}  // namespace ocrelis::ui
