#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace ocrelis::test {

// A pseudo-terminal pair: the code under test opens slavePath(); the test plays the device
// on the master side.
class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return m_master >= 0; }
  const std::string& slavePath() const { return m_slavePath; }
  int masterFd() const { return m_master; }

  // Writes from the device's side (safe from any one thread at a time).
  void send(std::string_view bytes);
  // Reads what the code under test wrote, until `count` bytes came or the time ran out.
  std::string receive(std::size_t count, std::chrono::milliseconds timeout);
  // Unplugs the device.
  void closeMaster();

 private:
  int m_master = -1;
  std::string m_slavePath;
};

}  // namespace ocrelis::test
