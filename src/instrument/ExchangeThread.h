#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "instrument/ExchangeReply.h"

namespace ocrelis::platform {
class InstrumentPort;
}

namespace ocrelis::instrument {

// One piece of work with the instrument (an exchange, or a whole kinetic run) on a thread of
// its own, which owns the port from its start to its join. The application's one worker model:
// every measurement goes through it. The result leaves the thread through `post`,
// called on the worker as its last act; `post` only hands the result over (to the GUI
// thread's event loop) and never touches the port.
class ExchangeThread {
 public:
  // The reply's numbers (none for an acknowledgement), or the error that ended the exchange.
  using Reply = ExchangeReply;
  using Work = std::function<Reply(platform::InstrumentPort&)>;
  using Post = std::function<void(Reply)>;
  // Called by abandon(), before the port is interrupted, for work that also waits on
  // something else than the port (the kinetic run's clock).
  using Cancel = std::function<void()>;

  ExchangeThread() = default;
  ~ExchangeThread();
  ExchangeThread(const ExchangeThread&) = delete;
  ExchangeThread& operator=(const ExchangeThread&) = delete;

  // Starts `work` over `port`. False when the thread cannot be started (nothing posted), or
  // after abandon().
  bool start(platform::InstrumentPort& port, Work work, Post post, Cancel cancel = {});
  // Waits for the thread of the last start to end.
  void join();
  // Application end: a blocked read or write is released by interrupting the port, the
  // thread is joined and nothing is posted any more. Idempotent.
  void abandon();

 private:
  std::thread m_thread;
  platform::InstrumentPort* m_port = nullptr;
  Cancel m_cancel;
  std::atomic<bool> m_abandoned{false};
};

}  // namespace ocrelis::instrument
