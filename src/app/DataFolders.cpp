#include "app/DataFolders.h"

#include <QDir>
#include <QFileInfo>

namespace ocrelis::app {

DataPlaces builtInDataPlaces(const QString& executableDir) {
  DataPlaces places;
  places.executableDir = executableDir;
#ifdef OCRELIS_INSTALL_DATADIR
  places.installDataDir = QStringLiteral(OCRELIS_INSTALL_DATADIR);
#endif
#if defined(OCRELIS_BUILD_DIR) && defined(OCRELIS_SOURCE_DIR)
  places.buildDir = QStringLiteral(OCRELIS_BUILD_DIR);
  places.sourceDir = QStringLiteral(OCRELIS_SOURCE_DIR);
#endif
  return places;
}

QStringList dataFolderCandidates(const QString& name, const DataPlaces& places) {
  QStringList candidates;
  if (!places.executableDir.isEmpty()) {
    const QDir exe(places.executableDir);
    candidates << exe.filePath(name) << exe.filePath(QStringLiteral("../share/ocrelis/") + name);
  }
  if (!places.installDataDir.isEmpty()) {
    candidates << QDir(places.installDataDir).filePath(QStringLiteral("ocrelis/") + name);
  }
  const auto canonical = [](const QString& dir) { return QFileInfo(dir).canonicalFilePath(); };
  if (!places.sourceDir.isEmpty() && !places.executableDir.isEmpty() &&
      !canonical(places.buildDir).isEmpty() &&
      canonical(places.executableDir) == canonical(places.buildDir)) {
    candidates << QDir(places.sourceDir).filePath(name);
  }
  for (QString& c : candidates) c = QDir::cleanPath(c);
  candidates.removeDuplicates();
  return candidates;
}

QString findDataFolder(const QString& name, const DataPlaces& places) {
  for (const QString& folder : dataFolderCandidates(name, places)) {
    if (QFileInfo(QDir(folder).filePath(QLatin1String(kDataFolderMark))).isFile()) return folder;
  }
  return name;
}

}  // namespace ocrelis::app
