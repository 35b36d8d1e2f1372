#pragma once

#include <optional>
#include <set>
#include <string>

#include "core/AppState.h"
#include "platform/PortLister.h"

namespace ocrelis::instrument {

// One port scan: clears `connexion`, lists the ports and opens the first matching one that
// opens on `link.port_serie` (created once at start-up, never replaced), setting `connexion`,
// and stops there. Ports whose device is in `leftOut` are not tried. Returns the device it
// opened. Without a port object nothing is opened.
std::optional<std::string> essai_connexion(core::LinkState& link, platform::PortLister& lister,
                                           const std::set<std::string>& leftOut = {});

}  // namespace ocrelis::instrument
