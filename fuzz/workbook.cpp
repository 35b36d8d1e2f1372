// The workbook of random lessons within the application's limits, each result read back with
// libzip: a valid package, every entry readable in full, the same entries in the same order as
// the writer library made them, a sheet per part present, the spectrum chart's placeholder
// fill replaced by its gradient in the plot area, and a number cell per value written.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Invariant.h"
#include "core/Lesson.h"
#include "export/core/WorkbookFromState.h"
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
  std::string sheets;               // every worksheet's XML, one after the other
  std::vector<std::string> charts;  // each chart's XML, in package order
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
    if (name.starts_with("xl/charts/chart")) out.charts.push_back(std::move(text));
  }
  zip_discard(zip);
  return out;
}

// A searcher rather than std::string::find: find compares through memcmp, which libFuzzer
// intercepts and records call by call, and the sheets of a long run are megabytes.
std::size_t count(const std::string& text, const std::string& what) {
  const std::boyer_moore_horspool_searcher searcher(what.begin(), what.end());
  std::size_t n = 0;
  for (auto at = std::search(text.begin(), text.end(), searcher); at != text.end();
       at = std::search(at + 1, text.end(), searcher)) {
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

// A lesson within the application's limits, as the exports read it: every text of the
// workbook is then one the program makes (the wavelength label and the unit from their lists,
// the equation and the results from the numbers), as in a real export.
void fill(FuzzedDataProvider& in, core::Lesson& s) {
  const bool modelA = in.ConsumeBool();
  s.liste_longueurs_onde = modelA ? std::vector<int>{415, 445, 480, 515, 555, 590, 630, 680}
                                  : std::vector<int>{450, 500, 550, 570, 600, 650};
  const auto label = in.ConsumeIntegralInRange<std::size_t>(0, s.liste_longueurs_onde.size());
  s.longueur_onde_selection = label == s.liste_longueurs_onde.size()
                                  ? ""
                                  : std::to_string(s.liste_longueurs_onde[label]) + " nm";
  if (in.ConsumeBool()) {
    for (std::size_t i = 0; i < s.liste_longueurs_onde.size(); ++i) {
      s.liste_absorbances_spectre.push_back(absorbance(in));
    }
  }
  if (in.ConsumeBool()) {
    s.unite = core::liste_unite[in.ConsumeIntegralInRange<std::size_t>(0, 3)];
    const auto pairs = in.ConsumeIntegralInRange<std::size_t>(0, core::kCuvetteCount);
    for (std::size_t i = 0; i < pairs; ++i) {
      s.liste_concentrations.push_back(concentration(in));
      s.liste_absorbances.push_back(absorbance(in));
    }
    const auto xs = in.ConsumeIntegralInRange<std::size_t>(0, 40);
    for (std::size_t i = 0; i < xs; ++i) {
      s.liste_valeur_concentration_cuveX.push_back(concentration(in));
      s.liste_valeur_abs_cuveX.push_back(absorbance(in));
    }
    if (xs > 0 && in.ConsumeBool()) s.valeur_abs_cuveX = s.liste_valeur_abs_cuveX.back();
  }
  if (in.ConsumeBool()) {
    const auto points = in.ConsumeIntegralInRange<std::size_t>(0, 3601);
    const int interval = in.ConsumeIntegralInRange(1, 600);
    for (std::size_t i = 0; i < points; ++i) {
      s.liste_temps.push_back(static_cast<int>(i) * interval);
      s.liste_absorbance_cinetique.push_back(absorbance(in));
    }
  }
}

// The number cells a workbook of this content must hold at least: two a point of each table.
std::size_t valueCount(const WorkbookContent& c) {
  std::size_t n = 0;
  if (c.spectrum) n += 2 * c.spectrum->wavelengths.size();
  if (c.law) n += 2 * (c.law->concentrations.size() + c.law->xConcentrations.size());
  if (c.kinetics) n += 2 * c.kinetics->times.size();
  return n;
}

// The fill the writer gives the spectrum chart's plot area before the patch.
std::string placeholderFillXml() {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%06X", export_::kGradientPlaceholder);
  return std::string("<a:solidFill><a:srgbClr val=\"") + hex + "\"/></a:solidFill>";
}

// The gradient stands where the placeholder fill stood: the shape properties of the spectrum
// chart's plot area, which follow its axes.
bool gradientFillsThePlotArea(const std::string& chart) {
  const std::size_t end = chart.find("</c:plotArea>");
  const std::size_t axes = chart.rfind("</c:valAx>", end);
  if (end == std::string::npos || axes == std::string::npos) return false;
  const std::string_view tail = std::string_view(chart).substr(axes, end - axes);
  return tail.starts_with("</c:valAx><c:spPr><a:gradFill>");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  core::Lesson state;
  const bool rescue = in.ConsumeBool();
  fill(in, state);
  WorkbookContent c = export_::workbookFromState(state, rescue);
  if (c.empty()) return 0;
  c.logoPath = in.ConsumeBool() ? OCRELIS_SOURCE_DIR "/images/logo.png" : "";

  // A folder of this process's own, named by the C library: a name built here from the pid
  // would take other paths through the instrumented code from one run to the next.
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "ocrelis-fuzz-XXXXXX").string();
    fuzz::check(mkdtemp(pattern.data()) != nullptr, "no temporary folder");
    return fs::path(pattern);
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
  // The fill elements, not their colours: a chart title may hold any six hex digits.
  const std::string placeholder = placeholderFillXml();
  for (std::size_t i = 0; i < after.charts.size(); ++i) {
    const std::string& chart = after.charts[i];
    fuzz::check(count(chart, placeholder) == 0, "the placeholder fill is left in a chart");
    // The spectrum sheet comes first, so its chart is the first one.
    const bool spectrumChart = c.spectrum && i == 0;
    fuzz::check(count(chart, "<a:gradFill>") == (spectrumChart ? 1u : 0u),
                "the spectrum chart has no gradient, or another chart has one");
    if (spectrumChart) {
      fuzz::check(gradientFillsThePlotArea(chart), "the gradient is not the plot area's fill");
    }
  }
  fuzz::check(count(after.sheets, "<v>") >= valueCount(c), "a value has no number cell");

  std::error_code ec;
  fs::remove(raw, ec);
  fs::remove(target, ec);
  return 0;
}
