#include "ui/InstrumentExchange.h"

#include <QMetaObject>

#include "platform/FailureLog.h"
#include "platform/InstrumentPort.h"

namespace ocrelis::ui {

InstrumentExchange::InstrumentExchange(QWidget* mainWindow, QObject* parent)
    : QObject(parent), m_inputBlock(mainWindow), m_paint(mainWindow, [this] { handOver(); }) {}

InstrumentExchange::~InstrumentExchange() { abandon(); }

bool InstrumentExchange::start(platform::InstrumentPort* port, Work work, Done done) {
  if (m_busy || m_stopped) return false;
  m_background = false;
  m_inputBlock.setActive(true);
  m_paint.watch();
  return launch(port, std::move(work), std::move(done), {});
}

bool InstrumentExchange::startInBackground(platform::InstrumentPort* port, Work work, Done done,
                                           Cancel cancel) {
  if (m_busy || m_stopped) return false;
  m_background = true;
  // Nothing waits on the window: the run's own displays show it working.
  m_paint.skip();
  return launch(port, std::move(work), std::move(done), std::move(cancel));
}

bool InstrumentExchange::launch(platform::InstrumentPort* port, Work work, Done done,
                                Cancel cancel) {
  m_busy = true;
  m_done = std::move(done);
  m_result.reset();
  // Runs on the worker: it only queues the result for the GUI thread.
  auto post = [this](Reply reply) {
    QMetaObject::invokeMethod(
        this, [this, reply = std::move(reply)]() mutable { arrived(std::move(reply)); },
        Qt::QueuedConnection);
  };
  // No port, or no thread: a failed exchange, reported the same way.
  if (port == nullptr) {
    post(instrument::ExchangeError{platform::PortStatus::Error, "no port"});
  } else if (!m_thread.start(*port, std::move(work), post, std::move(cancel))) {
    post(instrument::ExchangeError{platform::PortStatus::Error, "no thread for the exchange"});
  }
  return true;
}

void InstrumentExchange::arrived(Reply reply) {
  if (m_stopped) return;
  // The worker posted this as its last act: the port is free again once it has ended.
  m_thread.join();
  // The reason stays for the technician; an interrupted port is the application end.
  if (!reply && reply.error().status != platform::PortStatus::Interrupted) {
    platform::logFailure("the link with the instrument is lost during a measurement",
                         reply.error().message);
  }
  m_result = std::move(reply);
  handOver();
}

void InstrumentExchange::handOver() {
  if (m_stopped || !m_result || (m_held && !m_background) || !m_paint.painted()) return;
  Reply reply = std::move(*m_result);
  m_result.reset();
  m_busy = false;
  m_paint.stop();
  m_inputBlock.setActive(false);
  // Taken out first: `done` may start the next exchange.
  Done done = std::move(m_done);
  m_done = nullptr;
  if (done) done(std::move(reply));
}

void InstrumentExchange::setHeld(bool held) {
  m_held = held;
  handOver();
}

void InstrumentExchange::abandon() {
  if (m_stopped) return;
  m_stopped = true;
  m_thread.abandon();
  m_busy = false;
  m_result.reset();
  m_done = nullptr;
  m_paint.stop();
  m_inputBlock.setActive(false);
}

}  // namespace ocrelis::ui
