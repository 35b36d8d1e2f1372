#pragma once

#include <QString>
#include <QStringList>

namespace ocrelis::test {

// Poppler's command-line tools, which read a PDF as a user's viewer does. Missing on a machine
// without poppler-utils: the tests that need them skip with a message.
bool havePdfTools();
// The tool's standard output, run on `pdf` with `arguments` before the file; empty on failure.
QString runPdfTool(const QString& tool, const QStringList& arguments, const QString& pdf);
// pdfinfo's "Pages:".
int pdfPages(const QString& pdf);
// Each page's size in points, from pdfinfo -f 1 -l N.
QStringList pdfPageSizes(const QString& pdf);
// pdffonts: the fonts' names, and those not embedded.
QStringList pdfFonts(const QString& pdf, QStringList* notEmbedded);
// pdfimages -list: each picture's horizontal pixels per inch.
std::vector<int> pdfImageResolutions(const QString& pdf);

// With OCRELIS_REPORT_OUT=DIR, a copy of `pdf` named `name` goes there, for a look by eye.
void keepForALook(const QString& pdf, const QString& name);

}  // namespace ocrelis::test
