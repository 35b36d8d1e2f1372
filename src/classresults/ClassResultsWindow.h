#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "classresults/core/ClassStatistics.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTableWidget;
class QTableWidgetItem;
class QTimer;

namespace ocrelis::ui {
class Dialogs;
}

namespace ocrelis::classresults {

class GroupFileReader;
class ClassGraph;

// "Résultats de la classe": the groups' workbooks gathered into one table, the class's mean
// with its type-A uncertainty, each group compared with a reference value, a graph and the
// exports. Needs no instrument. Files are read off the GUI thread; the window stays usable
// meanwhile and shows a progress bar when more than a handful are waiting.
class ClassResultsWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kProgressFrom = 5;  // more files than this waiting show the progress
  static constexpr int kRedrawMs = 150;    // rows redrawn at most this often while files come

  // `read` reads one file on the reader's thread (a test may slow it down).
  explicit ClassResultsWindow(ui::Dialogs& dialogs, QWidget* parent = nullptr,
                              std::function<GroupFile(const std::string&)> read = {});
  ~ClassResultsWindow() override;

  // Workbooks and folders (their .xlsx and .ods files, numbers in names in numeric order),
  // read in this order.
  void addPaths(const QStringList& paths);
  // The multi-select dialog of "Ajouter des classeurs…".
  void ajouter_classeurs();
  void presse_papiers_classe();
  void creation_excel_classe();
  // « Compte rendu » of the class as the window shows it (Ctrl+P).
  void imprimer_compte_rendu();

  const std::vector<GroupFile>& files() const { return m_files; }
  const ClassResult& result() const { return m_result; }
  std::size_t waiting() const;

 signals:
  // After each change of the table or the reference, and as files are read (at most every
  // kRedrawMs, and after the last).
  void resultChanged();
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void arrived(std::size_t position, GroupFile file);
  void recompute();
  void itemEdited(QTableWidgetItem* item);
  void showProgress();
  std::optional<Reference> reference() const;

  ui::Dialogs& m_dialogs;
  std::vector<GroupFile> m_files;        // in the order they were added
  std::vector<std::size_t> m_positions;  // each one's position in that order
  ClassResult m_result;
  std::size_t m_added = 0;
  std::size_t m_batchStart = 0;  // files read when the progress bar appeared
  QTableWidget* m_table;
  QLineEdit* m_reference;
  QComboBox* m_referenceUnit;
  QLabel* m_referenceError;
  QLabel* m_hint;
  QLabel* m_cxText;
  QLabel* m_spreadText;
  QLabel* m_kText;
  QLabel* m_zText;
  QProgressBar* m_progress;
  QMenu* m_exportMenu;
  ClassGraph* m_graph;
  QTimer* m_redraw;
  // Last: destroyed first, so that no file arrives into a half-destroyed window.
  std::unique_ptr<GroupFileReader> m_reader;
};

}  // namespace ocrelis::classresults
