#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BufferedPort.h"

namespace ocrelis::fuzz {

// How a stream that the pieces do not cover ends.
enum class StreamEnd { Silence, Unplugged, Interrupted, Failed };

// The reading half of the real port backends, fed from memory: each fill() delivers the next
// piece of the stream, as a serial driver hands over whatever has arrived. The port has a clock
// of its own, driven by the input: piece i arrives delays[i] ms after the one before (0 when
// no delay is given: a flood), and a piece due after a fill's deadline is not handed over, the
// clock moving to that deadline. When the pieces run out the stream ends as `end` says:
// silence (a fill waits out its deadline), an unplugged device, an interruption or a read
// error; the last three stay, as the real backends' do.
class PiecePort final : public platform::BufferedPort {
 public:
  PiecePort(std::string_view stream, const std::vector<std::size_t>& pieceSizes,
            std::vector<std::uint32_t> delays = {}, StreamEnd end = StreamEnd::Silence)
      : m_delays(std::move(delays)), m_end(end) {
    std::size_t at = 0;
    for (std::size_t size : pieceSizes) {
      if (at >= stream.size()) break;
      m_pieces.emplace_back(stream.substr(at, size));
      at += size;
    }
    if (at < stream.size()) m_pieces.emplace_back(stream.substr(at));
  }

  std::size_t fills() const { return m_next; }
  std::size_t piecesLeft() const { return m_pieces.size() - m_next; }
  // Pieces handed over by a fill called when its deadline had already come.
  std::size_t lateFills() const { return m_late; }
  // Milliseconds on the port's clock since it was made.
  long long elapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_now - Clock::time_point{})
        .count();
  }

  bool open(const std::string&) override { return true; }
  bool isOpen() const override { return true; }
  void close() override {}
  platform::PortStatus write(std::string_view, std::chrono::milliseconds) override {
    return platform::PortStatus::Ok;
  }
  std::size_t bytesAvailable() override { return m_buffer.size(); }
  void interrupt() override { m_interrupted = true; }
  Clock::time_point now() const override { return m_now; }

 protected:
  platform::PortStatus precheck() override {
    if (m_interrupted) return fail(platform::PortStatus::Interrupted, "interrupted");
    if (m_disconnected) return fail(platform::PortStatus::Disconnected, "unplugged");
    if (m_failed) return fail(platform::PortStatus::Error, "read failed");
    return platform::PortStatus::Ok;
  }
  platform::PortStatus fill(Clock::time_point deadline) override {
    if (const auto status = precheck(); status != platform::PortStatus::Ok) return status;
    if (m_next == m_pieces.size()) {
      switch (m_end) {
        case StreamEnd::Silence:
          if (deadline != kNoDeadline) m_now = std::max(m_now, deadline);
          return fail(platform::PortStatus::Timeout, "silent");
        case StreamEnd::Unplugged:
          return fail(platform::PortStatus::Disconnected, "unplugged");
        case StreamEnd::Interrupted:
          m_interrupted = true;
          return fail(platform::PortStatus::Interrupted, "interrupted");
        case StreamEnd::Failed:
          m_failed = true;
          return fail(platform::PortStatus::Error, "read failed");
      }
    }
    const auto arrival =
        m_now + std::chrono::milliseconds(m_next < m_delays.size() ? m_delays[m_next] : 0);
    if (arrival > deadline) {
      m_now = std::max(m_now, deadline);
      return fail(platform::PortStatus::Timeout, "timed out");
    }
    if (m_now >= deadline) ++m_late;
    m_now = arrival;
    m_buffer += m_pieces[m_next++];
    return platform::PortStatus::Ok;
  }

 private:
  std::vector<std::string> m_pieces;
  std::vector<std::uint32_t> m_delays;
  StreamEnd m_end;
  std::size_t m_next = 0;
  std::size_t m_late = 0;
  Clock::time_point m_now{};
  bool m_interrupted = false;
  bool m_failed = false;
};

// How the stream is cut, from one byte of the input: 0 byte by byte, 255 all at once,
// otherwise pieces of 1 to 64 bytes from a small generator seeded by it.
inline std::vector<std::size_t> pieceSizes(std::uint8_t mode, std::size_t streamSize) {
  std::vector<std::size_t> sizes;
  if (mode == 255) return {streamSize};
  std::uint32_t state = mode * 2654435761u + 1;
  for (std::size_t total = 0; total < streamSize;) {
    std::size_t size = 1;
    if (mode != 0) {
      state = state * 1664525u + 1013904223u;
      size = 1 + (state >> 24) % 64;
    }
    sizes.push_back(size);
    total += size;
  }
  return sizes;
}

// When the pieces arrive, from one byte of the input: 0 all at once (a flood), otherwise each
// 0 to `mode` ms after the one before, from a small generator seeded by it.
inline std::vector<std::uint32_t> pieceDelays(std::uint8_t mode, std::size_t pieces) {
  std::vector<std::uint32_t> delays(pieces, 0);
  std::uint32_t state = mode * 2246822519u + 7;
  for (auto& d : delays) {
    if (mode == 0) break;
    state = state * 1664525u + 1013904223u;
    d = (state >> 16) % (mode + 1u);
  }
  return delays;
}

}  // namespace ocrelis::fuzz
