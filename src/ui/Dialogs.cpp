#include "ui/Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "ui/WorkbookFolder.h"

namespace ocrelis::ui {

namespace {

// A message names files, groups and readers' reasons, which come from outside: always plain
// text (a file named "<img width=30000 ...>" would otherwise be drawn as a picture).
int show(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preset) {
  QMessageBox box(icon, title, text, buttons, parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(preset);
  return box.exec();
}

}  // namespace

bool QtDialogs::question(QWidget* parent, const QString& title, const QString& text) {
  return show(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
              QMessageBox::No) == QMessageBox::Yes;
}

void QtDialogs::warning(QWidget* parent, const QString& title, const QString& text) {
  show(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtDialogs::error(QWidget* parent, const QString& title, const QString& text) {
  show(parent, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtDialogs::information(QWidget* parent, const QString& title, const QString& text) {
  show(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

QString Dialogs::openFile(QWidget*, const OpenFileRequest&) { return {}; }

QStringList Dialogs::openFiles(QWidget* parent, const OpenFileRequest& request) {
  const QString one = openFile(parent, request);
  return one.isEmpty() ? QStringList() : QStringList{one};
}

QString QtDialogs::saveFile(QWidget* parent, const SaveFileRequest& request) {
  QStringList filters;
  for (const auto& type : request.types) filters << nameFilter(type);
  QFileDialog dialog(parent, request.title, request.initialFolder);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The dialog would check the name as typed, before the extension is added: chooseSaveFile
  // asks about the name that is really written.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilters(filters);
  dialog.selectFile(request.initialName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // A name typed without extension takes the chosen type's, or the default one.
  const int typeIndex = filters.indexOf(dialog.selectedNameFilter());
  const QString typeExtension =
      typeIndex >= 0 ? request.types[static_cast<std::size_t>(typeIndex)].extension : QString();
  return withDefaultExtension(dialog.selectedFiles().constFirst(), typeExtension,
                              request.defaultExtension);
}

namespace {

QStringList chooseFilesToOpen(QWidget* parent, const Dialogs::OpenFileRequest& request,
                              QFileDialog::FileMode mode) {
  QStringList filters;
  for (const auto& type : request.types) filters << nameFilter(type);
  QFileDialog dialog(parent, request.title, request.initialFolder);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(mode);
  dialog.setNameFilters(filters);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

}  // namespace

QString QtDialogs::openFile(QWidget* parent, const OpenFileRequest& request) {
  const QStringList files = chooseFilesToOpen(parent, request, QFileDialog::ExistingFile);
  return files.isEmpty() ? QString() : files.constFirst();
}

QStringList QtDialogs::openFiles(QWidget* parent, const OpenFileRequest& request) {
  return chooseFilesToOpen(parent, request, QFileDialog::ExistingFiles);
}

QString chooseSaveFile(Dialogs& dialogs, QWidget* parent, Dialogs::SaveFileRequest request) {
  for (;;) {
    const QString path = dialogs.saveFile(parent, request);
    if (path.isEmpty() || !QFileInfo::exists(path)) return path;
    if (dialogs.question(parent, request.title, replaceQuestion(path))) return path;
    const QFileInfo chosen(path);
    request.initialFolder = chosen.absolutePath();
    request.initialName = chosen.fileName();
  }
}

QString saveFailedText() {
  return QStringLiteral(
      "Enregistrement impossible !\n\n  - Le fichier est peut-être déjà ouvert ?\n"
      "  - Avez-vous les droits d'accès ?");
}

Dialogs::SaveFileRequest pictureSaveRequest(const QString& initialName) {
  Dialogs::SaveFileRequest request;
  request.title = QStringLiteral("Enregistrer sous...");
  // Where the workbooks go, not a drive's root, which a pupil's account cannot write to.
  request.initialFolder = workbookFolder();
  request.initialName = initialName;
  request.types = {{QStringLiteral("PNG"), QStringLiteral(".png")},
                   {QStringLiteral("JPEG"), QStringLiteral(".jpg")},
                   {QStringLiteral("SVG"), QStringLiteral(".svg")},
                   {QStringLiteral("Tous les fichiers"), QStringLiteral("*")}};
  request.defaultExtension = QStringLiteral(".png");
  return request;
}

QString replaceQuestion(const QString& path) {
  return QStringLiteral("Le fichier « %1 » existe déjà.\nVoulez-vous le remplacer ?")
      .arg(QFileInfo(path).fileName());
}

QString nameFilter(const Dialogs::FileType& type) {
  // "*.xlsx *.ods" is a list of patterns already.
  QStringList patterns;
  for (const QString& ext : type.extension.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    patterns << (ext.startsWith('*') ? ext : QStringLiteral("*") + ext);
  return QStringLiteral("%1 (%2)").arg(type.name, patterns.join(QLatin1Char(' ')));
}

QString withDefaultExtension(const QString& path, const QString& selectedExtension,
                             const QString& defaultExtension) {
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  // A pattern for any file ("*", "*.*") gives no extension of its own.
  const QString ext = selectedExtension.isEmpty() || selectedExtension.startsWith('*')
                          ? defaultExtension
                          : selectedExtension;
  return path + ext;
}

}  // namespace ocrelis::ui
