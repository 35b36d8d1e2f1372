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
  struct OpenFileRequest {
    QString title;
    QString initialFolder;
    std::vector<FileType> types;  // a type's extension may list several: "*.xlsx *.ods"
  };

  virtual ~Dialogs() = default;
  // Yes/no question; true for yes.
  virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
  // The chosen path with its extension, or an empty string when the user cancels. The dialog
  // does not ask before replacing a file: chooseSaveFile does, once the extension is added.
  virtual QString saveFile(QWidget* parent, const SaveFileRequest& request) = 0;
  // The chosen existing file, or an empty string when the user cancels. A double that never
  // opens a file need not answer.
  virtual QString openFile(QWidget* parent, const OpenFileRequest& request);
  // The chosen existing files, several at once; none when the user cancels. By default the
  // one file of openFile.
  virtual QStringList openFiles(QWidget* parent, const OpenFileRequest& request);
};

// QMessageBox and QFileDialog.
class QtDialogs final : public Dialogs {
 public:
  bool question(QWidget* parent, const QString& title, const QString& text) override;
  void warning(QWidget* parent, const QString& title, const QString& text) override;
  void error(QWidget* parent, const QString& title, const QString& text) override;
  void information(QWidget* parent, const QString& title, const QString& text) override;
  QString saveFile(QWidget* parent, const SaveFileRequest& request) override;
  QString openFile(QWidget* parent, const OpenFileRequest& request) override;
  QStringList openFiles(QWidget* parent, const OpenFileRequest& request) override;
};

// The save dialog, then, when the file it gives exists, one question before replacing it: "Non"
// shows the dialog again on that name. The name is the one that will be written, the added
// extension included, so a name typed without extension never replaces a file unasked.
QString chooseSaveFile(Dialogs& dialogs, QWidget* parent, Dialogs::SaveFileRequest request);

// What a failed save says: "Enregistrement impossible !" and the two likely causes.
QString saveFailedText();

// The request of a graph's picture ("Enregistrer sous...", PNG, JPEG, SVG, All; .png by
// default), from the home folder where there is no c: drive.
Dialogs::SaveFileRequest pictureSaveRequest(const QString& initialName);

// "Le fichier « TP1.xlsx » existe déjà.\nVoulez-vous le remplacer ?"
QString replaceQuestion(const QString& path);

// The file dialog's filter of a type: "PNG (*.png)", "All (*)", "Tous les fichiers (*.*)",
// "Classeurs (*.xlsx *.ods)".
QString nameFilter(const Dialogs::FileType& type);

// Adds the default extension to a file name typed without one (pure, for QtDialogs and tests).
QString withDefaultExtension(const QString& path, const QString& selectedExtension,
                             const QString& defaultExtension);

}  // namespace ocrelis::ui
