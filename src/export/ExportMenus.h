#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "export/core/LessonRecord.h"
#include "ui/AppContext.h"

class QMenu;

namespace ocrelis::export_ {

// The three export menus and what their entries run: the clipboard texts, the workbook, and
// the rescue workbook written when the instrument link is lost.
class ExportMenus : public QObject {
  Q_OBJECT
 public:
  // Creates the menus and binds them to the export tiles that exist (found by name).
  explicit ExportMenus(const ui::AppContext& context);

  // Binds the tiles again: a screen built later may have added its tile.
  void bindTiles();
  // The calibration table's validation: false when an entry is not a correct number (its
  // warning has been shown). Without one, the pairs are taken as last rebuilt.
  void setTableValidation(std::function<bool()> valide_tableau);
  // The lesson with the widgets' own texts, for the workbook's hidden sheet. Without one, the
  // entries read as their concentrations (lessonOfState).
  void setLessonSnapshot(std::function<LessonRecord()> snapshot) {
    m_lessonSnapshot = std::move(snapshot);
  }
  // What each menu's "Ouvrir un classeur…" runs.
  void setOpenWorkbook(std::function<void()> open) { m_openWorkbook = std::move(open); }
  // What each menu's last entry, "Imprimer le compte rendu…", runs.
  void setPrintReport(std::function<void()> print) { m_printReport = std::move(print); }
  // Adds "Résultats de la classe…" to the law screen's menu, after the entries it has and
  // before the print entry, which stays last.
  void addClassResultsEntry(std::function<void()> open);
  // Where the rescue workbook goes; the documents folder's "Ocrelis" by default.
  void setRescueFolder(const QString& folder) { m_rescueFolder = folder; }

  void presse_papiers_spectre();
  void presse_papiers_loi();
  void presse_papiers_cinetique();
  void creation_excel();
  void exporter_tableau();

  // Before the application ends on a lost link: when any measurement exists, the workbook goes
  // to a new rescue file and a dialog names it. Never stops the end.
  void enregistrer_secours();

  QMenu* menu_spectre() const { return m_spectre; }
  QMenu* menu_context_loi() const { return m_loi; }
  QMenu* menu_context_cinetique() const { return m_cinetique; }

 private:
  QMenu* makeMenu(const char* name, std::function<void()> clipboard, std::function<void()> excel);
  bool pairCheck();

  ui::AppContext m_ctx;
  QMenu* m_spectre;
  QMenu* m_loi;
  QMenu* m_cinetique;
  std::function<bool()> m_valideTableau;
  std::function<LessonRecord()> m_lessonSnapshot;
  std::function<void()> m_openWorkbook;
  std::function<void()> m_printReport;
  QString m_rescueFolder;
};

}  // namespace ocrelis::export_
