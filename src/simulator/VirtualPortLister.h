#pragma once

#include <memory>
#include <vector>

#include "platform/PortLister.h"
#include "simulator/VirtualInstrument.h"

namespace ocrelis::simulator {

// Lists the virtual instrument's one port while it is plugged in, nothing otherwise.
class VirtualPortLister final : public platform::PortLister {
 public:
  explicit VirtualPortLister(std::shared_ptr<const VirtualInstrument> instrument);
  std::vector<platform::PortInfo> list() override;

 private:
  std::shared_ptr<const VirtualInstrument> m_instrument;
};

}  // namespace ocrelis::simulator
