#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "calibration/core/CalibrationResult.h"
#include "session/core/Lesson.h"

// One row per group's workbook: the group's calibration recomputed from its pairs and X (never
// from the result cells, which a pupil may have edited), in the unit and at the wavelength of
// the class, or why the workbook is not counted.
namespace ocrelis::classresults {

// What one file gave: its lesson, or why it has none.
struct GroupFile {
  std::string path;
  std::string group;  // the file name without its extension, until the user edits it
  std::optional<session::Lesson> lesson;
  std::string reason;    // French, why the file cannot be used; empty with a lesson
  bool ours = true;      // false: the file reads, but not as an Ocrelis workbook
  bool included = true;  // the table's check box
};

// Reads a workbook as outside input (see export_::openLessonWorkbook); never throws. `cancel`
// set from another thread ends the reading early.
GroupFile readGroupFile(const std::string& path, const std::atomic<bool>* cancel = nullptr);

// "TP groupe 3" from "/home/prof/TP groupe 3.xlsx".
std::string groupNameOf(const std::string& path);

enum class RowStatus {
  Counted,
  LeftOut,  // usable, but unticked by the user
  NotOcrelis,
  Unreadable,
  NoStandards,
  NoX,
  NoResult,  // a slope of 0 or undefined: no k
  OtherWavelength,
  OtherUnit,
  Duplicate,
};

// A concentration and its expanded uncertainty U = 2u, in the class unit.
struct XReading {
  double absorbance = 0.0;
  double concentration = 0.0;
  std::optional<double> u;  // none with a single standard
  std::optional<double> expanded() const {
    return u ? std::optional<double>(2.0 * *u) : std::nullopt;
  }
};

struct GroupRow {
  std::size_t file = 0;  // index in the files given
  std::string group;
  std::string wavelength;  // "630 nm"; empty when the workbook did not store it
  std::string unit;        // the workbook's own unit
  std::size_t standards = 0;
  RowStatus status = RowStatus::Unreadable;
  // In the class unit, from the row's pairs; none for a refused row.
  std::optional<calibration::CalibrationResult> result;
  std::vector<XReading> xHistory;  // every X reading, oldest first; the last is the row's X
  std::optional<double> z;         // with a reference, and a u(C_X)
  std::vector<std::string> remarks;

  bool usable() const { return status == RowStatus::Counted || status == RowStatus::LeftOut; }
  bool counted() const { return status == RowStatus::Counted; }
  const XReading* x() const { return xHistory.empty() ? nullptr : &xHistory.back(); }
  // The remarks joined with "; ".
  std::string remarkText() const;
};

// The unit and wavelength of the class: the majority's among the usable workbooks.
struct ClassFrame {
  std::string unit = "mol/L";
  std::string wavelength;  // empty when none of them stored one
};

// How many of `from` make one of `to`, for units of the same kind (mol/L and mmol/L, g/L and
// mg/L); none for units of different kinds or unknown ones.
std::optional<double> unitFactor(const std::string& from, const std::string& to);

// No solution holds a million of any of the units per litre (a pure solid is about 10⁶ mg/L),
// and no dye absorbs more than about 10⁶ per mol/L over a centimetre (10⁹ per mg/L would be a
// thousand times that): a C_X, its uncertainty or a k beyond them refuses the row, as a negative
// k does.
inline constexpr double kMaxConcentration = 1e6;
inline constexpr double kMaxSlope = 1e9;

// The rows of the files, in their order, with the frame they were judged against. The first
// of two workbooks with the same data is kept, the second refused.
struct ClassRows {
  ClassFrame frame;
  std::vector<GroupRow> rows;
};
ClassRows classRows(const std::vector<GroupFile>& files);

}  // namespace ocrelis::classresults
