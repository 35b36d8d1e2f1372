#include "simulator/VirtualInstrument.h"

#include <algorithm>
#include <random>
#include <utility>

#include "simulator/SolutionCatalog.h"

namespace ocrelis::simulator {

namespace {

using platform::PortStatus;

Firmware makeFirmware(VirtualInstrument::Config& config) {
  auto model = InstrumentModel::fromByte(config.modelByte).value_or(InstrumentModel::modelA());
  const Solution* solution = findSolution(config.solution);
  if (solution == nullptr) solution = &solutionCatalog().front();
  const std::uint32_t seed = config.seed ? *config.seed : std::random_device{}();
  return Firmware(Photometer(std::move(model), *solution, seed, std::move(config.clock)),
                  config.timing);
}

}  // namespace

VirtualInstrument::VirtualInstrument(Config config)
    : m_firmware(makeFirmware(config)), m_plugged(config.plugged) {}

VirtualInstrument::VirtualInstrument() : VirtualInstrument(Config{}) {}

platform::PortInfo VirtualInstrument::portInfo() const {
  return {std::string(kDeviceName), std::string(kDescription), std::string(kHardwareId)};
}

InstrumentModel VirtualInstrument::model() const {
  std::lock_guard lock(m_mutex);
  return m_firmware.photometer().model();
}

Solution VirtualInstrument::solution() const {
  std::lock_guard lock(m_mutex);
  return m_firmware.photometer().solution();
}

bool VirtualInstrument::setSolution(std::string_view key) {
  const Solution* solution = findSolution(key);
  if (solution == nullptr) return false;
  std::lock_guard lock(m_mutex);
  m_firmware.photometer().setSolution(*solution);
  return true;
}

CuvetteContent VirtualInstrument::content() const {
  std::lock_guard lock(m_mutex);
  return m_firmware.photometer().content();
}

void VirtualInstrument::setContent(CuvetteContent content) {
  std::lock_guard lock(m_mutex);
  m_firmware.photometer().setContent(content);
}

double VirtualInstrument::concentration() const {
  std::lock_guard lock(m_mutex);
  return m_firmware.photometer().concentration();
}

double VirtualInstrument::reactionTime() const {
  std::lock_guard lock(m_mutex);
  return m_firmware.photometer().reactionTime();
}

void VirtualInstrument::setReactionSpeed(double factor) {
  std::lock_guard lock(m_mutex);
  m_firmware.photometer().setReactionSpeed(factor);
}

double VirtualInstrument::reactionSpeed() const {
  std::lock_guard lock(m_mutex);
  return m_firmware.photometer().reactionSpeed();
}

void VirtualInstrument::setNoise(double standardDeviation) {
  std::lock_guard lock(m_mutex);
  m_firmware.photometer().setNoise(standardDeviation);
}

void VirtualInstrument::setTiming(FirmwareTiming timing) {
  std::lock_guard lock(m_mutex);
  m_firmware.setTiming(timing);
}

bool VirtualInstrument::isPlugged() const {
  std::lock_guard lock(m_mutex);
  return m_plugged;
}

void VirtualInstrument::plug() {
  std::lock_guard lock(m_mutex);
  m_plugged = true;
}

void VirtualInstrument::unplug() {
  {
    std::lock_guard lock(m_mutex);
    m_plugged = false;
    m_session = 0;
    m_pending.clear();
  }
  m_changed.notify_all();
}

bool VirtualInstrument::isOpen() const {
  std::lock_guard lock(m_mutex);
  return m_session != 0;
}

void VirtualInstrument::sendRawByte(std::uint8_t byte) {
  {
    std::lock_guard lock(m_mutex);
    if (m_session == 0) return;
    schedule({{Clock::now(), std::string(1, static_cast<char>(byte))}});
  }
  m_changed.notify_all();
}

void VirtualInstrument::corruptNextReply() {
  std::lock_guard lock(m_mutex);
  m_firmware.corruptNextReply();
}

void VirtualInstrument::shortenNextSpectrum() {
  std::lock_guard lock(m_mutex);
  m_firmware.shortenNextSpectrum();
}

void VirtualInstrument::dropNextReply() {
  std::lock_guard lock(m_mutex);
  m_firmware.dropNextReply();
}

VirtualInstrument::SessionId VirtualInstrument::connect(std::string& error) {
  std::lock_guard lock(m_mutex);
  if (!m_plugged) {
    error = "no such device: the instrument is unplugged";
    return 0;
  }
  if (m_session != 0) {
    error = "device busy: already open";
    return 0;
  }
  m_session = ++m_lastSession;
  m_pending.clear();
  schedule(m_firmware.reset(Clock::now()));
  return m_session;
}

void VirtualInstrument::disconnect(SessionId session) {
  {
    std::lock_guard lock(m_mutex);
    if (session == 0 || session != m_session) return;
    m_session = 0;
    m_pending.clear();
  }
  m_changed.notify_all();
}

PortStatus VirtualInstrument::transmit(SessionId session, std::string_view data) {
  {
    std::lock_guard lock(m_mutex);
    if (session == 0 || session != m_session) return PortStatus::Disconnected;
    schedule(m_firmware.receive(data, Clock::now()));
  }
  m_changed.notify_all();
  return PortStatus::Ok;
}

PortStatus VirtualInstrument::receive(SessionId session, std::string& into,
                                      Clock::time_point deadline,
                                      const std::atomic<bool>& interrupted) {
  std::unique_lock lock(m_mutex);
  for (;;) {
    if (interrupted.load()) return PortStatus::Interrupted;
    if (session == 0 || session != m_session) return PortStatus::Disconnected;
    const auto now = Clock::now();
    const auto before = into.size();
    collectDue(into, now);
    if (into.size() > before) return PortStatus::Ok;
    if (now >= deadline) return PortStatus::Timeout;
    // Sleep until the next reply is due, the deadline, or a change on the bench.
    const auto wakeAt = m_pending.empty() ? deadline : std::min(deadline, m_pending.front().due);
    if (wakeAt == Clock::time_point::max()) {
      m_changed.wait(lock);
    } else {
      m_changed.wait_until(lock, wakeAt);
    }
  }
}

std::size_t VirtualInstrument::bytesDue(SessionId session) const {
  std::lock_guard lock(m_mutex);
  if (session == 0 || session != m_session) return 0;
  const auto now = Clock::now();
  std::size_t count = 0;
  for (const auto& output : m_pending) {
    if (output.due > now) break;
    count += output.bytes.size();
  }
  return count;
}

void VirtualInstrument::wake() {
  // Taking the lock orders this after a waiter's check of its flag, so no wake-up is lost.
  { std::lock_guard lock(m_mutex); }
  m_changed.notify_all();
}

void VirtualInstrument::schedule(std::vector<Firmware::Output> outputs) {
  for (auto& output : outputs) {
    const auto at = std::upper_bound(
        m_pending.begin(), m_pending.end(), output.due,
        [](Clock::time_point due, const Firmware::Output& other) { return due < other.due; });
    m_pending.insert(at, std::move(output));
  }
}

void VirtualInstrument::collectDue(std::string& into, Clock::time_point now) {
  while (!m_pending.empty() && m_pending.front().due <= now) {
    into += m_pending.front().bytes;
    m_pending.pop_front();
  }
}

}  // namespace ocrelis::simulator
