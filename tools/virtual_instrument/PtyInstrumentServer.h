#pragma once

#include <chrono>
#include <deque>
#include <iosfwd>
#include <string>

#include "simulator/Firmware.h"

namespace ocrelis::tools {

// Serves the firmware on a pseudo-terminal, as the board would on its USB serial port, and
// takes bench commands ("cuve 3", "unplug", ...) one per line on standard input.
//
// The Arduino resets, and so sends its model byte, each time its port is opened. The server
// sees an open on the pty master: while no slave descriptor is open the master reports
// POLLHUP, and the report clears when one opens. Before the slave has ever been opened
// there is no POLLHUP, so the server opens and closes the slave once itself at start (which
// is also when it puts the line in raw mode); the application's first open is then seen
// like any other.
class PtyInstrumentServer {
 public:
  PtyInstrumentServer(simulator::Firmware firmware, std::ostream& log);
  ~PtyInstrumentServer();
  PtyInstrumentServer(const PtyInstrumentServer&) = delete;
  PtyInstrumentServer& operator=(const PtyInstrumentServer&) = delete;

  // Creates the pty; false with a message in `error` when it cannot.
  bool start(std::string& error);
  const std::string& devicePath() const { return m_devicePath; }
  // Serves until "quit" (or a signal). Returns the process exit code.
  int run();

 private:
  using Clock = std::chrono::steady_clock;

  bool masterHungUp() const;
  void watchSlave(Clock::time_point now);
  void readMaster(Clock::time_point now);
  void readStdin(Clock::time_point now);
  // False for "quit".
  bool handleCommand(const std::string& line, Clock::time_point now);
  void schedule(std::vector<simulator::Firmware::Output> outputs);
  void sendDue(Clock::time_point now);
  void unplug();
  int pollTimeout(Clock::time_point now) const;

  simulator::Firmware m_firmware;
  std::ostream& m_log;
  int m_master = -1;
  std::string m_devicePath;
  bool m_slaveOpen = false;
  bool m_stdinOpen = true;
  std::string m_stdinBuffer;
  std::deque<simulator::Firmware::Output> m_pending;
};

}  // namespace ocrelis::tools
