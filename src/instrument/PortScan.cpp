#include "instrument/PortScan.h"

#include "instrument/PortMatch.h"

namespace ocrelis::instrument {

void essai_connexion(core::AppState& state, platform::PortLister& lister) {
  state.connexion = false;
  if (!state.port_serie) return;
  platform::InstrumentPort& port = *state.port_serie;
  for (const platform::PortInfo& info : lister.list()) {
    if (!portMatches(info)) continue;
    // Stop at the first port that opens: going on would leave `connexion` false after a later
    // failure although a port is open, or replace the open port by another.
    if (port.open(info.device) && port.isOpen()) {
      state.connexion = true;
      return;
    }
    port.close();
  }
}

}  // namespace ocrelis::instrument
