#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/LessonBounds.h"
#include "platform/InstrumentPort.h"

namespace ocrelis::instrument {

// The firmware is given no time limit; ours is long enough for a full spectrum.
inline constexpr std::chrono::milliseconds kReplyTimeout{10'000};
// A reply line is a few numbers; anything far longer is a babbling device.
inline constexpr std::size_t kMaxReplyLine = 4096;

// The largest reply field, either sign, the instrument can send: thousandths of the largest
// absorbance it reports. A field beyond it is an unreadable reply, as a field that is not a
// number is.
inline constexpr double kMaxReplyValue = 1000.0 * core::kMaxAbsorbance;

struct ExchangeError {
  platform::PortStatus status = platform::PortStatus::Error;
  std::string message;
};

// A port that does not take a few bytes within this time has stalled.
inline constexpr std::chrono::milliseconds kWriteTimeout{10'000};

// Sends an ASCII command with no terminator, after all pending output has been sent. A write
// that the port has not taken and drained within `timeout` fails with status Timeout.
bool sendCommand(platform::InstrumentPort& port, std::string_view command,
                 ExchangeError* error = nullptr, std::chrono::milliseconds timeout = kWriteTimeout);

// Reads a reply line: waits until bytes wait, reads lines while bytes wait and keeps the last,
// splits it on white space (carriage return included) and goes back to waiting when it has no
// field. Returns the first `count` fields as numbers (not divided by 1000). Too few fields, a
// field that is not a strict decimal number or lies beyond kMaxReplyValue, a byte from 0x80 up in
// any line read, a port failure or `timeout` for the whole wait: nullopt and `error`.
std::optional<std::vector<double>> readReplyNumbers(
    platform::InstrumentPort& port, std::size_t count, ExchangeError* error = nullptr,
    std::chrono::milliseconds timeout = kReplyTimeout);

// Reads single bytes until one of `accepted` arrives; other bytes 0x00-0x7F are dropped, a
// byte from 0x80 up (not UTF-8 on its own) is a failure. No time limit when `timeout` is
// nullopt.
std::optional<char> awaitByte(platform::InstrumentPort& port, std::string_view accepted,
                              ExchangeError* error = nullptr,
                              std::optional<std::chrono::milliseconds> timeout = kReplyTimeout);

// A strict decimal number: optional sign, digits with an optional fraction (at least one digit
// on either side of the point), optional exponent. "nan", "inf", hex, "1,5", "12abc", " 1" and
// numbers out of the double range are rejected.
std::optional<double> parseDecimal(std::string_view field);

}  // namespace ocrelis::instrument
