#pragma once

#include <QObject>
#include <functional>

#include "instrument/ExchangeThread.h"
#include "ui/FirstPaintWait.h"
#include "ui/InputBlock.h"

class QWidget;

namespace ocrelis::platform {
class InstrumentPort;
}

namespace ocrelis::ui {

// One piece of work with the instrument at a time, run on a worker that owns the port from the
// thread's start to its join: an exchange (send a command, read and parse its reply) or a
// kinetic run. Apart from the waits of GuiThreadWaits, the GUI thread never waits on the port:
// the result, or the failure, comes back to it through a queued call. While an exchange runs
// the main window takes no input, but it repaints, moves and answers its close box; a kinetic
// run leaves the input alone (Stop, the export tile and the enlarged view work meanwhile).
class InstrumentExchange : public QObject {
  Q_OBJECT
 public:
  // The reply's numbers (none for an acknowledgement), or the error that ended the exchange.
  using Reply = instrument::ExchangeThread::Reply;
  using Work = instrument::ExchangeThread::Work;
  using Done = std::function<void(Reply)>;
  using Cancel = instrument::ExchangeThread::Cancel;

  explicit InstrumentExchange(QWidget* mainWindow, QObject* parent = nullptr);
  ~InstrumentExchange() override;

  // Runs `work` on a new worker over `port`; `done` gets its result on the GUI thread. A
  // thread that cannot start is a failed exchange. False, and nothing runs, while another
  // exchange is under way or after abandon().
  bool start(platform::InstrumentPort* port, Work work, Done done);
  // The same for a long piece of work that leaves the window's input alone: its result is
  // handed over as it arrives, close confirmation or not. `cancel` is called at the
  // application end, before the port is interrupted.
  bool startInBackground(platform::InstrumentPort* port, Work work, Done done, Cancel cancel);
  // An exchange or a kinetic run is under way.
  bool isBusy() const { return m_busy; }

  // While held (the close confirmation is asked), a result that arrives waits; it is handed
  // over when the hold ends, unless the application has ended meanwhile.
  void setHeld(bool held);

  // Application end: the worker is released from a blocked read by interrupting the port and
  // joined; no result is handed over any more. Idempotent.
  void abandon();

 private:
  bool launch(platform::InstrumentPort* port, Work work, Done done, Cancel cancel);
  void arrived(Reply reply);
  void handOver();

  InputBlock m_inputBlock;
  // The waiting screen is painted at least once before the result replaces it.
  FirstPaintWait m_paint;
  instrument::ExchangeThread m_thread;
  Done m_done;
  bool m_busy = false;
  bool m_background = false;
  bool m_held = false;
  bool m_stopped = false;
  std::optional<Reply> m_result;
};

}  // namespace ocrelis::ui
