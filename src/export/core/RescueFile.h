#pragma once

#include <QDateTime>
#include <filesystem>
#include <string>

#include "export/core/WorkbookContent.h"

namespace ocrelis::export_ {

// "Ocrelis-secours-2026-12-15-143005.xlsx"; a second file of the same second gets "-2", ...
std::string rescueFileName(const QDateTime& at, int attempt = 1);

struct RescueResult {
  bool ok = false;
  std::filesystem::path path;  // the file written, or the one that could not be
  std::string reason;
};

// Writes the workbook to a new file of `folder` (created when missing), never over an existing
// file.
RescueResult writeRescueWorkbook(const WorkbookContent& content,
                                 const std::filesystem::path& folder, const QDateTime& at);

}  // namespace ocrelis::export_
