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
// The Arduino resets, and so sends its model byte, each time its port is opened. On Linux
// the server counts the opens and closes of the slave device with inotify. Elsewhere it
// watches the master's hang-up state: while no slave descriptor is open the master reports
// POLLHUP, and the report clears when one opens (a close followed at once by an open can be
// missed there). Before the slave has ever been opened there is no POLLHUP, so the server
// opens and closes the slave once itself at start, which is also when it puts the line in
// raw mode. With inotify the server keeps that descriptor open instead, to clear the
// exclusive mode (TIOCEXCL) the application leaves on the slave when it closes it.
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
  void readStdin();
  void readOpenEvents(Clock::time_point now);
  void slaveOpened(Clock::time_point now);
  void slaveClosed();
  // False for "quit".
  bool handleCommand(const std::string& line, Clock::time_point now);
  void schedule(std::vector<simulator::Firmware::Output> outputs);
  void sendDue(Clock::time_point now);
  void unplug();
  int pollTimeout(Clock::time_point now) const;

  simulator::Firmware m_firmware;
  std::ostream& m_log;
  int m_master = -1;
  int m_watch = -1;   // inotify on the slave device, -1 without it
  int m_keeper = -1;  // the server's own slave descriptor, with inotify only
  int m_slaveDescriptors = 0;
  std::string m_devicePath;
  bool m_slaveOpen = false;
  bool m_stdinOpen = true;
  std::string m_stdinBuffer;
  std::deque<simulator::Firmware::Output> m_pending;
};

}  // namespace ocrelis::tools
