#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/FirmwareTiming.h"
#include "simulator/Photometer.h"

namespace ocrelis::simulator {

// The instrument's firmware: reads commands from the byte stream and schedules its replies.
// Commands have no terminator, so they are recognised as the stream's tail matches one of
// the known commands ("blanc", "spectre", "absorbance" or a channel's label such as
// "415 nm"); anything else is skipped, so the stream resynchronises on the next command.
// Like the board, it works through one command at a time: a command that arrives while a
// measurement runs is answered after it.
// Not thread-safe; the owner serialises access and delivers each Output at its due time.
class Firmware {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  struct Output {
    TimePoint due;
    std::string bytes;
  };

  Firmware(Photometer photometer, FirmwareTiming timing);

  Photometer& photometer() { return m_photometer; }
  const Photometer& photometer() const { return m_photometer; }
  const FirmwareTiming& timing() const { return m_timing; }
  void setTiming(FirmwareTiming timing) { m_timing = timing; }

  // Reset, as when the port opens: the blank is forgotten, the first channel is selected,
  // and the model byte follows the boot delay. Bytes arriving while it boots are lost.
  std::vector<Output> reset(TimePoint now);
  std::vector<Output> receive(std::string_view bytes, TimePoint now);

  std::size_t selectedChannel() const { return m_channel; }
  bool hasBlank() const { return m_hasBlank; }

  // Faults, for testing how the application copes. Each applies once.
  // The next reply line ("absorbance" or "spectre") starts with a field that is no number.
  void corruptNextReply() { m_corruptNext = true; }
  // The next "spectre" line carries two numbers fewer than the model has channels.
  void shortenNextSpectrum() { m_shortenNext = true; }
  // The next reply of any kind, the model byte included, is never sent.
  void dropNextReply() { m_dropNext = true; }

 private:
  void execute(std::string_view command, TimePoint now, std::vector<Output>& out);
  void emitBytes(TimePoint due, std::string bytes, std::vector<Output>& out);
  // Measured absorbance at a channel relative to the reference, in thousandths.
  long measure(std::size_t channel);
  std::string replyLine(std::vector<long> values);

  Photometer m_photometer;
  FirmwareTiming m_timing;
  std::vector<std::string> m_commands;
  std::size_t m_longestCommand = 0;
  std::string m_input;
  std::vector<double> m_reference;
  bool m_hasBlank = false;
  std::size_t m_channel = 0;
  TimePoint m_bootedAt{};
  TimePoint m_busyUntil{};
  bool m_corruptNext = false;
  bool m_shortenNext = false;
  bool m_dropNext = false;
};

}  // namespace ocrelis::simulator
