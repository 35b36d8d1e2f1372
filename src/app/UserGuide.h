#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QUrl;
class QWidget;

namespace ocrelis::ui {
class Dialogs;
}

namespace ocrelis::app {

// Asks the desktop to open a URL (QDesktopServices::openUrl, or a test's recorder); false when
// nothing could open it.
using UrlOpener = std::function<bool(const QUrl&)>;

// Where the HTML guide is looked for, in order: the build tree (doc/ beside the executable), the
// installed share/doc/ocrelis beside the executable's prefix, then the data folders of the
// platform under doc/ocrelis.
QStringList guideCandidates(const QString& executableDir);

// The teacher's guide, opened in the user's browser by F1 or the keyboard's Help key on
// `window`. A guide that is nowhere to be found, or that no browser opens, is said in an
// information dialog, never left to a silent nothing.
class UserGuide final : public QObject {
  Q_OBJECT
 public:
  // An empty `open` is QDesktopServices::openUrl.
  UserGuide(QWidget& window, ui::Dialogs& dialogs, QStringList candidates, UrlOpener open = {});

  void open();

 private:
  QWidget& m_window;
  ui::Dialogs& m_dialogs;
  QStringList m_candidates;
  UrlOpener m_open;
};

}  // namespace ocrelis::app
