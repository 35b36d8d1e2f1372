#pragma once

#include "core/AppState.h"
#include "platform/PortLister.h"

namespace ocrelis::instrument {

// One port scan: clears `connexion`, lists the ports and opens the first matching one that
// opens on `state.port_serie` (created once at start-up, never replaced), setting `connexion`,
// and stops there. Without a port object nothing is opened.
void essai_connexion(core::AppState& state, platform::PortLister& lister);

}  // namespace ocrelis::instrument
