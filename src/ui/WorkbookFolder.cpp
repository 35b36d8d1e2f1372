#include "ui/WorkbookFolder.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace ocrelis::ui {

namespace {

const QString kKey = QStringLiteral("classeurs/dossier");
// Named here rather than by the application object, so that every caller (the tests too)
// reads the same file.
const QString kOrganisation = QStringLiteral("Ocrelis");
const QString kApplication = QStringLiteral("Ocrelis");

QString& lastName() {
  static QString name;
  return name;
}

}  // namespace

QString workbookFolder() {
  const QSettings s(kOrganisation, kApplication);
  const QString kept = s.value(kKey).toString();
  if (!kept.isEmpty() && QFileInfo(kept).isDir()) return kept;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void rememberWorkbookFolder(const QString& file) {
  if (file.isEmpty()) return;
  QSettings s(kOrganisation, kApplication);
  s.setValue(kKey, QFileInfo(file).absolutePath());
  lastName() = QFileInfo(file).completeBaseName();
}

QString lastWorkbookName() { return lastName(); }

}  // namespace ocrelis::ui
