#include "simulator/Firmware.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ocrelis::simulator {

namespace {

constexpr std::string_view kBlank = "blanc";
constexpr std::string_view kSpectrum = "spectre";
constexpr std::string_view kAbsorbance = "absorbance";
// What the Arduino's print() writes for a float it cannot show: never a number.
constexpr std::string_view kNotANumber = "ovf";
constexpr std::size_t kShortBy = 2;

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

Firmware::Firmware(Photometer photometer, FirmwareTiming timing)
    : m_photometer(std::move(photometer)), m_timing(timing) {
  m_commands = {std::string(kBlank), std::string(kSpectrum), std::string(kAbsorbance)};
  for (const auto& channel : m_photometer.model().channels) m_commands.push_back(channel.label());
  for (const auto& command : m_commands) {
    m_longestCommand = std::max(m_longestCommand, command.size());
  }
  m_reference.assign(m_photometer.model().channels.size(), 0.0);
}

std::vector<Firmware::Output> Firmware::reset(TimePoint now) {
  m_input.clear();
  m_reference.assign(m_photometer.model().channels.size(), 0.0);
  m_hasBlank = false;
  m_channel = 0;
  m_bootedAt = now + m_timing.boot;
  m_busyUntil = m_bootedAt;
  std::vector<Output> out;
  emitBytes(m_bootedAt, std::string(1, m_photometer.model().modelByte), out);
  return out;
}

std::vector<Firmware::Output> Firmware::receive(std::string_view bytes, TimePoint now) {
  std::vector<Output> out;
  // The bootloader owns the serial line until the sketch starts.
  if (now < m_bootedAt) return out;
  for (const char byte : bytes) {
    m_input.push_back(byte);
    // No command is the tail of another one, so the first match is the right one.
    const auto match = std::find_if(m_commands.begin(), m_commands.end(),
                                    [&](const std::string& c) { return endsWith(m_input, c); });
    if (match != m_commands.end()) {
      m_input.clear();
      execute(*match, now, out);
    } else if (m_input.size() >= m_longestCommand) {
      m_input.erase(0, m_input.size() - (m_longestCommand - 1));
    }
  }
  return out;
}

void Firmware::execute(std::string_view command, TimePoint now, std::vector<Output>& out) {
  const auto& channels = m_photometer.model().channels;
  const TimePoint start = std::max(now, m_busyUntil);
  if (command == kBlank) {
    for (std::size_t i = 0; i < channels.size(); ++i) m_reference[i] = m_photometer.read(i);
    m_hasBlank = true;
    m_busyUntil = start + m_timing.blank;
    emitBytes(m_busyUntil, "A", out);
  } else if (command == kSpectrum) {
    std::vector<long> values;
    for (std::size_t i = 0; i < channels.size(); ++i) values.push_back(measure(i));
    if (m_shortenNext) {
      m_shortenNext = false;
      values.resize(values.size() > kShortBy ? values.size() - kShortBy : 0);
    }
    m_busyUntil = start + m_timing.spectrum;
    emitBytes(m_busyUntil, replyLine(std::move(values)), out);
  } else if (command == kAbsorbance) {
    m_busyUntil = start + m_timing.absorbance;
    emitBytes(m_busyUntil, replyLine({measure(m_channel)}), out);
  } else {
    for (std::size_t i = 0; i < channels.size(); ++i) {
      if (channels[i].label() == command) m_channel = i;
    }
  }
}

void Firmware::emitBytes(TimePoint due, std::string bytes, std::vector<Output>& out) {
  if (m_dropNext) {
    m_dropNext = false;
    return;
  }
  out.push_back({due, std::move(bytes)});
}

long Firmware::measure(std::size_t channel) {
  return std::lround(1000.0 * (m_photometer.read(channel) - m_reference[channel]));
}

std::string Firmware::replyLine(std::vector<long> values) {
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line += ' ';
    if (i == 0 && m_corruptNext) {
      line += kNotANumber;
    } else {
      line += std::to_string(values[i]);
    }
  }
  m_corruptNext = false;
  line += "\r\n";
  return line;
}

}  // namespace ocrelis::simulator
