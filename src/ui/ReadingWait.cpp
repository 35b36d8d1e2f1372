#include "ui/ReadingWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressDialog>
#include <thread>

namespace ocrelis::ui {

bool readOffTheGuiThread(QWidget* parent, const QString& what,
                         const std::function<void(const std::atomic<bool>& cancel)>& read) {
  std::atomic<bool> cancel{false};
  QEventLoop loop;
  QProgressDialog wait(parent);
  // The file's name comes from outside: plain text.
  auto* label = new QLabel(&wait);
  label->setTextFormat(Qt::PlainText);
  wait.setLabel(label);
  wait.setLabelText(what);
  wait.setCancelButtonText(QStringLiteral("Annuler"));
  wait.setRange(0, 0);
  wait.setObjectName(QStringLiteral("fenetre_lecture_classeur"));
  wait.setWindowTitle(QStringLiteral("Ouvrir un classeur"));
  wait.setWindowModality(Qt::WindowModal);
  wait.setAutoClose(false);
  wait.setAutoReset(false);
  // Shown only when the reading lasts: a lesson's workbook reads in a few tens of ms.
  // The dialog's own timer starts from its minimum value.
  wait.setValue(0);
  wait.setMinimumDuration(kShowAfterMs);
  // The dialog's button, its close box, and the closing of every transient window at the end.
  QObject::connect(&wait, &QProgressDialog::canceled, &loop, [&cancel] { cancel = true; });
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop,
                   [&cancel] { cancel = true; });
  std::thread worker([&] {
    read(cancel);
    // Queued: the loop may not have started yet, and is never quit from this thread.
    QMetaObject::invokeMethod(
        &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  return !cancel.load();
}

}  // namespace ocrelis::ui
