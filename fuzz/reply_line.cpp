// The reply-line reader and the number fields of a reply, over the real buffered reading of
// the port backends, the stream cut byte by byte, whole, or in random pieces. Its result is
// compared with a plain model of the reading rules: the last line waiting, white space
// fields, the line cap, no byte from 0x80 up, strict decimal numbers.
#include <cerrno>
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

Expected model(std::string_view s, const std::vector<std::size_t>& sizes, std::size_t count) {
  std::vector<std::size_t> arrivals;  // stream length arrived after each fill
  for (std::size_t total = 0, i = 0; total < s.size(); ++i) {
    total += sizes[i];
    arrivals.push_back(std::min(total, s.size()));
  }
  std::size_t p = 0, a = 0, k = 0;
  auto fill = [&] {
    if (k == arrivals.size()) return false;
    a = arrivals[k++];
    return true;
  };
  Expected e;
  auto fail = [&](PortStatus status) {
    e.failure = status;
    e.consumed = p;
    return e;
  };
  const std::size_t cap = instrument::kMaxReplyLine;
  for (;;) {
    if (p == a && !fill()) return fail(PortStatus::Timeout);
    std::string_view last;
    do {
      std::string_view line;
      for (;;) {
        const std::string_view window = s.substr(p, std::min(a - p, cap));
        if (const auto end = window.find('\n'); end != std::string_view::npos) {
          line = s.substr(p, end + 1);
          p += end + 1;
          break;
        }
        if (a - p >= cap) {
          p += cap;
          return fail(PortStatus::Error);
        }
        if (!fill()) return fail(PortStatus::Timeout);
      }
      for (unsigned char c : line) {
        if (c >= 0x80) return fail(PortStatus::Error);
      }
      last = line;
    } while (a > p);

    std::vector<std::string_view> fields;
    for (std::size_t i = 0; i < last.size();) {
      while (i < last.size() && isSpace(last[i])) ++i;
      const std::size_t start = i;
      while (i < last.size() && !isSpace(last[i])) ++i;
      if (i > start) fields.push_back(last.substr(start, i - start));
    }
    if (fields.empty()) continue;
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
      e.numbers.push_back(value);
    }
    e.consumed = p;
    return e;
  }
}

bool sameDouble(double x, double y) { return x == y && std::signbit(x) == std::signbit(y); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t count = 1 + data[0] % 8;
  const std::string_view stream(reinterpret_cast<const char*>(data) + 2, size - 2);
  const auto sizes = fuzz::pieceSizes(data[1], stream.size());

  fuzz::PiecePort port(stream, sizes);
  instrument::ExchangeError error;
  const auto numbers = instrument::readReplyNumbers(port, count, &error);
  const Expected expected = model(stream, sizes, count);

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
  return 0;
}
