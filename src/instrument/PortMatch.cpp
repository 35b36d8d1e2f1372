#include "instrument/PortMatch.h"

namespace ocrelis::instrument {

bool portMatches(const platform::PortInfo& port) {
  return port.hardwareId.find("0403") != std::string::npos ||
         port.hardwareId.find("1A86") != std::string::npos ||
         port.description.find("Arduino") != std::string::npos;
}

}  // namespace ocrelis::instrument
