#pragma once

#include <atomic>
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
// The memory one reading may take at most, the file's bytes included, within these bounds and
// those of the markup (MarkupCheck.h): a test reads the worst files under this address-space
// limit. The class window reads at most four at once.
inline constexpr std::size_t kReadingAddressSpace = 640u << 20;

inline constexpr const char* kNoMemoryReason = "la mémoire manque pour le lire";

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
// `cancel` set stops the check with a reason.
PackageCheck checkPackage(std::string_view bytes, const std::atomic<bool>* cancel = nullptr);

}  // namespace ocrelis::export_
