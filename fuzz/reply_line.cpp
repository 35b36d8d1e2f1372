// The reply-line reader and the number fields of a reply, over the real buffered reading of
// the port backends, the stream cut byte by byte, whole, or in random pieces that arrive at
// times the input chooses on the port's clock, and that ends in silence, an unplug (mid-line
// too), an interruption or a read error. Its result is compared with a plain model of the
// reading rules: the last line waiting, white space fields, the line cap, no byte from 0x80
// up, strict decimal numbers, and the time limit, which bytes that keep coming never stretch.
//
// Input: the field count, the cut, the delays, the end and the time limit (one byte each),
// then the stream.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Invariant.h"
#include "PiecePort.h"
#include "instrument/Protocol.h"

namespace {

using namespace ocrelis;
using platform::PortStatus;

bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

struct Expected {
  std::optional<PortStatus> failure;  // nullopt: numbers
  std::vector<double> numbers;
  // A field whose value is out of range (strtod's ERANGE): refusing it is allowed too.
  bool mayRefuse = false;
  std::size_t consumed = 0;
};

// Times in ms on the port's clock, which starts at 0 with the reader.
Expected model(std::string_view s, const std::vector<std::size_t>& sizes,
               const std::vector<std::uint32_t>& delays, fuzz::StreamEnd end, long long limit,
               std::size_t count) {
  std::vector<std::size_t> arrivals;  // stream length arrived after each fill
  for (std::size_t total = 0, i = 0; total < s.size(); ++i) {
    total += sizes[i];
    arrivals.push_back(std::min(total, s.size()));
  }
  std::size_t p = 0, a = 0, k = 0;
  long long now = 0;
  const long long deadline = limit;
  // A wait of the time left: its own deadline is the reader's, or now once that has passed.
  auto fill = [&](long long until) -> PortStatus {
    if (k == arrivals.size()) {
      switch (end) {
        case fuzz::StreamEnd::Silence:
          now = std::max(now, until);
          return PortStatus::Timeout;
        case fuzz::StreamEnd::Unplugged:
          return PortStatus::Disconnected;
        case fuzz::StreamEnd::Interrupted:
          return PortStatus::Interrupted;
        case fuzz::StreamEnd::Failed:
          return PortStatus::Error;
      }
    }
    const long long arrival = now + delays[k];
    if (arrival > until) {
      now = std::max(now, until);
      return PortStatus::Timeout;
    }
    now = arrival;
    a = arrivals[k++];
    return PortStatus::Ok;
  };
  Expected e;
  auto fail = [&](PortStatus status) {
    e.failure = status;
    e.consumed = p;
    return e;
  };
  const std::size_t cap = instrument::kMaxReplyLine;
  for (;;) {
    if (p == a) {
      if (const PortStatus st = fill(std::max(now, deadline)); st != PortStatus::Ok)
        return fail(st);
    }
    std::string_view last;
    do {
      std::string_view line;
      const long long lineDeadline = std::max(now, deadline);
      for (bool filled = false;; filled = true) {
        const std::string_view window = s.substr(p, std::min(a - p, cap));
        if (const auto found = window.find('\n'); found != std::string_view::npos) {
          line = s.substr(p, found + 1);
          p += found + 1;
          break;
        }
        if (a - p >= cap) {
          p += cap;
          return fail(PortStatus::Error);
        }
        if (filled && now >= lineDeadline) return fail(PortStatus::Timeout);
        if (const PortStatus st = fill(lineDeadline); st != PortStatus::Ok) return fail(st);
      }
      for (unsigned char c : line) {
        if (c >= 0x80) return fail(PortStatus::Error);
      }
      last = line;
      if (a > p && now >= deadline) return fail(PortStatus::Timeout);
    } while (a > p);

    std::vector<std::string_view> fields;
    for (std::size_t i = 0; i < last.size();) {
      while (i < last.size() && isSpace(last[i])) ++i;
      const std::size_t start = i;
      while (i < last.size() && !isSpace(last[i])) ++i;
      if (i > start) fields.push_back(last.substr(start, i - start));
    }
    if (fields.empty()) {
      if (now >= deadline) return fail(PortStatus::Timeout);
      continue;
    }
    if (fields.size() < count) return fail(PortStatus::Error);
    for (std::size_t i = 0; i < count; ++i) {
      if (!ocrelis::fuzz::strictDecimalSyntax(fields[i])) return fail(PortStatus::Error);
      const std::string text(fields[i]);
      errno = 0;
      const double value = std::strtod(text.c_str(), nullptr);
      if (errno == ERANGE) {
        if (std::isinf(value)) return fail(PortStatus::Error);
        e.mayRefuse = true;
      }
      if (std::abs(value) > ocrelis::instrument::kMaxReplyValue) return fail(PortStatus::Error);
      e.numbers.push_back(value);
    }
    e.consumed = p;
    return e;
  }
}

bool sameDouble(double x, double y) { return x == y && std::signbit(x) == std::signbit(y); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::size_t count = 1 + data[0] % 8;
  const std::string_view stream(reinterpret_cast<const char*>(data) + 5, size - 5);
  const auto sizes = fuzz::pieceSizes(data[1], stream.size());
  const auto delays = fuzz::pieceDelays(data[2], sizes.size() + 1);
  const auto end = static_cast<fuzz::StreamEnd>(data[3] % 4);
  // 40 ms to the real 10 s.
  const long long limit = data[4] == 255 ? instrument::kReplyTimeout.count() : 40 * (1 + data[4]);

  fuzz::PiecePort port(stream, sizes, delays, end);
  instrument::ExchangeError error;
  const auto numbers =
      instrument::readReplyNumbers(port, count, &error, std::chrono::milliseconds(limit));
  const Expected expected = model(stream, sizes, delays, end, limit, count);

  std::size_t arrived = 0;
  for (std::size_t i = 0; i < port.fills(); ++i) arrived += sizes[i];
  arrived = std::min(arrived, stream.size());
  const std::size_t consumed = arrived - port.bytesAvailable();

  if (numbers) {
    fuzz::check(!expected.failure, "numbers read where the rules fail the reply", stream);
    fuzz::check(numbers->size() == count, "not as many numbers as asked for", stream);
    for (std::size_t i = 0; i < count; ++i) {
      fuzz::check(std::isfinite((*numbers)[i]), "a number that is not finite", stream);
      fuzz::check(sameDouble((*numbers)[i], expected.numbers[i]), "a number read wrongly", stream);
    }
  } else if (expected.failure) {
    fuzz::check(error.status == *expected.failure, "the failure has the wrong status", stream);
    fuzz::check(!error.message.empty(), "a failure without a message", stream);
  } else {
    fuzz::check(expected.mayRefuse && error.status == PortStatus::Error,
                "a reply the rules accept was refused", stream);
  }
  fuzz::check(consumed == expected.consumed, "the reader took the wrong number of bytes", stream);
  // Whatever keeps arriving, the reader is done by its time limit.
  fuzz::check(port.lateFills() == 0, "bytes taken after the time limit", stream);
  fuzz::check(port.elapsedMs() <= limit, "the reader ran past its time limit", stream);
  return 0;
}
