/*
 * Turns each group's workbook into a GroupRow judged against the class. classRows first refuses
 * files with no lesson, duplicate data, no standards, no X reading or no computable slope. It then
 * takes the majority wavelength and unit kind among the remaining files to set the class frame.
 * Last, it recomputes each remaining row's calibration in the frame's unit for every X reading.
 * refuse gives a refused row its status and one French remark, and clears its result and history;
 * a usable row ends Counted or LeftOut, according to the file's check box.
 */
#include "classresults/core/ClassRows.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <unordered_map>

#include "export/core/LessonFromCells.h"
#include "export/core/WorkbookReader.h"

namespace ocrelis::classresults {

namespace {

struct UnitInfo {
  const char* name;
  int kind;  // 0 amount of substance, 1 mass
  double perLitre;
};
// kind groups units that convert into each other; perLitre gives the unit in mol/L or g/L, so
// mmol/L counts as 1e-3 mol/L.
constexpr UnitInfo kUnits[] = {
    {"mol/L", 0, 1.0}, {"mmol/L", 0, 1e-3}, {"g/L", 1, 1.0}, {"mg/L", 1, 1e-3}};

// Only an exact match is found, so "mol/l" yields none, and such a row is later refused for lack
// of a k.
const UnitInfo* unitInfo(const std::string& unit) {
  for (const UnitInfo& u : kUnits)
    if (unit == u.name) return &u;
  return nullptr;
}

// The readings of X, oldest first: the history, and the X shown when it is not the history's
// last (a reading not added to it).
std::vector<double> xAbsorbances(const session::Lesson& l) {
  std::vector<double> out;
  for (const core::Absorbance& a : l.liste_valeur_abs_cuveX) out.push_back(a.value());
  const double current = l.valeur_abs_cuveX.value();
  // A value above kNoValue is appended only when it differs from the last stored reading: [0.52,
  // 0.61] with 0.61 shown stays two readings, while 0.70 shown makes three.
  if (current > core::kNoValue && (out.empty() || out.back() != current)) out.push_back(current);
  return out;
}

// Two workbooks of one lesson: the same data whenever and wherever they were saved.
bool sameData(const session::Lesson& a, const session::Lesson& b) {
  // With equal save times a plain comparison is enough; otherwise a copy takes b's time, so that
  // only the time is ignored.
  if (a.savedAtMs == b.savedAtMs) return a == b;
  session::Lesson c = a;
  c.savedAtMs = b.savedAtMs;
  return c == b;
}

// Equal for the same data (not only then): the rows are compared only within one fingerprint,
// so that a class's rows are judged in linear time.
std::size_t fingerprint(const session::Lesson& l) {
  std::size_t h = std::hash<std::string>()(l.unite);
  // Each value is folded into h in turn, so the order of the readings changes the fingerprint.
  const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  for (double c : l.liste_concentrations) mix(std::hash<double>()(c));
  for (const core::Absorbance& a : l.liste_absorbances) mix(std::hash<double>()(a.value()));
  for (const core::Absorbance& a : l.liste_valeur_abs_cuveX) mix(std::hash<double>()(a.value()));
  mix(l.liste_temps.size());
  mix(l.liste_absorbances_spectre.size());
  return h;
}

// The most frequent of the values, the first seen among equals; empty for none.
std::string majority(const std::vector<std::string>& values) {
  std::map<std::string, int> counts;
  for (const std::string& v : values) ++counts[v];
  std::string best;
  int bestCount = 0;
  for (const std::string& v : values) {
    if (counts[v] > bestCount) {
      best = v;
      bestCount = counts[v];
    }
  }
  return best;
}

// Clearing the result and the history keeps a refused row from showing or counting a stale k or X;
// the remark replaces any earlier ones.
void refuse(GroupRow& row, RowStatus status, std::string remark) {
  row.status = status;
  row.result.reset();
  row.xHistory.clear();
  row.remarks = {std::move(remark)};
}

}  // namespace

// The separator goes only before the second remark and later ones, so a single remark comes out
// unchanged.
std::string GroupRow::remarkText() const {
  std::string text;
  for (const std::string& r : remarks) text += (text.empty() ? "" : "; ") + r;
  return text;
}

std::string groupNameOf(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

GroupFile readGroupFile(const std::string& path, const std::atomic<bool>* cancel) {
  GroupFile f;
  f.path = path;
  f.group = groupNameOf(path);
  export_::WorkbookOpened opened = export_::openLessonWorkbook(path, cancel);
  if (opened.lesson) {
    f.lesson = std::move(opened.lesson);
  } else {
    f.reason = opened.reason;
    // Any failure other than the no-sheet reason marks the file as an Ocrelis workbook that could
    // not be read, and classRows reports the two cases differently.
    f.ours = opened.reason != export_::kNoSheetOfOursReason;
  }
  return f;
}

std::optional<double> unitFactor(const std::string& from, const std::string& to) {
  const UnitInfo* a = unitInfo(from);
  const UnitInfo* b = unitInfo(to);
  if (!a || !b || a->kind != b->kind) return std::nullopt;
  // unitFactor("mmol/L", "mol/L") gives 1e-3 / 1.0 = 0.001, and "g/L" to "mg/L" gives 1000.
  return a->perLitre / b->perLitre;
}

ClassRows classRows(const std::vector<GroupFile>& files) {
  ClassRows out;
  // There is one row per file, at the same index, whatever becomes of the file, so rows and files
  // stay aligned.
  out.rows.resize(files.size());
  // First pass: what each workbook holds on its own.
  std::vector<std::size_t> candidates;
  // Only the first file of each set of equal data is entered, so a third copy is also refused
  // against the first file.
  std::unordered_multimap<std::size_t, std::size_t> seen;  // fingerprint, file
  for (std::size_t i = 0; i < files.size(); ++i) {
    const GroupFile& f = files[i];
    GroupRow& row = out.rows[i];
    row.file = i;
    row.group = f.group;
    if (!f.lesson) {
      if (!f.ours) {
        refuse(row, RowStatus::NotOcrelis, "ce n'est pas un classeur d'Ocrelis");
      } else {
        refuse(row, RowStatus::Unreadable, "illisible : " + f.reason);
      }
      continue;
    }
    const session::Lesson& l = *f.lesson;
    row.wavelength = l.longueur_onde_selection;
    row.unit = l.unite;
    row.standards = l.liste_concentrations.size();
    const std::size_t print = fingerprint(l);
    const GroupFile* earlier = nullptr;
    // Only files that share the fingerprint are compared, and the loop stops at the first real
    // match.
    for (auto [it, end] = seen.equal_range(print); it != end && !earlier; ++it) {
      if (sameData(*files[it->second].lesson, l)) earlier = &files[it->second];
    }
    if (earlier) {
      refuse(row, RowStatus::Duplicate, "mêmes données que « " + earlier->group + " »");
      continue;
    }
    // Entered before the later checks, so a second copy of a workbook with no standards or no X is
    // still reported as a duplicate.
    seen.emplace(print, i);
    if (l.liste_concentrations.empty()) {
      refuse(row, RowStatus::NoStandards, "aucun étalon mesuré");
      continue;
    }
    if (xAbsorbances(l).empty()) {
      refuse(row, RowStatus::NoX, "aucune mesure de X");
      continue;
    }
    // An X absorbance of 0 only tests whether a slope exists. An unknown unit is refused here too,
    // which the kind lookups below rely on.
    if (!unitInfo(l.unite) ||
        !calibration::calibrationResult(l.liste_concentrations, l.liste_absorbances, 0.0)) {
      refuse(row, RowStatus::NoResult, "k ne peut pas être calculé (pente nulle)");
      continue;
    }
    candidates.push_back(i);
  }

  // The class: the majority's wavelength, then the majority's kind of unit and, of that kind,
  // its most used unit.
  std::vector<std::string> wavelengths;
  // Wavelength and kind are voted on separately, so a row with no stored wavelength still votes
  // for the kind; kinds are turned into strings so that majority can count them.
  std::vector<std::string> kinds;
  for (std::size_t i : candidates) {
    if (!out.rows[i].wavelength.empty()) wavelengths.push_back(out.rows[i].wavelength);
    kinds.push_back(std::to_string(unitInfo(out.rows[i].unit)->kind));
  }
  out.frame.wavelength = majority(wavelengths);
  const std::string kind = majority(kinds);
  std::vector<std::string> units;
  for (std::size_t i : candidates)
    if (std::to_string(unitInfo(out.rows[i].unit)->kind) == kind) units.push_back(out.rows[i].unit);
  // With no candidates the frame keeps its default of mol/L and an empty wavelength.
  if (!units.empty()) out.frame.unit = majority(units);

  for (std::size_t i : candidates) {
    GroupRow& row = out.rows[i];
    const session::Lesson& l = *files[i].lesson;
    // A row with no stored wavelength passes at any class wavelength and gets a remark below.
    if (!row.wavelength.empty() && row.wavelength != out.frame.wavelength) {
      refuse(row, RowStatus::OtherWavelength,
             "mesuré à " + row.wavelength + ", la classe à " + out.frame.wavelength);
      continue;
    }
    const std::optional<double> factor = unitFactor(row.unit, out.frame.unit);
    // Every candidate's unit is known, so only a unit of the other kind fails here.
    if (!factor) {
      refuse(row, RowStatus::OtherUnit, "en " + row.unit + ", la classe en " + out.frame.unit);
      continue;
    }
    // Converting the concentrations converts k, their slope, with them.
    std::vector<double> concentrations = l.liste_concentrations;
    // In a mol/L class, a 0.5 mmol/L standard becomes 5e-4 mol/L, so a k of 1.2 per mmol/L becomes
    // 1200 per mol/L.
    for (double& c : concentrations) c *= *factor;
    // One calibration per X reading builds the history; row.result keeps the last one, whose X is
    // the row's X.
    for (double a : xAbsorbances(l)) {
      row.result = calibration::calibrationResult(concentrations, l.liste_absorbances, a);
      // A reading with no X result ends the loop, and the check after it refuses the row.
      if (!row.result || !row.result->x) break;
      const calibration::XResult& x = *row.result->x;
      row.xHistory.push_back({x.absorbance, x.concentration, x.uncertainty});
    }
    if (!row.result || !row.result->x) {
      refuse(row, RowStatus::NoResult, "k ne peut pas être calculé (pente nulle)");
      continue;
    }
    // Written as !(k > 0) so that a NaN k is refused as well.
    if (!(row.result->k > 0.0)) {
      refuse(row, RowStatus::NoResult,
             "k négatif : l'absorbance ne croît pas avec la concentration");
      continue;
    }
    // value_or(0.0) lets a missing U(k) pass, so only an infinite or NaN U(k) refuses the row.
    if (!(row.result->k <= kMaxSlope) || !std::isfinite(row.result->expandedK().value_or(0.0))) {
      refuse(row, RowStatus::NoResult, "k dépasse tout coefficient possible");
      continue;
    }
    // Finite and physical, so that the class's mean and spread are numbers.
    const auto physical = [](double c, std::optional<double> u) {
      return std::isfinite(c) && std::abs(c) <= kMaxConcentration &&
             (!u || (std::isfinite(*u) && *u <= kMaxConcentration));
    };
    // Every reading in the history is checked, not only the row's X, so one wild earlier reading
    // refuses the row.
    if (!std::all_of(row.xHistory.begin(), row.xHistory.end(),
                     [&](const XReading& x) { return physical(x.concentration, x.u); })) {
      refuse(row, RowStatus::NoResult, "C_X dépasse toute concentration possible");
      continue;
    }
    // Only rows that passed every check get here; the check box decides whether they enter the
    // class statistics.
    row.status = files[i].included ? RowStatus::Counted : RowStatus::LeftOut;
    if (row.wavelength.empty()) row.remarks.emplace_back("longueur d'onde non enregistrée");
    if (row.unit != out.frame.unit) row.remarks.push_back("converti de " + row.unit);
    // The calibration's remarks follow those on wavelength and conversion, and the left-out note
    // comes last.
    for (std::string& r : row.result->remarks()) row.remarks.push_back(std::move(r));
    if (!files[i].included) row.remarks.emplace_back("laissé de côté");
  }
  return out;
}

}  // namespace ocrelis::classresults
