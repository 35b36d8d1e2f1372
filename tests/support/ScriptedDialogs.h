#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "ui/Dialogs.h"

namespace ocrelis::test {

// Records every dialog the program opens and answers from queues: questions from
// `answers` (no when empty), save dialogs from `savePaths` and open dialogs from `openPaths`
// (cancel when empty).
class ScriptedDialogs final : public ui::Dialogs {
 public:
  struct Call {
    QString kind;  // "question", "warning", "error", "information", "saveFile", "openFile"
    QString title;
    QString text;
    SaveFileRequest request;
    OpenFileRequest openRequest;
  };

  bool question(QWidget* parent, const QString& title, const QString& text) override;
  void warning(QWidget* parent, const QString& title, const QString& text) override;
  void error(QWidget* parent, const QString& title, const QString& text) override;
  void information(QWidget* parent, const QString& title, const QString& text) override;
  QString saveFile(QWidget* parent, const SaveFileRequest& request) override;
  QString openFile(QWidget* parent, const OpenFileRequest& request) override;

  // Runs inside each call, while the dialog would be up: what the user sees then.
  std::function<void(const Call&)> whileOpen;
  std::deque<bool> answers;
  std::deque<QString> savePaths;
  std::deque<QString> openPaths;
  std::vector<Call> calls;

 private:
  void record(Call call);
};

}  // namespace ocrelis::test
