// A workbook opened as a lesson, as outside input. The first byte chooses what the rest is:
// even, the whole file; odd below 128, the new text of one part of a real lesson workbook (its
// sheets, shared strings, relationships...), packed again, so that liborcus and the cell
// readers get markup that a spreadsheet could have written rather than a zip that fails its
// checksum; odd from 128 up, the same with the lesson's workbook as LibreOffice saves it as
// .ods, so that array formulas and repeated cells reach liborcus's formula and .ods paths.
// Anything is refused with one message naming the reason, or read as a lesson the application
// can take (equal lengths, finite numbers, at most 7 pairs, increasing times, a spectrum for
// its wavelengths); a lesson read is written and opened again unchanged and without notices.
#include <zip.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Invariant.h"
#include "LessonInvariant.h"
#include "export/core/WorkbookFromState.h"
#include "export/core/WorkbookReader.h"
#include "export/core/WorkbookWriter.h"

namespace {

using ocrelis::fuzz::check;
namespace ex = ocrelis::export_;

struct Part {
  std::string name;
  std::string bytes;
};

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

std::vector<Part> partsOf(const std::string& bytes) {
  std::vector<Part> out;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
  for (zip_int64_t i = 0; zip && i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st);
    Part p{st.name, std::string(st.size, '\0')};
    zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
    zip_fread(f, p.bytes.data(), st.size);
    zip_fclose(f);
    out.push_back(std::move(p));
  }
  if (zip) zip_discard(zip);
  zip_error_fini(&error);
  return out;
}

// The markup parts of a small lesson's workbook re-saved by LibreOffice as .ods (the test
// fixture), its pictures left out; the mimetype first, as the format wants.
const std::vector<Part>& odsParts() {
  static const std::vector<Part> parts = [] {
    std::vector<Part> all =
        partsOf(fileBytes(OCRELIS_SOURCE_DIR "/tests/export/fixtures/lecon-libreoffice.ods"));
    std::vector<Part> kept;
    for (Part& p : all) {
      if (p.name == "mimetype" || p.name.ends_with(".xml")) kept.push_back(std::move(p));
    }
    return kept;
  }();
  return parts;
}

// The parts of a small lesson's workbook, written once.
const std::vector<Part>& templateParts() {
  static const std::vector<Part> parts = [] {
    ex::LessonRecord l;
    l.liste_longueurs_onde = {450, 500, 550, 570, 600, 650};
    l.longueur_onde_selection = "550 nm";
    for (int i = 0; i < 6; ++i)
      l.liste_absorbances_spectre.push_back(ocrelis::core::Absorbance::measured(0.1 * (i + 1)));
    l.concentrations[0] = 0.001;
    l.absorbances[0] = ocrelis::core::Absorbance::zeroed();
    l.liste_concentrations = {0.001};
    l.liste_absorbances = {ocrelis::core::Absorbance::zeroed()};
    l.liste_temps = {0, 10};
    l.liste_absorbance_cinetique = {ocrelis::core::Absorbance::measured(0.5),
                                    ocrelis::core::Absorbance::measured(0.4)};
    ex::WorkbookContent content = ex::workbookFromLesson(l);
    content.logoPath.clear();
    const std::string path = folder().filePath(QStringLiteral("modele.xlsx")).toStdString();
    ex::writeWorkbook(content, path);
    return partsOf(fileBytes(path));
  }();
  return parts;
}

std::string packed(const std::vector<Part>& parts) {
  zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, nullptr);
  zip_t* zip = zip_open_from_source(source, ZIP_TRUNCATE, nullptr);
  zip_source_keep(source);
  for (const Part& p : parts) {
    zip_file_add(zip, p.name.c_str(), zip_source_buffer(zip, p.bytes.data(), p.bytes.size(), 0), 0);
  }
  zip_close(zip);
  zip_stat_t st;
  zip_stat_init(&st);
  zip_source_stat(source, &st);
  std::string out(st.size, '\0');
  zip_source_open(source);
  zip_source_read(source, out.data(), st.size);
  zip_source_close(source);
  zip_source_free(source);
  return out;
}

void checkLesson(const ex::LessonRecord& l) {
  ocrelis::fuzz::checkTakeableLesson(l);
  check(l.liste_concentrations.size() <= 7, "at most 7 pairs");
  check(std::adjacent_find(l.liste_temps.begin(), l.liste_temps.end(),
                           [](int a, int b) { return b <= a; }) == l.liste_temps.end(),
        "increasing times");
  for (const auto& c : l.concentrations) check(!c || std::isfinite(*c), "finite slot");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string file;
  if (data[0] % 2 == 0) {
    file.assign(rest);
  } else {
    const bool ods = data[0] >= 128;
    std::vector<Part> parts = ods ? odsParts() : templateParts();
    if (parts.empty()) return 0;
    parts[((data[0] & 0x7F) / 2) % parts.size()].bytes.assign(rest);
    file = packed(parts);
  }
  const ex::WorkbookOpened opened = ex::readLessonWorkbook(file, "classeur.xlsx");
  if (!opened.lesson) {
    check(!opened.reason.empty(), "a refusal says why");
    check(opened.message ==
              "Ce classeur ne peut pas être ouvert : " + opened.reason + ".\n\nclasseur.xlsx",
          "one message naming the file and the reason", opened.message);
    return 0;
  }
  check(opened.message.empty(), "a lesson read has no refusal");
  checkLesson(*opened.lesson);
  // What was read is a lesson of its own: written, it opens again as itself.
  ex::WorkbookContent content = ex::workbookFromLesson(*opened.lesson);
  content.logoPath.clear();
  const std::string path = folder().filePath(QStringLiteral("relu.xlsx")).toStdString();
  check(ex::writeWorkbook(content, path).ok, "a lesson read can be written");
  const ex::WorkbookOpened again = ex::openLessonWorkbook(path);
  check(again.lesson.has_value(), "a lesson written opens again", again.message);
  check(again.notices.empty(), "a lesson written opens without notices",
        again.notices.empty() ? std::string_view() : std::string_view(again.notices.front()));
  ex::LessonRecord reread = *again.lesson;
  reread.savedAtMs = opened.lesson->savedAtMs;
  check(reread == *opened.lesson, "a lesson written opens again unchanged");
  return 0;
}
