#include "classresults/ClassTable.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextDocument>

#include "calibration/core/CalibrationResult.h"
#include "core/NumberTexts.h"

namespace ocrelis::classresults {

namespace {

QTableWidgetItem* readOnly(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QString resultCellText(double value, std::optional<double> expanded) {
  return q(core::valueText(value, expanded));
}

QString xHistoryText(const GroupRow& row, const std::string& unit) {
  QStringList lines;
  for (std::size_t i = 0; i < row.xHistory.size(); ++i) {
    const XReading& x = row.xHistory[i];
    lines << QStringLiteral("%1 : A = %2, C_X = %3 %4%5")
                 .arg(i + 1)
                 .arg(q(core::threeDecimalsText(x.absorbance)),
                      resultCellText(x.concentration, x.expanded()), q(unit),
                      i + 1 == row.xHistory.size() ? QStringLiteral(" (retenue)") : QString());
  }
  return lines.join(QLatin1Char('\n'));
}

void setUpClassTable(QTableWidget& table) {
  table.setColumnCount(kColumnCount);
  table.setSelectionBehavior(QAbstractItemView::SelectRows);
  table.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::SelectedClicked);
  table.verticalHeader()->setVisible(false);
  // Rows as tall as their text: twelve groups fit on a 768-pixel screen.
  table.verticalHeader()->setDefaultSectionSize(table.fontMetrics().height() + 8);
  table.horizontalHeader()->setSectionResizeMode(kRemarkColumn, QHeaderView::Stretch);
  table.setWordWrap(false);
}

void fillClassTable(QTableWidget& table, const ClassResult& result) {
  const QSignalBlocker quiet(table);
  const std::string& unit = result.rows.frame.unit;
  table.setHorizontalHeaderLabels(
      {QStringLiteral("Compté"), QStringLiteral("Groupe"), QStringLiteral("Longueur d'onde"),
       QStringLiteral("Unité"), QStringLiteral("Étalons"),
       QStringLiteral("k (%1)").arg(q(calibration::slopeUnit(unit))), QStringLiteral("R²"),
       QStringLiteral("C_X (%1)").arg(q(unit)), QStringLiteral("z"), QStringLiteral("Remarque")});
  table.setRowCount(static_cast<int>(result.rows.rows.size()));
  for (int r = 0; r < table.rowCount(); ++r) {
    const GroupRow& row = result.rows.rows[static_cast<std::size_t>(r)];
    auto* counted = readOnly(QString());
    if (row.usable()) {
      counted->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
      counted->setCheckState(row.counted() ? Qt::Checked : Qt::Unchecked);
      counted->setToolTip(QStringLiteral("Compter ce groupe dans le résultat de la classe"));
    }
    table.setItem(r, kCountedColumn, counted);
    auto* group = new QTableWidgetItem(q(row.group));
    group->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    table.setItem(r, kGroupColumn, group);
    table.setItem(r, kWavelengthColumn,
                  readOnly(row.wavelength.empty() && row.usable() ? QStringLiteral("inconnue")
                                                                  : q(row.wavelength)));
    table.setItem(r, kUnitColumn, readOnly(q(row.unit)));
    table.setItem(r, kStandardsColumn,
                  readOnly(row.standards > 0 ? QString::number(row.standards) : QString()));
    QString k, r2, cx, z;
    if (row.result && row.x()) {
      k = resultCellText(row.result->k, row.result->expandedK());
      if (row.result->r2) r2 = q(core::fixedDecimals(*row.result->r2, 5));
      cx = resultCellText(row.x()->concentration, row.x()->expanded());
      if (row.z) z = q(zText(*row.z)).mid(4);  // "1.35 : compatible"
    }
    table.setItem(r, kKColumn, readOnly(k));
    table.setItem(r, kR2Column, readOnly(r2));
    auto* cxItem = readOnly(cx);
    if (row.xHistory.size() > 1) {
      cxItem->setText(cx + QStringLiteral(" ▾"));
      cxItem->setToolTip(Qt::convertFromPlainText(xHistoryText(row, unit)));
    }
    table.setItem(r, kCxColumn, cxItem);
    auto* zItem = readOnly(z);
    if (row.z && !compatible(*row.z)) zItem->setForeground(QColor(0xC0, 0x00, 0x00));
    table.setItem(r, kZColumn, zItem);
    auto* remark = readOnly(q(row.remarkText()));
    // Group names and readers' reasons come from outside: never read as markup.
    remark->setToolTip(Qt::convertFromPlainText(remark->text()));
    group->setToolTip(Qt::convertFromPlainText(group->text()));
    table.setItem(r, kRemarkColumn, remark);
    if (!row.usable()) {
      for (int c = 0; c < kColumnCount; ++c)
        table.item(r, c)->setForeground(QColor(0x80, 0x80, 0x80));
    }
  }
  table.resizeColumnsToContents();
  // A long group name is cut (its tool tip has it whole): the results stay in view.
  const int widestGroup =
      table.fontMetrics().horizontalAdvance(QLatin1Char('M')) * kGroupColumnChars;
  if (table.columnWidth(kGroupColumn) > widestGroup)
    table.setColumnWidth(kGroupColumn, widestGroup);
  // The remark takes what the other columns leave.
  table.horizontalHeader()->setSectionResizeMode(kRemarkColumn, QHeaderView::Stretch);
}

}  // namespace ocrelis::classresults
