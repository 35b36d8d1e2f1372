// The session file read back at start-up, as outside input: anything is refused with a reason
// or read whole; what is read is a lesson the application can take (equal lengths, finite
// numbers, a spectrum for the instrument's wavelengths), and it writes back to the very same
// bytes, so nothing of the file was skipped or guessed.
//
// A mutated file almost never keeps its length and checksum right, so most inputs would stop
// there: the first byte chooses. Even, the rest is the payload, sealed here into a file whose
// header and checksum are right, so the payload reader is what the fuzzer works on; odd, the
// rest is the file as it stands (the header and checksum refusals).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Invariant.h"
#include "LessonInvariant.h"
#include "session/core/Lesson.h"
#include "session/core/LessonFormat.h"

namespace {

using ocrelis::fuzz::check;

void checkLesson(const ocrelis::session::Lesson& l) {
  ocrelis::fuzz::checkTakeableLesson(l);
  for (int t : l.liste_temps) check(t >= 0, "no time stamp before the start");
  // The question built from it names what it holds, whatever it holds.
  (void)ocrelis::session::offerText(l);
}

void putU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The payload in a file of this version, with its length and checksum right.
std::string sealed(std::string_view payload) {
  std::string file = "OCRELISS";
  putU32(file, ocrelis::session::kLessonFormatVersion);
  putU32(file, static_cast<std::uint32_t>(payload.size()));
  file += payload;
  putU32(file, ocrelis::session::crc32(payload));
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string bytes = data[0] % 2 == 0 ? sealed(rest) : std::string(rest);
  const ocrelis::session::LessonRead read = ocrelis::session::decodeLesson(bytes);
  if (!read.lesson) {
    check(!read.reason.empty(), "a refusal says why");
    return 0;
  }
  check(read.reason.empty(), "a lesson read has no refusal");
  checkLesson(*read.lesson);
  check(ocrelis::session::encodeLesson(*read.lesson) == bytes,
        "a lesson read writes back to the same bytes");
  return 0;
}
