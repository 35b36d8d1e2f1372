#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "export/core/WorkbookCells.h"

namespace ocrelis::export_ {

// Bounds of a workbook taken as outside input. A lesson's workbook is some tens of kilobytes,
// a few hundred once a spreadsheet has re-saved it with its thumbnails.
inline constexpr std::size_t kMaxWorkbookBytes = 16u << 20;
inline constexpr std::size_t kMaxExpandedBytes = 64u << 20;
inline constexpr std::size_t kMaxPackageEntries = 2000;

struct PackageCheck {
  std::optional<WorkbookFormat> format;
  std::string package;        // what liborcus reads: the checked parts, stored uncompressed
  std::string reason;         // why the file is refused, in French; empty when it is taken
  bool commaNumbers = false;  // a sheet's numbers were written with a decimal comma
};

// Checks a file's bytes as a workbook package before anything reads its parts: a zip archive
// of a .xlsx or .ods workbook, neither encrypted nor damaged, whose declared sizes stay within
// the bounds above. The parts liborcus needs (XML and relationships, never pictures) are
// read, their checksums verified, prepared (PackageParts.h) and packed again uncompressed.
PackageCheck checkPackage(std::string_view bytes);

}  // namespace ocrelis::export_
