#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "export/core/WorkbookContent.h"
#include "platform/DurableFile.h"

namespace ocrelis::export_ {

struct WriteResult {
  bool ok = false;
  std::string reason;  // for tests and diagnostics; the user sees one fixed message
};

enum class Replace { Allowed, Never };

// Why a workbook is not written when the C library's numbers on this thread keep a decimal
// comma (the writer library would put it inside the file).
inline constexpr const char* kCommaLocaleReason = "the C library's numbers use a decimal comma";

// Writes the workbook to `target` without ever leaving a partial file there: it is built in a
// temporary file of the target's folder, patched, and renamed over the target only when every
// step succeeded, flushed to the disk before the rename and the folder flushed after it. On
// failure the temporary file is removed and an existing target keeps its bytes. With
// Replace::Never an existing target is a failure. `steps` are the file system calls (a test
// records them).
WriteResult writeWorkbook(const WorkbookContent& content, const std::filesystem::path& target,
                          Replace replace = Replace::Allowed,
                          platform::FileSteps& steps = platform::systemFileSteps());

// The same discipline for any file: `build` writes it whole at the temporary path it is given
// (in the target's folder), or fails; only then is it renamed over the target.
WriteResult writeThroughTemporary(
    const std::filesystem::path& target,
    const std::function<WriteResult(const std::filesystem::path&)>& build,
    Replace replace = Replace::Allowed, platform::FileSteps& steps = platform::systemFileSteps());

// The steps, for tests: the raw libxlsxwriter file (plot area in the placeholder colour) and
// the gradient patch applied to it in place.
WriteResult buildWorkbookFile(const WorkbookContent& content, const std::filesystem::path& path);
WriteResult patchSpectrumGradient(const std::filesystem::path& path, std::size_t wavelengthCount);

// The plot-area colour that the gradient patch looks for; used nowhere else in a workbook.
inline constexpr unsigned kGradientPlaceholder = 0x0B0C0D;

}  // namespace ocrelis::export_
