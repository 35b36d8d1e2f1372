#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ocrelis::instrument {

// What the model byte sent when the port opens tells about the instrument.
struct InstrumentModel {
  char modelByte;
  std::vector<int> wavelengths;  // nm, ascending
  std::string background;        // the spectrum background picture
};

// "A" (AS7341, eight wavelengths) or "B" (AS7262, six); nullopt for any other byte.
std::optional<InstrumentModel> modelForByte(char byte);

}  // namespace ocrelis::instrument
