/*
 * Opens a lesson workbook in stages, any of which can refuse with a French reason. The stages are
 * the file checks, a bounded read, the package check, the cell import of the lesson's sheets and
 * the building of the lesson. Every refusal goes through `refused`, which fills both the reason
 * and the full message. On success only the lesson and its notices are set.
 */
#include "export/core/WorkbookReader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "export/core/LessonFromCells.h"
#include "export/core/WorkbookCells.h"
#include "export/core/WorkbookPackage.h"

namespace ocrelis::export_ {

namespace {

WorkbookOpened refused(const std::string& file, std::string reason) {
  WorkbookOpened r;
  r.message = unreadableMessage(file, reason);
  r.reason = std::move(reason);
  return r;
}

}  // namespace

std::string unreadableMessage(const std::string& file, const std::string& reason) {
  std::string text = "Ce classeur ne peut pas être ouvert : " + reason + ".";
  // An empty file name leaves out the second paragraph: "Ce classeur ne peut pas être ouvert : le
  // fichier est endommagé."
  if (!file.empty()) text += "\n\n" + file;
  return text;
}

WorkbookOpened readLessonWorkbook(std::string_view bytes, const std::string& file,
                                  const std::atomic<bool>* cancel) {
  const PackageCheck package = checkPackage(bytes, cancel);
  // An unset format is how checkPackage signals a refusal.
  if (!package.format) return refused(file, package.reason);
  CellsRead cells = importCells(package.package, *package.format, lessonSheetNames());
  if (!cells.cells) return refused(file, cells.reason);
  // The comma flag found in the package tells the cell reading how to take the sheets' numbers.
  LessonFromCells read = lessonFromCells(*cells.cells, package.commaNumbers);
  if (!read.lesson) return refused(file, read.reason);
  WorkbookOpened r;
  r.lesson = std::move(read.lesson);
  r.notices = std::move(read.notices);
  return r;
}

WorkbookOpened openLessonWorkbook(const std::filesystem::path& path,
                                  const std::atomic<bool>* cancel) {
  const QString name = QString::fromStdString(path.string());
  const std::string shown = path.string();
  // Checked before opening: opening a FIFO would wait for a writer.
  const QFileInfo info(name);
  if (!info.exists()) return refused(shown, "le fichier n'existe pas");
  if (!info.isFile()) return refused(shown, "ce n'est pas un fichier");
  // Refused from the file's metadata, so an oversized file is never read.
  if (static_cast<std::size_t>(info.size()) > kMaxWorkbookBytes)
    return refused(shown, "il dépasse " + std::to_string(kMaxWorkbookBytes >> 20) + " Mo");
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly))
    return refused(shown, "il ne peut pas être lu (" + file.errorString().toStdString() + ")");
  // The file may have grown since: never more than the bound plus one byte is read.
  const QByteArray bytes = file.read(static_cast<qint64>(kMaxWorkbookBytes) + 1);
  if (file.error() != QFileDevice::NoError)
    return refused(shown, "il ne peut pas être lu (" + file.errorString().toStdString() + ")");
  WorkbookOpened r = readLessonWorkbook(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), shown, cancel);
  // The time comes from the metadata taken before the read and is set only when a lesson was made.
  if (r.lesson) r.lesson->savedAtMs = info.lastModified().toMSecsSinceEpoch();
  return r;
}

}  // namespace ocrelis::export_
