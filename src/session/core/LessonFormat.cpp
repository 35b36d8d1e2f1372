/*
 * Encodes a lesson as a binary session file and decodes one back, refusing anything damaged or
 * implausible. encodeLesson writes a header (magic "OCRELISS", format version, payload length),
 * the payload from writePayload and a CRC-32 of the payload, all integers little-endian.
 * decodeLesson checks the frame in turn: size cap, magic, version, length and checksum.
 * readPayload then reads the fields in exactly writePayload's order through In, which throws
 * Refused on any short, absurd or invalid field. Last come the state's invariants and the physical
 * bounds, and the LessonRead holds either the lesson or the first reason found. A field added on
 * one side must be added at the same place on the other.
 */
#include "session/core/LessonFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "core/LessonBounds.h"

namespace ocrelis::session {

namespace {

constexpr std::string_view kMagic = "OCRELISS";
// The magic's 8 bytes, then the version and the payload length, 4 each: 16 bytes.
constexpr std::size_t kHeaderBytes = 8 + 4 + 4;
constexpr std::size_t kTrailerBytes = 4;

// Sizes no lesson reaches: a spin box list allows 721 kinetics points, an instrument a few
// dozen wavelengths; the X history grows by drawings, so it gets room.
constexpr std::uint32_t kMaxWavelengths = 64;
// 128 KiB, far above any typed entry.
constexpr std::uint32_t kMaxText = 1u << 17;
constexpr std::uint32_t kMaxXReadings = 100000;
constexpr std::uint32_t kMaxKineticsPoints = 100000;

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // The byte-at-a-time table of the reflected CRC-32, computed at compile time.
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr auto kCrcTable = makeCrcTable();

// Appends little-endian bytes to a string: u32(0x01020304) writes 04 03 02 01.
class Out {
 public:
  void u8(std::uint8_t v) { m_bytes.push_back(static_cast<char>(v)); }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void i32(int v) { u32(static_cast<std::uint32_t>(v)); }
  // The double's exact bits are stored, so every value, -0.0 included, comes back bit for bit.
  void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
  void flag(bool v) { u8(v ? 1 : 0); }
  void text(const std::string& s) {
    // Texts are a 4-byte length and then the raw bytes, with no terminator.
    u32(static_cast<std::uint32_t>(s.size()));
    m_bytes += s;
  }
  void absorbance(const core::Absorbance& a) {
    // One flag byte and eight value bytes: the 9 of kAbsorbanceBytes.
    flag(a.isZeroed());
    f64(a.value());
  }
  template <typename T, typename F>
  void seq(const std::vector<T>& items, F each) {
    // The count goes first, then each item through the callback; fixed-size arrays are written
    // without a count.
    u32(static_cast<std::uint32_t>(items.size()));
    for (const T& item : items) each(item);
  }
  std::string& bytes() { return m_bytes; }

 private:
  std::string m_bytes;
};

struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads over a view that must outlive it, from a cursor m_at; every read calls need first, so a
// short payload throws Refused instead of reading past the end.
class In {
 public:
  explicit In(std::string_view bytes) : m_bytes(bytes) {}
  std::uint8_t u8() {
    need(1);
    return static_cast<std::uint8_t>(m_bytes[m_at++]);
  }
  std::uint32_t u32() {
    need(4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= std::uint32_t{static_cast<std::uint8_t>(m_bytes[m_at++])} << (8 * i);
    return v;
  }
  std::uint64_t u64() {
    need(8);
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
      v |= std::uint64_t{static_cast<std::uint8_t>(m_bytes[m_at++])} << (8 * i);
    return v;
  }
  int i32() { return static_cast<int>(u32()); }
  double f64(const char* what) {
    const double v = std::bit_cast<double>(u64());
    // NaN and infinities are refused, whatever field they are in.
    if (!std::isfinite(v)) throw Refused(std::string("a non-finite number in ") + what);
    return v;
  }
  bool flag(const char* what) {
    const std::uint8_t v = u8();
    // Only 0 or 1 are accepted, so a file decodes only if it is the bytes its lesson would encode
    // to.
    if (v > 1) throw Refused(std::string("a flag that is neither 0 nor 1 in ") + what);
    return v == 1;
  }
  std::string text(const char* what) {
    const std::uint32_t n = u32();
    // The length cap comes before need, so a huge claimed length is refused without any copy.
    if (n > kMaxText) throw Refused(std::string("an absurd text length in ") + what);
    need(n);
    std::string s(m_bytes.substr(m_at, n));
    m_at += n;
    return s;
  }
  core::Absorbance absorbance(const char* what) {
    const bool zeroed = flag(what);
    const double v = f64(what);
    // The bits, not the value: -0.0 would read as the zero and write back as +0.0.
    if (zeroed && std::bit_cast<std::uint64_t>(v) != 0)
      throw Refused(std::string("a replaced zero that is not 0 in ") + what);
    return zeroed ? core::Absorbance::zeroed() : core::Absorbance::measured(v);
  }
  // A count within `max` and within what the remaining bytes can hold.
  std::uint32_t count(std::uint32_t max, std::size_t itemBytes, const char* what) {
    const std::uint32_t n = u32();
    // itemBytes is the least one entry takes, so a claim the remaining bytes cannot hold is
    // refused before reserve allocates for it: 50 absorbances need 450 bytes left, and 65
    // wavelengths exceed 64 outright.
    if (n > max || n * itemBytes > m_bytes.size() - m_at) {
      throw Refused(std::string("an absurd number of entries in ") + what);
    }
    return n;
  }
  template <typename T, typename F>
  std::vector<T> seq(std::uint32_t max, std::size_t itemBytes, const char* what, F each) {
    const std::uint32_t n = count(max, itemBytes, what);
    std::vector<T> items;
    items.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) items.push_back(each());
    return items;
  }
  bool atEnd() const { return m_at == m_bytes.size(); }

 private:
  void need(std::size_t n) const {
    // m_at never passes the end, so the subtraction cannot wrap.
    if (m_bytes.size() - m_at < n) throw Refused("the payload ends too early");
  }
  std::string_view m_bytes;
  std::size_t m_at = 0;
};

constexpr std::size_t kAbsorbanceBytes = 9;

void writePayload(Out& o, const Lesson& l) {
  // The signed milliseconds travel as their 64-bit pattern; a negative time reads back negative,
  // and brokenInvariant refuses it.
  o.u64(static_cast<std::uint64_t>(l.savedAtMs));
  o.seq(l.liste_longueurs_onde, [&](int nm) { o.i32(nm); });
  o.text(l.longueur_onde_selection);
  o.seq(l.liste_absorbances_spectre, [&](const core::Absorbance& a) { o.absorbance(a); });

  o.text(l.unite);
  // saisies, concentrations and absorbances have fixed sizes, written with no count: a presence
  // flag, then the value when present.
  for (const std::string& s : l.saisies) o.text(s);
  for (const auto& c : l.concentrations) {
    o.flag(c.has_value());
    if (c) o.f64(*c);
  }
  for (const auto& a : l.absorbances) {
    o.flag(a.has_value());
    if (a) o.absorbance(*a);
  }
  o.seq(l.liste_concentrations, [&](double c) { o.f64(c); });
  o.seq(l.liste_absorbances, [&](const core::Absorbance& a) { o.absorbance(a); });
  o.absorbance(l.valeur_abs_cuveX);
  o.f64(l.valeur_concentration_cuveX);
  // The enum goes as one byte; the reader accepts 0 to 2 only.
  o.u8(static_cast<std::uint8_t>(l.texte_concentration_cuveX));
  o.seq(l.liste_valeur_abs_cuveX, [&](const core::Absorbance& a) { o.absorbance(a); });
  o.seq(l.liste_valeur_concentration_cuveX, [&](double c) { o.f64(c); });
  o.flag(l.ajouter_valeur_cuveX);

  o.text(l.delai_saisie);
  o.text(l.intervalle_saisie);
  o.text(l.duree_totale_saisie);
  // Each optional setting is a flag, then its int when present.
  for (const auto* setting : {&l.delai, &l.intervalle, &l.duree_totale}) {
    o.flag(setting->has_value());
    if (*setting) o.i32(**setting);
  }
  o.seq(l.liste_temps, [&](int s) { o.i32(s); });
  o.seq(l.liste_absorbance_cinetique, [&](const core::Absorbance& a) { o.absorbance(a); });
}

Lesson readPayload(In& in) {
  Lesson l;
  l.savedAtMs = static_cast<std::int64_t>(in.u64());
  l.liste_longueurs_onde =
      in.seq<int>(kMaxWavelengths, 4, "the wavelengths", [&] { return in.i32(); });
  l.longueur_onde_selection = in.text("the selected wavelength");
  l.liste_absorbances_spectre =
      in.seq<core::Absorbance>(kMaxWavelengths, kAbsorbanceBytes, "the spectrum",
                               [&] { return in.absorbance("the spectrum"); });

  l.unite = in.text("the unit");
  for (std::string& s : l.saisies) s = in.text("a concentration entry");
  for (auto& c : l.concentrations) {
    if (in.flag("a concentration")) c = in.f64("a concentration");
  }
  for (auto& a : l.absorbances) {
    if (in.flag("a standard's absorbance")) a = in.absorbance("a standard's absorbance");
  }
  l.liste_concentrations =
      in.seq<double>(core::kCuvetteCount, 8, "the pairs", [&] { return in.f64("the pairs"); });
  l.liste_absorbances = in.seq<core::Absorbance>(core::kCuvetteCount, kAbsorbanceBytes, "the pairs",
                                                 [&] { return in.absorbance("the pairs"); });
  l.valeur_abs_cuveX = in.absorbance("the X absorbance");
  l.valeur_concentration_cuveX = in.f64("the X concentration");
  const std::uint8_t form = in.u8();
  if (form > 2) throw Refused("an unknown form of the X concentration text");
  l.texte_concentration_cuveX = static_cast<XConcentrationText>(form);
  l.liste_valeur_abs_cuveX =
      in.seq<core::Absorbance>(kMaxXReadings, kAbsorbanceBytes, "the X history",
                               [&] { return in.absorbance("the X history"); });
  l.liste_valeur_concentration_cuveX =
      in.seq<double>(kMaxXReadings, 8, "the X history", [&] { return in.f64("the X history"); });
  l.ajouter_valeur_cuveX = in.flag("the X history's flag");

  l.delai_saisie = in.text("the kinetics settings");
  l.intervalle_saisie = in.text("the kinetics settings");
  l.duree_totale_saisie = in.text("the kinetics settings");
  for (auto* setting : {&l.delai, &l.intervalle, &l.duree_totale}) {
    // The ints are taken as read here; brokenInvariant checks their range.
    if (in.flag("the kinetics settings")) *setting = in.i32();
  }
  l.liste_temps =
      in.seq<int>(kMaxKineticsPoints, 4, "the kinetics time stamps", [&] { return in.i32(); });
  l.liste_absorbance_cinetique =
      in.seq<core::Absorbance>(kMaxKineticsPoints, kAbsorbanceBytes, "the kinetics absorbances",
                               [&] { return in.absorbance("the kinetics absorbances"); });
  return l;
}

// A setting is one value of its spin box: first, first + 5, ..., 60.
bool settingValue(int v, int first) { return v >= first && v <= 60 && v % 5 == 0; }
// Exact decimal text: "5" passes, while "05" and " 5" do not.
bool settingText(const std::string& text, int first) {
  for (int v = first; v <= 60; v += 5) {
    if (text == std::to_string(v)) return true;
  }
  return false;
}

// The invariants of the state that a lesson must keep; the first broken one, or "".
std::string brokenInvariant(const Lesson& l) {
  if (l.savedAtMs < 0) return "a date before 1970";
  const auto& nm = l.liste_longueurs_onde;
  // Each wavelength must lie in 100–2000 nm and the list must be strictly increasing:
  // greater_equal finds {415, 415} as readily as {445, 415}.
  if (std::any_of(nm.begin(), nm.end(), [](int v) { return v < 100 || v > 2000; }) ||
      std::adjacent_find(nm.begin(), nm.end(), std::greater_equal<int>()) != nm.end()) {
    return "wavelengths that no instrument has";
  }
  // The selection must read "<n> nm" for one of the instrument's wavelengths, e.g. "630 nm".
  if (!l.longueur_onde_selection.empty() && std::none_of(nm.begin(), nm.end(), [&](int v) {
        return l.longueur_onde_selection == std::to_string(v) + " nm";
      })) {
    return "a selected wavelength that is not one of the instrument's";
  }
  // An empty spectrum passes; a present one has one absorbance a wavelength.
  if (!l.liste_absorbances_spectre.empty() && l.liste_absorbances_spectre.size() != nm.size()) {
    return "a spectrum of another length than the wavelengths";
  }
  if (std::find(core::liste_unite.begin(), core::liste_unite.end(), l.unite) ==
      core::liste_unite.end()) {
    return "an unknown unit";
  }
  if (l.liste_concentrations.size() != l.liste_absorbances.size()) {
    return "calibration pairs of unequal lengths";
  }
  if (l.liste_valeur_abs_cuveX.size() != l.liste_valeur_concentration_cuveX.size()) {
    return "an X history of unequal lengths";
  }
  if (!settingText(l.delai_saisie, 0) || !settingText(l.intervalle_saisie, 5) ||
      !settingText(l.duree_totale_saisie, 5)) {
    return "a kinetics setting that its spin box does not offer";
  }
  if ((l.delai && !settingValue(*l.delai, 0)) ||
      (l.intervalle && !settingValue(*l.intervalle, 5)) ||
      (l.duree_totale && !settingValue(*l.duree_totale, 5))) {
    return "a kinetics setting out of its range";
  }
  if (l.liste_temps.size() != l.liste_absorbance_cinetique.size()) {
    return "kinetics sequences of unequal lengths";
  }
  if (std::any_of(l.liste_temps.begin(), l.liste_temps.end(), [](int s) { return s < 0; })) {
    return "a negative kinetics time stamp";
  }
  return {};
}

// No bounds check: decodeLesson calls it only after the size checks.
std::uint32_t readU32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    v |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)])}
         << (8 * i);
  }
  return v;
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
  // Starting from all ones and inverting at the end gives the standard CRC-32.
  std::uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) c = kCrcTable[(c ^ static_cast<std::uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string encodeLesson(const Lesson& lesson) {
  Out payload;
  writePayload(payload, lesson);
  Out file;
  // The whole file's size is known, so one reservation suffices.
  file.bytes().reserve(kHeaderBytes + payload.bytes().size() + kTrailerBytes);
  file.bytes() += kMagic;
  file.u32(kLessonFormatVersion);
  file.u32(static_cast<std::uint32_t>(payload.bytes().size()));
  file.bytes() += payload.bytes();
  file.u32(crc32(payload.bytes()));
  return std::move(file.bytes());
}

LessonRead decodeLesson(std::string_view bytes) {
  LessonRead r;
  // The size cap comes before anything else is read.
  if (bytes.size() > kMaxLessonFileBytes) {
    r.reason = "absurdly large";
    return r;
  }
  if (bytes.size() < kHeaderBytes + kTrailerBytes) {
    // Under 20 bytes: "truncated" when the bytes present agree with the magic, so "OCR" is
    // truncated while "PK" is not a session file.
    r.reason = bytes.substr(0, std::min(bytes.size(), kMagic.size())) ==
                       kMagic.substr(0, std::min(bytes.size(), kMagic.size()))
                   ? "truncated"
                   : "not a session file";
    return r;
  }
  if (bytes.substr(0, kMagic.size()) != kMagic) {
    r.reason = "not a session file";
    return r;
  }
  const std::uint32_t version = readU32(bytes, 8);
  if (version != kLessonFormatVersion) {
    r.reason = "format version " + std::to_string(version) + ", not " +
               std::to_string(kLessonFormatVersion);
    return r;
  }
  // A 100-byte file leaves 80 bytes between header and trailer, and the stated length must be
  // exactly 80.
  const std::size_t length = readU32(bytes, 12);
  const std::size_t available = bytes.size() - kHeaderBytes - kTrailerBytes;
  if (length != available) {
    // A longer claim means the file was cut; a shorter one means something follows the trailer's
    // place.
    r.reason = length > available ? "truncated" : "bytes after its end";
    return r;
  }
  const std::string_view payload = bytes.substr(kHeaderBytes, length);
  // The checksum covers the payload only; the header's version and length are checked above.
  if (crc32(payload) != readU32(bytes, kHeaderBytes + length)) {
    r.reason = "its checksum does not match (damaged)";
    return r;
  }
  try {
    In in(payload);
    Lesson lesson = readPayload(in);
    // Every payload byte must belong to the lesson, even when the checksum matches.
    if (!in.atEnd()) throw Refused("bytes left after the lesson");
    // Structure first, then the state's invariants, then the physical bounds; the first refusal
    // becomes the reason, and the lesson stays empty.
    if (std::string broken = brokenInvariant(lesson); !broken.empty()) throw Refused(broken);
    if (std::string broken = core::physicalBoundsBroken(lesson); !broken.empty())
      throw Refused(broken);
    r.lesson = std::move(lesson);
  } catch (const Refused& e) {
    r.reason = e.what();
  }
  return r;
}

LessonRead decodeLesson(const std::uint8_t* data, std::size_t size) {
  // The bytes are only viewed, not copied, so data must hold size bytes for the whole call.
  return decodeLesson(std::string_view(reinterpret_cast<const char*>(data), size));
}

}  // namespace ocrelis::session
