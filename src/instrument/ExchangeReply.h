#pragma once

#include <utility>
#include <variant>
#include <vector>

#include "instrument/Protocol.h"

namespace ocrelis::instrument {

// What one piece of work with the instrument hands back across threads, by value: the reply's
// numbers (none for an acknowledgement or a run's end), or the error that ended it, with its
// status and the protocol's reason ("byte 0xFF is not ASCII"), so that whoever reports the
// failure can say why.
class ExchangeReply {
 public:
  ExchangeReply(std::vector<double> values) : m_result(std::move(values)) {}  // NOLINT
  ExchangeReply(ExchangeError error) : m_result(std::move(error)) {}          // NOLINT

  explicit operator bool() const { return std::holds_alternative<std::vector<double>>(m_result); }
  const std::vector<double>& operator*() const { return std::get<std::vector<double>>(m_result); }
  const std::vector<double>* operator->() const { return &**this; }
  // The error; only for a failed exchange.
  const ExchangeError& error() const { return std::get<ExchangeError>(m_result); }

 private:
  std::variant<std::vector<double>, ExchangeError> m_result;
};

}  // namespace ocrelis::instrument
