#pragma once

#include "platform/PortLister.h"

namespace ocrelis::instrument {

// The instrument's port: a hardware id holding the FTDI (0403) or QinHeng (1A86) vendor id, or
// a description holding "Arduino". Case-sensitive, anywhere in the text.
bool portMatches(const platform::PortInfo& port);

}  // namespace ocrelis::instrument
