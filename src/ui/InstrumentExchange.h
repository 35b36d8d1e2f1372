#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "instrument/ExchangeThread.h"
#include "ui/InputBlock.h"

class QWidget;

namespace ocrelis::platform {
class InstrumentPort;
}

namespace ocrelis::ui {

// One exchange with the instrument at a time (send a command, read and parse its reply), run
// on a worker that owns the port from the thread's start to its join. The GUI thread never
// waits on the port: the reply, or the failure, comes back to it through a queued call. While
// an exchange runs the main window takes no input, but it repaints, moves and answers its
// close box.
class InstrumentExchange : public QObject {
  Q_OBJECT
 public:
  // The reply's numbers (none for an acknowledgement); nullopt when the exchange failed.
  using Reply = instrument::ExchangeThread::Reply;
  using Work = instrument::ExchangeThread::Work;
  using Done = std::function<void(Reply)>;

  explicit InstrumentExchange(QWidget* mainWindow, QObject* parent = nullptr);
  ~InstrumentExchange() override;

  // Runs `work` on a new worker over `port`; `done` gets its result on the GUI thread. A
  // thread that cannot start is a failed exchange. False, and nothing runs, while another
  // exchange is under way or after abandon().
  bool start(platform::InstrumentPort* port, Work work, Done done);
  bool isBusy() const { return m_busy; }

  // While held (the close confirmation is asked), a result that arrives waits; it is handed
  // over when the hold ends, unless the application has ended meanwhile.
  void setHeld(bool held);

  // Application end: the worker is released from a blocked read by interrupting the port and
  // joined; no result is handed over any more. Idempotent.
  void abandon();

 protected:
  // Notes the first paint of the main window after the start.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void arrived(Reply reply);
  void handOver();

  QWidget* m_window;
  InputBlock m_inputBlock;
  // The waiting screen is painted at least once before the result replaces it, even when
  // the reply is there at once; a window that does not paint (minimised) waits no longer
  // than this.
  QTimer m_paintFallback;
  instrument::ExchangeThread m_thread;
  Done m_done;
  bool m_busy = false;
  bool m_held = false;
  bool m_stopped = false;
  bool m_painted = false;
  std::optional<Reply> m_result;
};

}  // namespace ocrelis::ui
