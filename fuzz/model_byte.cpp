// The single bytes after the port opens (the model byte) and after "blanc", over the real
// buffered reading cut in pieces, and the wavelength list the model byte selects.
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "Invariant.h"
#include "PiecePort.h"
#include "instrument/InstrumentModel.h"
#include "instrument/Protocol.h"

namespace {

using namespace ocrelis;
using platform::PortStatus;

void checkModel(char byte) {
  const auto model = instrument::modelForByte(byte);
  if (byte != 'A' && byte != 'B') {
    fuzz::check(!model, "a model for a byte other than A and B", std::string_view(&byte, 1));
    return;
  }
  fuzz::check(model && model->modelByte == byte, "no model for A or B");
  const std::vector<int>& w = model->wavelengths;
  fuzz::check(w.size() == (byte == 'A' ? 8u : 6u), "the model has the wrong number of wavelengths");
  fuzz::check(
      std::is_sorted(w.begin(), w.end()) && std::adjacent_find(w.begin(), w.end()) == w.end(),
      "the wavelengths are not strictly ascending");
  fuzz::check(w.front() == (byte == 'A' ? 415 : 450) && w.back() == (byte == 'A' ? 680 : 650),
              "the wavelengths do not span the model's range");
  fuzz::check(!model->background.empty(), "the model has no background picture");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view accepted = data[0] % 2 == 0 ? "AB" : "A";
  const std::string_view stream(reinterpret_cast<const char*>(data) + 2, size - 2);
  const auto sizes = fuzz::pieceSizes(data[1], stream.size());

  fuzz::PiecePort port(stream, sizes);
  instrument::ExchangeError error;
  const auto byte = instrument::awaitByte(port, accepted, &error);

  // The rules: bytes are taken one at a time up to the first accepted one; a byte from 0x80
  // up before it fails; none at all is silence.
  std::size_t i = 0;
  while (i < stream.size() && static_cast<unsigned char>(stream[i]) < 0x80 &&
         accepted.find(stream[i]) == std::string_view::npos) {
    ++i;
  }
  std::size_t arrived = 0;
  for (std::size_t k = 0; k < port.fills(); ++k) arrived += sizes[k];
  const std::size_t consumed = std::min(arrived, stream.size()) - port.bytesAvailable();

  if (i == stream.size()) {
    fuzz::check(!byte && error.status == PortStatus::Timeout, "silence not reported", stream);
    fuzz::check(consumed == stream.size(), "bytes left unread before silence", stream);
  } else if (static_cast<unsigned char>(stream[i]) >= 0x80) {
    fuzz::check(!byte && error.status == PortStatus::Error, "a byte from 0x80 up accepted", stream);
    // The message names this byte, not just any "0x" it may hold.
    char named[8];
    std::snprintf(named, sizeof named, "0x%02X", static_cast<unsigned char>(stream[i]));
    fuzz::check(error.message.find(named) != std::string::npos, "the byte is not named", stream);
    fuzz::check(consumed == i + 1, "the reader went past the bad byte", stream);
  } else {
    fuzz::check(byte && *byte == stream[i], "not the first accepted byte", stream);
    fuzz::check(consumed == i + 1, "the reader took bytes after the accepted one", stream);
    checkModel(*byte);
  }
  for (const char c : stream) checkModel(c);
  return 0;
}
