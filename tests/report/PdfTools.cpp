/*
 * Runs poppler's command-line tools on a PDF through QProcess and parses their text output. Every
 * helper goes through runPdfTool, which gives an empty string on a timeout or a non-zero exit, so
 * the parsers then yield 0 or empty lists. Tests call havePdfTools first and skip when any tool is
 * missing.
 */
#include "report/PdfTools.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <vector>

namespace ocrelis::test {

bool havePdfTools() {
  // All four must be found on the PATH; a single missing one is enough to skip.
  for (const char* tool : {"pdfinfo", "pdftotext", "pdffonts", "pdfimages"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
  return true;
}

QString runPdfTool(const QString& tool, const QStringList& arguments, const QString& pdf) {
  QProcess process;
  QStringList all = arguments;
  all << pdf;
  // pdftotext otherwise writes a .txt file beside the PDF; "-" as the output file sends the text
  // to standard output.
  if (tool == QStringLiteral("pdftotext")) all << QStringLiteral("-");  // to standard output
  process.start(tool, all);
  // Waits up to 30 s; standard error is not read.
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString& pdf) {
  const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                     .match(runPdfTool(QStringLiteral("pdfinfo"), {}, pdf));
  // No match, as after a failed run, gives 0 pages.
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QStringList pdfPageSizes(const QString& pdf) {
  const QString info = runPdfTool(
      QStringLiteral("pdfinfo"),
      {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("99")}, pdf);
  QStringList sizes;
  auto it = QRegularExpression(QStringLiteral("Page\\s+\\d+ size:\\s+([^\\n]+)")).globalMatch(info);
  while (it.hasNext()) sizes << it.next().captured(1).trimmed();
  return sizes;
}

QStringList pdfFonts(const QString& pdf, QStringList* notEmbedded) {
  const QStringList lines =
      runPdfTool(QStringLiteral("pdffonts"), {}, pdf).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QStringList names;
  // Two header lines, then: name type... emb sub uni object-number generation.
  for (qsizetype i = 2; i < lines.size(); ++i) {
    const QStringList fields = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.size() < 6) continue;
    names << fields.first();
    // The emb column is counted from the end because type names such as "Type 1C" hold spaces; the
    // name is the first field.
    if (fields[fields.size() - 5] != QStringLiteral("yes") && notEmbedded)
      *notEmbedded << fields.first();
  }
  return names;
}

std::vector<int> pdfImageResolutions(const QString& pdf) {
  const QStringList lines = runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, pdf)
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  std::vector<int> out;
  // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
  for (qsizetype i = 2; i < lines.size(); ++i) {
    const QStringList fields = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.size() < 14) continue;
    // Soft masks hold the transparency of another picture, not a picture of their own.
    if (fields[2] == QStringLiteral("smask")) continue;
    // Column 12 is x-ppi, counting from page as 0.
    out.push_back(fields[12].toInt());
  }
  return out;
}

void keepForALook(const QString& pdf, const QString& name) {
  const QString dir = qEnvironmentVariable("OCRELIS_REPORT_OUT");
  if (dir.isEmpty()) return;
  // QFile::copy does not overwrite an existing file, so an older copy is removed first.
  QFile::remove(dir + QLatin1Char('/') + name);
  QFile::copy(pdf, dir + QLatin1Char('/') + name);
}

}  // namespace ocrelis::test
