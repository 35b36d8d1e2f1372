#pragma once

#include <QDateTime>
#include <filesystem>
#include <string>

#include "export/core/WorkbookContent.h"
#include "platform/DurableFile.h"

namespace ocrelis::export_ {

// "Ocrelis-secours-2026-12-15-143005.xlsx"; a second file of the same second gets "-2", ...
std::string rescueFileName(const QDateTime& at, int attempt = 1);

struct RescueResult {
  bool ok = false;
  std::filesystem::path path;  // the file written, or the one that could not be
  std::string reason;
};

// Writes the workbook to a new file of `folder` (created when missing), never over an existing
// file, as durably as the session file.
RescueResult writeRescueWorkbook(const WorkbookContent& content,
                                 const std::filesystem::path& folder, const QDateTime& at,
                                 platform::FileSteps& steps = platform::systemFileSteps());

}  // namespace ocrelis::export_
