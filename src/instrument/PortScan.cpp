#include "instrument/PortScan.h"

#include "instrument/PortMatch.h"

namespace ocrelis::instrument {

std::optional<std::string> essai_connexion(core::LinkState& link, platform::PortLister& lister,
                                           const std::set<std::string>& leftOut) {
  link.connexion = false;
  if (!link.port_serie) return std::nullopt;
  platform::InstrumentPort& port = *link.port_serie;
  for (const platform::PortInfo& info : lister.list()) {
    if (!portMatches(info) || leftOut.count(info.device) != 0) continue;
    // Stop at the first port that opens: going on would leave `connexion` false after a later
    // failure although a port is open, or replace the open port by another.
    if (port.open(info.device) && port.isOpen()) {
      link.connexion = true;
      return info.device;
    }
    port.close();
  }
  return std::nullopt;
}

}  // namespace ocrelis::instrument
