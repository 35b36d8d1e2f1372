// The workbook builder for random data sets within the application's limits, each result
// read back with libzip: a valid package, every entry readable in full, the same entries in
// the same order as the writer library made them, a sheet per part present, the spectrum
// chart's placeholder fill replaced by its gradient, and a number cell per value written.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>
#include <zip.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Invariant.h"
#include "export/core/WorkbookWriter.h"

namespace {

using namespace ocrelis;
using core::Absorbance;
using export_::WorkbookContent;
namespace fs = std::filesystem;

struct Entries {
  bool opened = false;
  bool readable = true;
  std::vector<std::string> names;
  std::string sheets;  // every worksheet's XML, one after the other
  std::string charts;
};

Entries readPackage(const fs::path& path) {
  Entries out;
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!zip) return out;
  out.opened = true;
  const zip_int64_t n = zip_get_num_entries(zip, 0);
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(n); ++i) {
    zip_stat_t st;
    if (zip_stat_index(zip, i, 0, &st) != 0) {
      out.readable = false;
      continue;
    }
    out.names.emplace_back(st.name);
    std::string text(st.size, '\0');
    zip_file_t* f = zip_fopen_index(zip, i, 0);
    // zip_fread checks the CRC when it reaches the end of the entry.
    if (!f || zip_fread(f, text.data(), st.size) != static_cast<zip_int64_t>(st.size)) {
      out.readable = false;
    }
    if (f) zip_fclose(f);
    const std::string name = st.name;
    if (name.starts_with("xl/worksheets/sheet")) out.sheets += text;
    if (name.starts_with("xl/charts/chart")) out.charts += text;
  }
  zip_discard(zip);
  return out;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

Absorbance absorbance(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return Absorbance::zeroed();
  // An instrument number (finite, a few digits at most) divided by 1000.
  return Absorbance::measured(in.ConsumeFloatingPointInRange(-1e6, 1e6) / 1000.0);
}

double concentration(FuzzedDataProvider& in) {
  const double v = in.ConsumeFloatingPoint<double>();
  return std::isfinite(v) ? v : 1.0;
}

std::string text(FuzzedDataProvider& in, std::size_t max) {
  // Typed texts reach the workbook as valid UTF-8; keep the printable ASCII the writer gets.
  std::string s = in.ConsumeRandomLengthString(max);
  for (char& c : s) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = 'x';
  }
  return s;
}

WorkbookContent content(FuzzedDataProvider& in, std::size_t& values) {
  WorkbookContent c;
  c.logoPath = in.ConsumeBool() ? OCRELIS_SOURCE_DIR "/images/logo.png" : "";
  const bool modelA = in.ConsumeBool();
  c.wavelengthLabel = modelA ? "415 nm" : "450 nm";
  if (in.ConsumeBool()) {
    export_::SpectrumSheet s;
    s.wavelengths = modelA ? std::vector<int>{415, 445, 480, 515, 555, 590, 630, 680}
                           : std::vector<int>{450, 500, 550, 570, 600, 650};
    for (std::size_t i = 0; i < s.wavelengths.size(); ++i) s.absorbances.push_back(absorbance(in));
    values += 2 * s.wavelengths.size();
    c.spectrum = std::move(s);
  }
  if (in.ConsumeBool()) {
    export_::LawSheet l;
    static const char* const kUnits[] = {"mol/L", "mmol/L", "g/L", "mg/L"};
    l.unit = kUnits[in.ConsumeIntegralInRange(0, 3)];
    const auto pairs = in.ConsumeIntegralInRange<std::size_t>(1, 7);
    for (std::size_t i = 0; i < pairs; ++i) {
      l.concentrations.push_back(concentration(in));
      l.absorbances.push_back(absorbance(in));
    }
    const auto xs = in.ConsumeIntegralInRange<std::size_t>(0, 40);
    for (std::size_t i = 0; i < xs; ++i) {
      l.xConcentrations.push_back(concentration(in));
      l.xAbsorbances.push_back(absorbance(in));
    }
    l.equationText = text(in, 40);
    values += 2 * (pairs + xs);
    c.law = std::move(l);
  }
  if (in.ConsumeBool()) {
    export_::KineticsSheet k;
    const auto points = in.ConsumeIntegralInRange<std::size_t>(0, 3601);
    const int interval = in.ConsumeIntegralInRange(1, 600);
    for (std::size_t i = 0; i < points; ++i) {
      k.times.push_back(static_cast<int>(i) * interval);
      k.absorbances.push_back(absorbance(in));
    }
    values += 2 * points;
    c.kinetics = std::move(k);
  }
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::size_t values = 0;
  const WorkbookContent c = content(in, values);
  if (c.empty()) return 0;

  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("ocrelis-fuzz-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  const fs::path raw = dir / "raw.xlsx", target = dir / "Classeur.xlsx";

  const auto built = export_::buildWorkbookFile(c, raw);
  fuzz::check(built.ok, "the writer library failed", built.reason);
  const auto written = export_::writeWorkbook(c, target);
  fuzz::check(written.ok, "the workbook was not written", written.reason);

  const Entries before = readPackage(raw), after = readPackage(target);
  fuzz::check(before.opened && after.opened, "the package does not open");
  fuzz::check(after.readable, "an entry of the package cannot be read in full");
  fuzz::check(after.names == before.names, "the patch changed the package's entries or order");
  fuzz::check(!after.names.empty() && after.names.front() == "[Content_Types].xml",
              "the package does not begin with its content types");
  const std::size_t parts = (c.spectrum ? 1 : 0) + (c.law ? 1 : 0) + (c.kinetics ? 1 : 0);
  std::size_t sheets = 0;
  for (const std::string& name : after.names) sheets += name.starts_with("xl/worksheets/sheet");
  fuzz::check(sheets == parts, "not one sheet per part present");
  fuzz::check(count(after.charts, "0B0C0D") == 0, "the placeholder fill is left in a chart");
  fuzz::check(count(after.charts, "<a:gradFill>") == (c.spectrum ? 1u : 0u),
              "the spectrum chart has no gradient, or another chart has one");
  fuzz::check(count(after.sheets, "<v>") >= values, "a value has no number cell");

  std::error_code ec;
  fs::remove(raw, ec);
  fs::remove(target, ec);
  return 0;
}
