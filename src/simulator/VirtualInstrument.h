#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/InstrumentPort.h"
#include "platform/PortLister.h"
#include "simulator/CuvetteContent.h"
#include "simulator/Firmware.h"
#include "simulator/FirmwareTiming.h"
#include "simulator/InstrumentModel.h"
#include "simulator/Photometer.h"
#include "simulator/Solution.h"

namespace ocrelis::simulator {

// The simulated board on its USB cable: firmware, optics, cuvette holder and plug. Every
// call is thread-safe: the control window changes the cuvette and the plug on the GUI
// thread while a worker of the application reads through a VirtualInstrumentPort.
// Like a tty opened with TIOCEXCL, at most one port has it open at a time.
class VirtualInstrument {
 public:
  using Clock = std::chrono::steady_clock;
  using SessionId = std::uint64_t;

  static constexpr std::string_view kDeviceName = "virtuel";
  static constexpr std::string_view kDescription = "Arduino Uno (Ocrelis virtuel)";
  static constexpr std::string_view kHardwareId =
      "USB VID:PID=2341:0043 SER=OCRELIS-SIM LOCATION=virtual";

  struct Config {
    char modelByte = 'A';
    std::string solution = "bleu";  // a key of solutionCatalog()
    FirmwareTiming timing = FirmwareTiming::realistic();
    std::optional<std::uint32_t> seed;  // a random seed when empty
    Photometer::ReactionClock clock;    // the steady clock when empty
    bool plugged = true;
  };

  // An unknown model byte or solution key falls back to model A and the first solution.
  explicit VirtualInstrument(Config config);
  VirtualInstrument();

  // --- The bench: anything the user or a test does to the instrument. ---
  platform::PortInfo portInfo() const;
  InstrumentModel model() const;
  Solution solution() const;
  // False (and nothing changes) for an unknown key.
  bool setSolution(std::string_view key);
  CuvetteContent content() const;
  void setContent(CuvetteContent content);
  // Solute concentration now in the holder, mol/L.
  double concentration() const;
  double reactionTime() const;
  // Seconds of reaction per second of the clock (see Photometer::setReactionSpeed).
  void setReactionSpeed(double factor);
  double reactionSpeed() const;
  void setNoise(double standardDeviation);
  void setTiming(FirmwareTiming timing);

  bool isPlugged() const;
  void plug();
  // The open link dies at once: blocked and later calls on it return Disconnected.
  void unplug();
  // True while a port has the instrument open.
  bool isOpen() const;

  // Faults. The raw byte is sent now on the open link (dropped when none is open).
  void sendRawByte(std::uint8_t byte);
  void corruptNextReply();
  void shortenNextSpectrum();
  void dropNextReply();

  // --- The serial link, for VirtualInstrumentPort. ---
  // Opens the link and resets the firmware; 0 and an explanation when it cannot.
  SessionId connect(std::string& error);
  void disconnect(SessionId session);
  platform::PortStatus transmit(SessionId session, std::string_view data);
  // Blocks until bytes are due on the link, then appends all that are due to `into`.
  // Clock::time_point::max() waits without limit.
  platform::PortStatus receive(SessionId session, std::string& into, Clock::time_point deadline,
                               const std::atomic<bool>& interrupted);
  std::size_t bytesDue(SessionId session) const;
  // Wakes every blocked receive() so that it looks at its interruption flag again.
  void wake();

 private:
  void schedule(std::vector<Firmware::Output> outputs);
  void collectDue(std::string& into, Clock::time_point now);

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  Firmware m_firmware;
  bool m_plugged;
  SessionId m_session = 0;  // 0: no link open
  SessionId m_lastSession = 0;
  std::deque<Firmware::Output> m_pending;  // in due order
};

}  // namespace ocrelis::simulator
