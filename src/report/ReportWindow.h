#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "report/ReportDocument.h"

class QLineEdit;
class QPrinter;
class QPrintPreviewWidget;

namespace ocrelis::ui {
class Dialogs;
}

namespace ocrelis::report {

// « Compte rendu »: the report as it will print, with the group's name to put on it, « Imprimer… »
// (the system's print dialog) and « Enregistrer en PDF… ». The report is drawn when the window
// opens: measurements made meanwhile reach the next one.
class ReportWindow : public QWidget {
  Q_OBJECT
 public:
  ReportWindow(ui::Dialogs& dialogs, ReportDocument document, QWidget* parent = nullptr);
  ~ReportWindow() override;

  const ReportDocument& document() const { return m_document; }
  QString groupName() const;
  void setGroupName(const QString& name);

  // The system's print dialog, then the report on the chosen printer. Does not wait.
  void imprimer();
  // The save question of the other exports, then the PDF.
  void enregistrer_pdf();
  // The report as a PDF file written whole or not at all; false when it cannot be written.
  bool writePdf(const QString& path) const;
  // The report's pages in the preview.
  int pageCount() const;

 private:
  ui::Dialogs& m_dialogs;
  ReportDocument m_document;
  std::unique_ptr<QPrinter> m_printer;
  QLineEdit* m_group;
  QPrintPreviewWidget* m_preview;
};

// Opens a report window over `parent`, sized to its screen; it deletes itself when closed.
ReportWindow* openReportWindow(ui::Dialogs& dialogs, ReportDocument document, QWidget* parent);

// Ctrl+P in `window` runs `print`: the one place that binds it, for the main window and the
// class window alike.
void addPrintShortcut(QWidget& window, std::function<void()> print);

// The menus' entry, « Imprimer le compte rendu… », with Ctrl+P shown beside it.
QString printEntryText();

}  // namespace ocrelis::report
