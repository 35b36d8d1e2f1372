/*
 * Finds and opens the teacher's HTML guide. guideCandidates builds an ordered list of possible
 * paths without duplicates; UserGuide binds F1 and Help on the window to open, which opens the
 * first candidate that exists as a file and says, in an information dialog, when no browser takes
 * it or when no candidate exists.
 */
#include "app/UserGuide.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include "ui/Dialogs.h"

namespace ocrelis::app {

namespace {
const QString kGuideFile = QStringLiteral("guide.html");
}

QStringList guideCandidates(const QString& executableDir) {
  QStringList candidates;
  // With an empty executableDir, only the platform data folders are tried.
  if (!executableDir.isEmpty()) {
    const QDir exe(executableDir);
    candidates << exe.filePath(QStringLiteral("doc/") + kGuideFile)
               << exe.filePath(QStringLiteral("../share/doc/ocrelis/") + kGuideFile);
  }
  for (const QString& root :
       QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    candidates << QDir(root).filePath(QStringLiteral("doc/ocrelis/") + kGuideFile);
  }
  // cleanPath resolves "..", so "/opt/o/bin/../share/doc/ocrelis/guide.html" becomes
  // "/opt/o/share/doc/ocrelis/guide.html", which lets removeDuplicates catch one file reached by
  // two paths.
  for (QString& c : candidates) c = QDir::cleanPath(c);
  candidates.removeDuplicates();
  return candidates;
}

// Parented to `window`, like both shortcuts, so it lasts as long as the window does.
UserGuide::UserGuide(QWidget& window, ui::Dialogs& dialogs, QStringList candidates, UrlOpener open)
    : QObject(&window),
      m_window(window),
      m_dialogs(dialogs),
      m_candidates(std::move(candidates)),
      m_open(open ? std::move(open) : UrlOpener(&QDesktopServices::openUrl)) {
  for (const QKeySequence& key : {QKeySequence(Qt::Key_F1), QKeySequence(Qt::Key_Help)}) {
    auto* shortcut = new QShortcut(key, &window);
    connect(shortcut, &QShortcut::activated, this, &UserGuide::open);
  }
}

void UserGuide::open() {
  // The first existing file ends the search even when the opener fails; later candidates are not
  // tried.
  for (const QString& candidate : m_candidates) {
    if (!QFileInfo(candidate).isFile()) continue;
    const QString path = QFileInfo(candidate).absoluteFilePath();
    if (!m_open(QUrl::fromLocalFile(path))) {
      m_dialogs.information(&m_window, QStringLiteral("Guide de l'enseignant"),
                            QStringLiteral("Aucun navigateur n'a pu ouvrir le guide :\n%1")
                                .arg(QDir::toNativeSeparators(path)));
    }
    return;
  }
  QStringList places;
  for (const QString& c : m_candidates) places << QDir::toNativeSeparators(c);
  m_dialogs.information(
      &m_window, QStringLiteral("Guide de l'enseignant"),
      QStringLiteral("Le guide de l'enseignant est introuvable. Il a été cherché ici :\n%1")
          .arg(places.join(QLatin1Char('\n'))));
}

}  // namespace ocrelis::app
