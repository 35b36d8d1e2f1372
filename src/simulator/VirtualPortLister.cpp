#include "simulator/VirtualPortLister.h"

#include <utility>

namespace ocrelis::simulator {

VirtualPortLister::VirtualPortLister(std::shared_ptr<const VirtualInstrument> instrument)
    : m_instrument(std::move(instrument)) {}

std::vector<platform::PortInfo> VirtualPortLister::list() {
  if (!m_instrument->isPlugged()) return {};
  return {m_instrument->portInfo()};
}

}  // namespace ocrelis::simulator
