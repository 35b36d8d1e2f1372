#pragma once

#include "ui/AppContext.h"

namespace ocrelis::measure {

// The zero: the instrument measures the blank and acknowledges with "A".
class Zero {
 public:
  explicit Zero(ui::AppContext context) : m_ctx(std::move(context)) {}

  // The action of btn_zero. Returns once the waiting screen is drawn; the acknowledgement (or
  // the link-loss shutdown) comes later through the exchange.
  void faire_le_blanc();

 private:
  ui::AppContext m_ctx;
};

}  // namespace ocrelis::measure
