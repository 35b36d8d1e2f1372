#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BufferedPort.h"

namespace ocrelis::fuzz {

// The reading half of the real port backends, fed from memory: each fill() delivers the next
// piece of the stream, as a serial driver hands over whatever has arrived. When the pieces
// run out the device is silent: fill() times out at once.
class PiecePort final : public platform::BufferedPort {
 public:
  PiecePort(std::string_view stream, const std::vector<std::size_t>& pieceSizes) {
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

  bool open(const std::string&) override { return true; }
  bool isOpen() const override { return true; }
  void close() override {}
  platform::PortStatus write(std::string_view, std::chrono::milliseconds) override {
    return platform::PortStatus::Ok;
  }
  std::size_t bytesAvailable() override { return m_buffer.size(); }
  void interrupt() override {}

 protected:
  platform::PortStatus precheck() override { return platform::PortStatus::Ok; }
  platform::PortStatus fill(Clock::time_point) override {
    if (m_next == m_pieces.size()) return fail(platform::PortStatus::Timeout, "silent");
    m_buffer += m_pieces[m_next++];
    return platform::PortStatus::Ok;
  }

 private:
  std::vector<std::string> m_pieces;
  std::size_t m_next = 0;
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

}  // namespace ocrelis::fuzz
