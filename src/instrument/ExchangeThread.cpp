#include "instrument/ExchangeThread.h"

#include <system_error>

#include "platform/InstrumentPort.h"

namespace ocrelis::instrument {

ExchangeThread::~ExchangeThread() { abandon(); }

bool ExchangeThread::start(platform::InstrumentPort& port, Work work, Post post, Cancel cancel) {
  if (m_abandoned.load()) return false;
  join();
  m_port = &port;
  m_cancel = std::move(cancel);
  try {
    m_thread = std::thread([this, &port, work = std::move(work), post = std::move(post)] {
      Reply reply = work(port);
      // After abandon() nobody is left to take the result, and the event loop may be gone.
      if (!m_abandoned.load()) post(std::move(reply));
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void ExchangeThread::join() {
  if (m_thread.joinable()) m_thread.join();
}

void ExchangeThread::abandon() {
  if (m_abandoned.exchange(true)) return;
  if (m_thread.joinable()) {
    if (m_cancel) m_cancel();
    if (m_port != nullptr) m_port->interrupt();
  }
  join();
}

}  // namespace ocrelis::instrument
