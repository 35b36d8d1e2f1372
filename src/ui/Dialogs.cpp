#include "ui/Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace ocrelis::ui {

bool QtDialogs::question(QWidget* parent, const QString& title, const QString& text) {
  return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void QtDialogs::warning(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::warning(parent, title, text);
}

void QtDialogs::error(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::critical(parent, title, text);
}

void QtDialogs::information(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::information(parent, title, text);
}

QString QtDialogs::saveFile(QWidget* parent, const SaveFileRequest& request) {
  QStringList filters;
  for (const auto& type : request.types) filters << nameFilter(type);
  QFileDialog dialog(parent, request.title, request.initialFolder);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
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

QString nameFilter(const Dialogs::FileType& type) {
  const QString pattern =
      type.extension.startsWith('*') ? type.extension : QStringLiteral("*") + type.extension;
  return QStringLiteral("%1 (%2)").arg(type.name, pattern);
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
