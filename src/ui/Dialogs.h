#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace ocrelis::ui {

// The one way the program opens a modal dialog, so that tests can answer them from a script.
class Dialogs {
 public:
  struct FileType {
    QString name;       // "PNG"
    QString extension;  // ".png", or a pattern for any file: "*" or "*.*"
  };
  struct SaveFileRequest {
    QString title;
    QString initialFolder;
    QString initialName;
    std::vector<FileType> types;
    QString defaultExtension;  // ".png": added to a name typed without extension
  };

  virtual ~Dialogs() = default;
  // Yes/no question; true for yes.
  virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
  // The chosen path, or an empty string when the user cancels.
  virtual QString saveFile(QWidget* parent, const SaveFileRequest& request) = 0;
};

// QMessageBox and QFileDialog.
class QtDialogs final : public Dialogs {
 public:
  bool question(QWidget* parent, const QString& title, const QString& text) override;
  void warning(QWidget* parent, const QString& title, const QString& text) override;
  void error(QWidget* parent, const QString& title, const QString& text) override;
  void information(QWidget* parent, const QString& title, const QString& text) override;
  QString saveFile(QWidget* parent, const SaveFileRequest& request) override;
};

// The file dialog's filter of a type: "PNG (*.png)", "All (*)", "Tous les fichiers (*.*)".
QString nameFilter(const Dialogs::FileType& type);

// Adds the default extension to a file name typed without one (pure, for QtDialogs and tests).
QString withDefaultExtension(const QString& path, const QString& selectedExtension,
                             const QString& defaultExtension);

}  // namespace ocrelis::ui
