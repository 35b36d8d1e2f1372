#include "export/core/RescueFile.h"

#include <system_error>

#include "export/core/WorkbookWriter.h"

namespace ocrelis::export_ {

std::string rescueFileName(const QDateTime& at, int attempt) {
  std::string name =
      "Ocrelis-secours-" + at.toString(QStringLiteral("yyyy-MM-dd-HHmmss")).toStdString();
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + ".xlsx";
}

RescueResult writeRescueWorkbook(const WorkbookContent& content,
                                 const std::filesystem::path& folder, const QDateTime& at,
                                 platform::FileSteps& steps) {
  RescueResult result;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (int attempt = 1; attempt <= 100; ++attempt) {
    result.path = folder / rescueFileName(at, attempt);
    if (std::filesystem::exists(result.path, ec)) continue;
    const WriteResult w = writeWorkbook(content, result.path, Replace::Never, steps);
    result.ok = w.ok;
    result.reason = w.reason;
    // Only a name taken meanwhile is worth another try.
    if (w.ok || !std::filesystem::exists(result.path, ec)) return result;
  }
  result.reason = "no free rescue file name";
  return result;
}

}  // namespace ocrelis::export_
