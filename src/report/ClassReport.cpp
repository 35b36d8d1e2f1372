/*
 * Builds the class's ReportDocument by reading the ClassResultsWindow's widgets as they stand.
 * Each widget is found by its object name, so one that is not there only drops its header line,
 * table or result line. The header takes the date, the number of groups and how many are counted,
 * the wavelength and the reference value. The first part copies the groups' table cell by cell;
 * the second redraws the class graph on a paper figure and lists the result labels. Every number
 * taken from the window as text goes through decimalCommas.
 */
#include "report/ClassReport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include "classresults/ClassGraph.h"
#include "classresults/ClassResultsWindow.h"
#include "plot/Figure.h"
#include "plot/HoverCursor.h"
#include "report/ReportFigures.h"
#include "report/core/ReportTexts.h"

namespace ocrelis::report {

namespace {

// The graph takes the page's whole width: A4's 210 mm less two 15 mm margins leaves 180 mm.
constexpr double kGraphWidthMm = 180.0;
constexpr double kGraphHeightMm = 50.0;
// Smaller than ReportTable's 9 pt default; the painter sizes the columns and rows from it.
constexpr double kTableFontPt = 6.5;

QString commas(const QString& text) {
  return QString::fromStdString(decimalCommas(text.toStdString()));
}

// The table as the window shows it, whatever its columns: a check box reads « oui » or « non ».
ReportTable tableOf(const QTableWidget& table) {
  ReportTable out;
  out.fontPt = kTableFontPt;
  // Hidden columns are skipped in the header and again in every row, so each cell stays under its
  // own header.
  for (int c = 0; c < table.columnCount(); ++c) {
    if (table.isColumnHidden(c)) continue;
    const QTableWidgetItem* head = table.horizontalHeaderItem(c);
    out.header << (head ? head->text() : QString());
  }
  for (int r = 0; r < table.rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < table.columnCount(); ++c) {
      if (table.isColumnHidden(c)) continue;
      const QTableWidgetItem* item = table.item(r, c);
      QString text = item ? item->text() : QString();
      // A checkable cell gets « oui » or « non » before its text: a checked cell reading "exclu"
      // gives "oui exclu", and an unchecked empty one gives "non".
      if (item && (item->flags() & Qt::ItemIsUserCheckable)) {
        const QString box =
            item->checkState() == Qt::Checked ? QStringLiteral("oui") : QStringLiteral("non");
        text = text.isEmpty() ? box : box + QLatin1Char(' ') + text;
      }
      cells << commas(text);
    }
    out.rows.push_back(cells);
  }
  return out;
}

// Gives an empty string when no QLabel of that object name exists, and callers skip empty texts.
QString labelText(const QWidget& window, const char* name) {
  const auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QString();
}

}  // namespace

ReportDocument classReport(const classresults::ClassResultsWindow& window, const QDateTime& when) {
  const classresults::ClassResult& result = window.result();
  ReportDocument doc;
  doc.title = QStringLiteral("Résultats de la classe — Ocrelis");
  doc.conclusion = false;
  doc.groupLabel = QStringLiteral("Classe");
  doc.header.emplace_back(QStringLiteral("Date"),
                          reportLocale().toString(when, QStringLiteral("dddd d MMMM yyyy, HH:mm")));
  std::size_t counted = 0;
  // Counts the rows whose counted() holds: twelve groups, ten of them counted, give « 12, dont 10
  // comptés ».
  for (const auto& row : result.rows.rows) counted += row.counted() ? 1 : 0;
  doc.header.emplace_back(
      QStringLiteral("Classeurs"),
      QStringLiteral("%1, dont %2 comptés").arg(result.rows.rows.size()).arg(counted));
  if (!result.rows.frame.wavelength.empty())
    doc.header.emplace_back(QStringLiteral("Longueur d'onde"),
                            QString::fromStdString(result.rows.frame.wavelength));
  const auto* reference = window.findChild<QLineEdit*>(QStringLiteral("saisie_reference"));
  const auto* unit = window.findChild<QComboBox*>(QStringLiteral("liste_unite_reference"));
  // Only a reference that is not blank once trimmed is written; the unit's current text follows
  // after a space when the combo box exists.
  if (reference && !reference->text().trimmed().isEmpty())
    doc.header.emplace_back(QStringLiteral("Valeur de référence"),
                            commas(reference->text().trimmed()) +
                                (unit ? QLatin1Char(' ') + unit->currentText() : QString()));

  ReportPart groups{QStringLiteral("Les groupes"), {}};
  // Without the table widget the part is still added, with no block in it.
  if (const auto* table = window.findChild<QTableWidget*>(QStringLiteral("tableau_classe"))) {
    ReportBlock block;
    block.kind = ReportBlock::Kind::Table;
    block.table = tableOf(*table);
    groups.blocks.push_back(std::move(block));
  }
  doc.parts.push_back(std::move(groups));

  ReportPart classPart{QStringLiteral("La classe"), {}};
  auto figure = reportFigure(kGraphWidthMm, kGraphHeightMm);
  plot::HoverCursor cursor(*figure);
  // drawClassPlot takes a HoverCursor built on the same figure.
  classresults::drawClassPlot(*figure, cursor, result, classresults::ClassGraphStyle{});
  classPart.blocks.push_back(figureBlock(std::move(figure)));
  ReportBlock lines;
  lines.kind = ReportBlock::Kind::Lines;
  // The four result labels in this order; an empty or missing one gives no line.
  for (const char* name :
       {"label_resultat_classe", "label_dispersion_classe", "label_k_classe", "label_z_classe"}) {
    const QString text = labelText(window, name);
    if (!text.isEmpty()) lines.lines << commas(text);
  }
  classPart.blocks.push_back(std::move(lines));
  doc.parts.push_back(std::move(classPart));
  return doc;
}

}  // namespace ocrelis::report
