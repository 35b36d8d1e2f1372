#pragma once

#include "ui/Dialogs.h"

namespace ocrelis::bench {

// Dialogs that answer nothing: a benchmark never waits on a message.
class NoDialogs final : public ui::Dialogs {
 public:
  bool question(QWidget*, const QString&, const QString&) override { return false; }
  void warning(QWidget*, const QString&, const QString&) override {}
  void error(QWidget*, const QString&, const QString&) override {}
  void information(QWidget*, const QString&, const QString&) override {}
  QString saveFile(QWidget*, const SaveFileRequest&) override { return {}; }
};

}  // namespace ocrelis::bench
