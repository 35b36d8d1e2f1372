#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>

namespace ocrelis::wine {

// The device behind COM5, played on the Linux side by the pty driver, which takes our
// requests on the control line COM6. Mirrors the pseudo-terminal of the POSIX tests. A
// failure of the control line throws std::runtime_error, which fails the running test.
// Used by one thread at a time.
class RemoteDevice {
 public:
  RemoteDevice();
  ~RemoteDevice();
  RemoteDevice(const RemoteDevice&) = delete;
  RemoteDevice& operator=(const RemoteDevice&) = delete;

  // A fresh device behind COM5, with nothing buffered; returns its Linux path.
  std::string plug();
  // Closes the master side: the device goes away.
  void unplug();
  // Writes from the device's side.
  void send(std::string_view bytes);
  // Reads what the port wrote, until `count` bytes came or the time ran out.
  std::string receive(std::size_t count, std::chrono::milliseconds timeout);
  // The line settings that the port made, by termios name ("ispeed", "csize", "icanon", ...).
  std::map<std::string, long> settings();

 private:
  std::string request(const std::string& line);

  void* m_control = nullptr;
};

}  // namespace ocrelis::wine
