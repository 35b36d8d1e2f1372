#include "instrument/Protocol.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace ocrelis::instrument {

namespace {

using platform::deadlineAfter;
using platform::PortStatus;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

bool report(ExchangeError* error, PortStatus status, std::string message) {
  if (error != nullptr) *error = {status, std::move(message)};
  return false;
}

bool reportPort(ExchangeError* error, PortStatus status, const platform::InstrumentPort& port,
                std::string_view what) {
  return report(
      error, status,
      std::string(what) + ": " + platform::toString(status) + " (" + port.lastError() + ")");
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSpace(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !isSpace(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// "byte 0xNN is not ASCII": a byte from 0x80 up is not UTF-8 on its own, so the link is
// talking nonsense.
std::string notAscii(unsigned char byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(byte));
  return std::string("byte ") + hex + " is not ASCII";
}

milliseconds remaining(const platform::InstrumentPort& port, Clock::time_point deadline) {
  const auto left = std::chrono::ceil<milliseconds>(deadline - port.now());
  return left.count() > 0 ? left : milliseconds(0);
}

// Bytes that keep coming never stretch the time limit: a port that is always ready returns
// from every wait at once, so the loops look at the clock themselves.
bool overTime(const platform::InstrumentPort& port, Clock::time_point deadline,
              ExchangeError* error, std::string_view what) {
  if (port.now() < deadline) return false;
  report(error, PortStatus::Timeout,
         std::string(what) + ": the time limit passed while bytes kept coming");
  return true;
}

}  // namespace

std::optional<double> parseDecimal(std::string_view field) {
  std::size_t i = 0;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  const std::size_t mantissa = i;
  std::size_t digits = 0;
  while (i < field.size() && isDigit(field[i])) ++i, ++digits;
  if (i < field.size() && field[i] == '.') {
    ++i;
    while (i < field.size() && isDigit(field[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
    ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < field.size() && isDigit(field[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != field.size()) return std::nullopt;

  // The syntax is checked above, so from_chars never sees its own extras (inf, nan, hex).
  double value = 0.0;
  const char* first = field.data() + mantissa;
  const char* last = field.data() + field.size();
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec != std::errc() || end != last) return std::nullopt;
  return negative ? -value : value;
}

bool sendCommand(platform::InstrumentPort& port, std::string_view command, ExchangeError* error,
                 milliseconds timeout) {
  // write() returns only once the output is drained, so nothing is ever pending before it.
  const PortStatus status = port.write(command, timeout);
  if (status != PortStatus::Ok) {
    return reportPort(error, status, port, "cannot send \"" + std::string(command) + "\"");
  }
  return true;
}

std::optional<std::vector<double>> readReplyNumbers(platform::InstrumentPort& port,
                                                    std::size_t count, ExchangeError* error,
                                                    milliseconds timeout) {
  const auto deadline = deadlineAfter(port.now(), timeout);
  for (;;) {
    if (const PortStatus status = port.waitReadable(remaining(port, deadline));
        status != PortStatus::Ok) {
      reportPort(error, status, port, "no reply line");
      return std::nullopt;
    }
    // Keep only the last complete line of what waits: older lines are stale replies.
    std::string last;
    do {
      std::string line;
      if (const PortStatus status = port.readLine(line, remaining(port, deadline), kMaxReplyLine);
          status != PortStatus::Ok) {
        reportPort(error, status, port, "cannot read a reply line");
        return std::nullopt;
      }
      // Every line read counts, an older one or an ignored field included.
      for (const char c : line) {
        if (static_cast<unsigned char>(c) >= 0x80) {
          report(error, PortStatus::Error, notAscii(static_cast<unsigned char>(c)));
          return std::nullopt;
        }
      }
      last = std::move(line);
      if (port.bytesAvailable() > 0 && overTime(port, deadline, error, "no last reply line")) {
        return std::nullopt;
      }
    } while (port.bytesAvailable() > 0);

    const auto fields = splitFields(last);
    if (fields.empty()) {
      if (overTime(port, deadline, error, "only empty reply lines")) return std::nullopt;
      continue;
    }
    if (fields.size() < count) {
      report(error, PortStatus::Error,
             "reply line has " + std::to_string(fields.size()) + " fields, " +
                 std::to_string(count) + " expected");
      return std::nullopt;
    }
    std::vector<double> numbers;
    numbers.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const auto number = parseDecimal(fields[i]);
      if (!number) {
        report(error, PortStatus::Error,
               "reply field \"" + std::string(fields[i]) + "\" is not a number");
        return std::nullopt;
      }
      if (std::abs(*number) > kMaxReplyValue) {
        report(
            error, PortStatus::Error,
            "reply field \"" + std::string(fields[i]) + "\" is beyond what the instrument sends");
        return std::nullopt;
      }
      numbers.push_back(*number);
    }
    return numbers;
  }
}

std::optional<char> awaitByte(platform::InstrumentPort& port, std::string_view accepted,
                              ExchangeError* error, std::optional<milliseconds> timeout) {
  const auto deadline = timeout ? deadlineAfter(port.now(), *timeout) : Clock::time_point::max();
  // Without a limit, wait in long slices; the port treats very long timeouts as no limit.
  constexpr milliseconds kSlice = std::chrono::hours(24);
  for (;;) {
    std::uint8_t byte = 0;
    const PortStatus status = port.readByte(byte, timeout ? remaining(port, deadline) : kSlice);
    if (status == PortStatus::Timeout && !timeout) continue;
    if (status != PortStatus::Ok) {
      reportPort(error, status, port, "cannot read a byte");
      return std::nullopt;
    }
    if (byte >= 0x80) {
      report(error, PortStatus::Error, notAscii(byte));
      return std::nullopt;
    }
    const char c = static_cast<char>(byte);
    if (accepted.find(c) != std::string_view::npos) return c;
    if (timeout && overTime(port, deadline, error, "no accepted byte")) return std::nullopt;
  }
}

}  // namespace ocrelis::instrument
