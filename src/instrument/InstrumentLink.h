#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <thread>

#include "core/AppState.h"
#include "instrument/InstrumentModel.h"
#include "platform/PortLister.h"

namespace ocrelis::instrument {

// What the link workers need shown. Each is called on a worker thread, never after stop() has
// begun, and while the link holds a lock that stop() takes: a handler must only post the work
// to the GUI thread's loop (QMetaObject::invokeMethod with Qt::QueuedConnection), never block on
// the GUI thread nor call stop(). Empty handlers are skipped.
struct LinkEvents {
  std::function<void()> showConnectionNotice, closeConnectionNotice, showInitNotice,
      closeInitNotice;
  // The instrument reported its model. The worker writes nothing of the state: the handler
  // carries the model, by value, to the GUI thread, which sets it.
  std::function<void(const InstrumentModel& model)> modelKnown;
  // A failed read or a byte >= 0x80 during the model wait. The initialisation notice has been
  // closed first, so that the warning is not hidden behind it.
  std::function<void(std::string reason)> linkLost;
};

// Between two scans of the connection wait: an instrument plugged in is found within about a
// second, and waiting for it costs next to nothing (the system's port listing is cached
// while no device changes, see platform::CachedPortLister).
inline constexpr std::chrono::milliseconds kScanPause{1000};

// Owns the worker of the connection wait and the model wait. They run one after the other on
// one thread: the connection wait goes on as the model wait once a port is open, and the model
// wait goes back to scanning when a scanned port stays silent. A thread of its own rather than
// the measurements' worker (ExchangeThread): it runs before any measurement can, for as long
// as no instrument answers, and hands the port over once the model is known.
class InstrumentLink {
 public:
  InstrumentLink(core::AppState& link, platform::PortLister& lister, LinkEvents events,
                 std::chrono::milliseconds scanPause = kScanPause);
  ~InstrumentLink();  // stop()
  InstrumentLink(const InstrumentLink&) = delete;
  InstrumentLink& operator=(const InstrumentLink&) = delete;

  // The start-up's last move: one scan on the calling thread, then the connection wait or the
  // model wait on a worker. Only the first call does anything.
  void start();
  // Opens a given device without scanning (command line --port), then the model wait. Returns
  // false with a message if it cannot be opened.
  bool startOnDevice(const std::string& device, std::string* error);
  // Application end: requests stop, interrupts the port, joins every worker. No event is
  // called after stop() begins. Idempotent. Does not close the port. GUI thread only.
  void stop();

  // A port found by a scan that has sent no model byte this long after it opened is another
  // device (an adapter with the same chip): it is closed and left out of the scans for the rest
  // of the run. A device given with startOnDevice() waits without limit. Before start() only.
  void setSilentPortLimit(std::chrono::milliseconds limit) { m_silentPortLimit = limit; }
  static constexpr std::chrono::milliseconds kSilentPortLimit{10'000};

 private:
  enum class ModelWait { Known, SilentPort, Ended };
  void run(std::stop_token token);
  // True once a port is open; false when stopped.
  bool attendre_connexion(std::stop_token token);
  ModelWait attendre_initialisation(std::stop_token token);
  // essai_connexion without the silent ports; notes which port opened, and when.
  void scan();
  // Requires m_threadMutex.
  void startWorkerLocked();
  void notify(const std::function<void()>& event);

  core::AppState& m_link;
  platform::PortLister& m_lister;
  const LinkEvents m_events;
  const std::chrono::milliseconds m_scanPause;

  // Held while an event runs, and by stop() when it sets m_stopping: once stop() has it, no
  // event is running and none can start.
  std::mutex m_eventMutex;
  std::atomic<bool> m_stopping{false};

  std::mutex m_threadMutex;  // guards the worker and m_started
  bool m_started = false;
  std::jthread m_worker;

  // Used by the thread that scans: the GUI thread in start(), then the worker.
  std::chrono::milliseconds m_silentPortLimit = kSilentPortLimit;
  std::set<std::string> m_silentPorts;
  std::optional<std::string> m_scannedDevice;  // the open port, when a scan opened it
  std::chrono::steady_clock::time_point m_openedAt;

  // The pause between scans waits on this, so that stop() cuts it short.
  std::mutex m_pauseMutex;
  std::condition_variable_any m_pause;
};

}  // namespace ocrelis::instrument
