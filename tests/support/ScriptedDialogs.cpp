#include "support/ScriptedDialogs.h"

namespace ocrelis::test {

void ScriptedDialogs::record(Call call) {
  calls.push_back(std::move(call));
  if (whileOpen) whileOpen(calls.back());
}

bool ScriptedDialogs::question(QWidget*, const QString& title, const QString& text) {
  record({"question", title, text, {}, {}});
  if (answers.empty()) return false;
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

void ScriptedDialogs::warning(QWidget*, const QString& title, const QString& text) {
  record({"warning", title, text, {}, {}});
}

void ScriptedDialogs::error(QWidget*, const QString& title, const QString& text) {
  record({"error", title, text, {}, {}});
}

void ScriptedDialogs::information(QWidget*, const QString& title, const QString& text) {
  calls.push_back({"information", title, text, {}, {}});
}

QString ScriptedDialogs::saveFile(QWidget*, const SaveFileRequest& request) {
  record({"saveFile", request.title, {}, request, {}});
  if (savePaths.empty()) return {};
  QString path = savePaths.front();
  savePaths.pop_front();
  return path;
}

QString ScriptedDialogs::openFile(QWidget*, const OpenFileRequest& request) {
  record({"openFile", request.title, {}, {}, request});
  if (openPaths.empty()) return {};
  QString path = openPaths.front();
  openPaths.pop_front();
  return path;
}

}  // namespace ocrelis::test
