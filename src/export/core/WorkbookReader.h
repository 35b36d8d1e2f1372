#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/core/LessonRecord.h"

namespace ocrelis::export_ {

// A workbook opened as a lesson: the lesson and what of the workbook it could not keep, or
// why the workbook cannot be opened. Nothing else changes either way.
struct WorkbookOpened {
  std::optional<LessonRecord> lesson;
  std::vector<std::string> notices;  // French sentences, for the user
  std::string reason;                // French, why it cannot be opened; empty when opened
  std::string message;               // the whole refusal, naming the file; empty when opened
};

// "Ce classeur ne peut pas être ouvert : <reason>.\n\n<file>"
std::string unreadableMessage(const std::string& file, const std::string& reason);

// Opens a workbook (.xlsx or .ods) given by the user, the file manager or the command line, as
// outside input: a regular file only, its size checked before it is read, then its package
// and its cells. The lesson's date is the file's modification time. `cancel`, set from another
// thread, ends the reading early with a refusal.
WorkbookOpened openLessonWorkbook(const std::filesystem::path& path,
                                  const std::atomic<bool>* cancel = nullptr);

// The same from the file's bytes; `file` names it in the message.
WorkbookOpened readLessonWorkbook(std::string_view bytes, const std::string& file = {},
                                  const std::atomic<bool>* cancel = nullptr);

}  // namespace ocrelis::export_
