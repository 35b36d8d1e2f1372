#include "app/DataFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ocrelis::app {

QStringList dataFolderCandidates(const QString& name, const QString& executableDir) {
  QStringList candidates{QDir::current().filePath(name)};
  if (!executableDir.isEmpty()) {
    const QDir exe(executableDir);
    candidates << exe.filePath(name) << exe.filePath(QStringLiteral("../share/ocrelis/") + name);
  }
  for (const QString& root : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    candidates << QDir(root).filePath(QStringLiteral("ocrelis/") + name);
  }
  for (QString& c : candidates) c = QDir::cleanPath(c);
  candidates.removeDuplicates();
  return candidates;
}

QString findDataFolder(const QString& name, const QString& probeFile,
                       const QString& executableDir) {
  for (const QString& folder : dataFolderCandidates(name, executableDir)) {
    if (QFileInfo::exists(QDir(folder).filePath(probeFile))) return folder;
  }
  return name;
}

}  // namespace ocrelis::app
