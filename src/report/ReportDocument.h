#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class QPagedPaintDevice;

namespace ocrelis::plot {
class Figure;
}

namespace ocrelis::report {

struct ReportTable {
  QStringList header;
  std::vector<QStringList> rows;
  // Relative widths of the columns; when empty, each as its widest text needs.
  std::vector<double> widths;
  double fontPt = 9.0;
};

// One piece of a part, laid out top to bottom.
struct ReportBlock {
  enum class Kind { Figure, Table, Lines };
  Kind kind = Kind::Lines;
  // Figure: drawn with the plotting library's painter (vectors, real text), scaled to widthMm;
  // its height follows from its own aspect. A table given with it stands on its right.
  std::shared_ptr<plot::Figure> figure;
  double widthMm = 0.0;  // 0: the whole width (less a table beside it)
  ReportTable table;
  // Lines: one paragraph each; a remark is written in italics after "Remarque : ".
  QStringList lines;
  std::vector<bool> remarks;
  double fontPt = 10.0;
  bool bold = false;
};

// A figure, `widthMm` wide on paper (0: the whole width), with a table on its right when
// `side` has a header.
ReportBlock figureBlock(std::shared_ptr<plot::Figure> figure, double widthMm = 0.0,
                        ReportTable side = {});

// A part (the spectrum, the calibration...) goes whole on the page it fits.
struct ReportPart {
  QString title;
  std::vector<ReportBlock> blocks;
};

struct ReportDocument {
  QString title;
  QString group;                                  // the field « Nom du groupe »
  QString groupLabel = QStringLiteral("Groupe");  // its name in the header
  // Further header lines after the group's: (label, value).
  std::vector<std::pair<QString, QString>> header;
  std::vector<ReportPart> parts;
  // A blank « Conclusion » area closes the report where the last page leaves room.
  bool conclusion = true;
};

// The page the report is made for: A4 portrait, 15 mm margins.
void setUpReportPage(QPagedPaintDevice& device);

// Paints the report on `device` (a printer, a preview's printer or a PDF writer), set up by
// setUpReportPage, starting new pages as its parts need; returns the number of pages.
int paintReport(QPagedPaintDevice& device, const ReportDocument& document);

}  // namespace ocrelis::report
