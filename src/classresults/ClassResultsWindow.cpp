#include "classresults/ClassResultsWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "calibration/core/CalibrationResult.h"
#include "classresults/ClassGraph.h"
#include "classresults/ClassTable.h"
#include "classresults/core/ClassClipboard.h"
#include "classresults/core/ClassWorkbook.h"
#include "classresults/core/GroupFileReader.h"
#include "core/AppState.h"
#include "report/ClassReport.h"
#include "report/ReportWindow.h"
#include "ui/Dialogs.h"
#include "ui/FocusRing.h"
#include "ui/WorkbookFolder.h"

namespace ocrelis::classresults {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// "Groupe 2" before "Groupe 10", as a teacher numbers them: runs of digits compare as
// numbers, the rest letter by letter, case aside. (The toolkit's collator does so only where
// it is built with ICU.)
bool numberedBefore(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype ei = i, ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      const QString na = a.mid(i, ei - i).remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
      const QString nb = b.mid(j, ej - j).remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
      continue;
    }
    const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  return a < b;
}

}  // namespace

ClassResultsWindow::ClassResultsWindow(ui::Dialogs& dialogs, QWidget* parent,
                                       std::function<GroupFile(const std::string&)> read)
    : QWidget(parent, Qt::Window), m_dialogs(dialogs) {
  setObjectName(QStringLiteral("fenetre_resultats_classe"));
  setWindowTitle(QStringLiteral("Résultats de la classe"));
  setAcceptDrops(true);

  auto* add = new QPushButton(QStringLiteral("Ajouter des classeurs…"), this);
  add->setObjectName(QStringLiteral("btn_ajouter_classeurs"));
  connect(add, &QPushButton::clicked, this, [this] { ajouter_classeurs(); });
  m_reference = new QLineEdit(this);
  m_reference->setObjectName(QStringLiteral("saisie_reference"));
  m_reference->setPlaceholderText(QStringLiteral("ex. 5.3e-6"));
  m_reference->setMaximumWidth(140);
  m_referenceUnit = new QComboBox(this);
  m_referenceUnit->setObjectName(QStringLiteral("liste_unite_reference"));
  for (std::string_view unit : core::liste_unite)
    m_referenceUnit->addItem(QString::fromUtf8(unit.data(), static_cast<qsizetype>(unit.size())));
  m_referenceError = new QLabel(this);
  m_referenceError->setObjectName(QStringLiteral("label_reference_incorrecte"));
  m_referenceError->setStyleSheet(QStringLiteral("color: #C00000"));
  connect(m_reference, &QLineEdit::textChanged, this, [this] { recompute(); });
  connect(m_referenceUnit, &QComboBox::currentIndexChanged, this, [this] { recompute(); });

  auto* exporter = new QToolButton(this);
  exporter->setObjectName(QStringLiteral("canvas_classe_exporter"));
  exporter->setText(QStringLiteral("Exporter"));
  exporter->setPopupMode(QToolButton::InstantPopup);
  m_exportMenu = new QMenu(exporter);
  m_exportMenu->setObjectName(QStringLiteral("menu_classe"));
  connect(m_exportMenu->addAction(QStringLiteral("Vers le presse-papiers")), &QAction::triggered,
          this, [this] { presse_papiers_classe(); });
  connect(m_exportMenu->addAction(QStringLiteral("Vers Excel")), &QAction::triggered, this,
          [this] { creation_excel_classe(); });
  QAction* print = m_exportMenu->addAction(QStringLiteral("Imprimer le compte rendu…"));
  print->setObjectName(QStringLiteral("action_imprimer_compte_rendu"));
  print->setShortcut(QKeySequence::Print);
  print->setShortcutContext(Qt::WidgetShortcut);
  connect(print, &QAction::triggered, this, [this] { imprimer_compte_rendu(); });
  exporter->setMenu(m_exportMenu);

  auto* top = new QHBoxLayout;
  top->addWidget(add);
  top->addSpacing(24);
  top->addWidget(new QLabel(QStringLiteral("Valeur de référence :"), this));
  top->addWidget(m_reference);
  top->addWidget(m_referenceUnit);
  top->addWidget(m_referenceError);
  top->addStretch(1);
  top->addWidget(exporter);

  m_progress = new QProgressBar(this);
  m_progress->setObjectName(QStringLiteral("barre_lecture_classeurs"));
  m_progress->setFormat(QStringLiteral("Lecture des classeurs : %v / %m"));
  m_progress->hide();

  m_hint = new QLabel(QStringLiteral("Déposez ici les classeurs des groupes (ou leur dossier), ou "
                                     "choisissez-les avec « Ajouter des classeurs… »."),
                      this);
  m_hint->setObjectName(QStringLiteral("label_depot_classeurs"));
  m_hint->setStyleSheet(QStringLiteral("color: #525252"));

  ui::FocusRing::install();
  m_table = new QTableWidget(this);
  m_table->setObjectName(QStringLiteral("tableau_classe"));
  setUpClassTable(*m_table);
  connect(m_table, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* item) { itemEdited(item); });

  const auto resultLabel = [this](const char* name, bool bold) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * (bold ? 1.25 : 1.0));
    font.setBold(bold);
    label->setFont(font);
    return label;
  };
  m_cxText = resultLabel("label_resultat_classe", true);
  m_spreadText = resultLabel("label_dispersion_classe", false);
  m_kText = resultLabel("label_k_classe", false);
  m_zText = resultLabel("label_z_classe", true);
  auto* results = new QVBoxLayout;
  results->addWidget(m_cxText);
  results->addWidget(m_spreadText);
  results->addWidget(m_kText);
  results->addWidget(m_zText);
  results->addStretch(1);

  m_graph = new ClassGraph(m_dialogs, this);
  auto* bottom = new QHBoxLayout;
  bottom->addLayout(results, 1);
  bottom->addWidget(m_graph);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_progress);
  layout->addWidget(m_hint);
  layout->addWidget(m_table, 1);
  layout->addLayout(bottom);

  // Ctrl+C anywhere in the window copies the whole class, as "Vers le presse-papiers".
  auto* copy = new QShortcut(QKeySequence::Copy, this);
  copy->setContext(Qt::WindowShortcut);
  connect(copy, &QShortcut::activated, this, [this] { presse_papiers_classe(); });
  report::addPrintShortcut(*this, [this] { imprimer_compte_rendu(); });

  m_redraw = new QTimer(this);
  m_redraw->setSingleShot(true);
  m_redraw->setInterval(kRedrawMs);
  connect(m_redraw, &QTimer::timeout, this, [this] { recompute(); });

  m_reader = std::make_unique<GroupFileReader>(
      [this](std::size_t position, GroupFile file) {
        // On a reader's thread: the file goes to the GUI thread, which alone touches the window.
        QMetaObject::invokeMethod(
            this,
            [this, position, f = std::move(file)]() mutable { arrived(position, std::move(f)); },
            Qt::QueuedConnection);
      },
      std::move(read));
  recompute();
}

ClassResultsWindow::~ClassResultsWindow() { m_reader.reset(); }

std::size_t ClassResultsWindow::waiting() const { return m_added - m_files.size(); }

void ClassResultsWindow::addPaths(const QStringList& paths) {
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (info.isDir()) {
      QStringList names = QDir(path).entryList({QStringLiteral("*.xlsx"), QStringLiteral("*.ods"),
                                                QStringLiteral("*.XLSX"), QStringLiteral("*.ODS")},
                                               QDir::Files);
      std::sort(names.begin(), names.end(), numberedBefore);
      for (const QString& name : names) {
        // A spreadsheet's own lock file ("~$TP.xlsx", ".~lock") is no group's.
        if (name.startsWith(QLatin1Char('~')) || name.startsWith(QLatin1Char('.'))) continue;
        m_reader->add(QDir(path).filePath(name).toStdString());
        ++m_added;
      }
    } else {
      m_reader->add(path.toStdString());
      ++m_added;
    }
  }
  showProgress();
}

void ClassResultsWindow::ajouter_classeurs() {
  ui::Dialogs::OpenFileRequest request;
  request.title = QStringLiteral("Ajouter des classeurs");
  request.initialFolder = ui::workbookFolder();
  request.types = {{QStringLiteral("Classeurs"), QStringLiteral("*.xlsx *.ods")},
                   {QStringLiteral("Tous les fichiers"), QStringLiteral("*")}};
  addPaths(m_dialogs.openFiles(this, request));
}

void ClassResultsWindow::arrived(std::size_t position, GroupFile file) {
  // Files read side by side may arrive out of order: each row goes where it was added.
  const auto at = std::upper_bound(m_positions.begin(), m_positions.end(), position);
  const auto index = at - m_positions.begin();
  m_positions.insert(at, position);
  m_files.insert(m_files.begin() + index, std::move(file));
  showProgress();
  // Each recomputation redraws every row: done once per kRedrawMs while files keep coming
  // (rows added in linear time, the window answering between two), and at once for the last.
  if (waiting() == 0) {
    m_redraw->stop();
    recompute();
  } else if (!m_redraw->isActive()) {
    m_redraw->start();
  }
}

void ClassResultsWindow::showProgress() {
  const std::size_t left = waiting();
  if (left == 0) {
    m_progress->hide();
    return;
  }
  // The bar counts the files of the batch under way: those read and those still waiting.
  if (left > static_cast<std::size_t>(kProgressFrom) || m_progress->isVisible()) {
    if (!m_progress->isVisible()) m_batchStart = m_files.size();
    m_progress->setRange(0, static_cast<int>(m_added - m_batchStart));
    m_progress->setValue(static_cast<int>(m_files.size() - m_batchStart));
    m_progress->show();
  }
}

std::optional<Reference> ClassResultsWindow::reference() const {
  const auto value = parseReference(m_reference->text().toStdString());
  if (!value) return std::nullopt;
  return Reference{*value, m_referenceUnit->currentText().toStdString()};
}

void ClassResultsWindow::recompute() {
  const QString typed = m_reference->text().trimmed();
  const std::optional<Reference> ref = reference();
  m_result = classResult(m_files, ref);
  const std::string& unit = m_result.rows.frame.unit;
  if (!typed.isEmpty() && !ref) {
    m_referenceError->setText(QStringLiteral("valeur incorrecte"));
  } else if (ref && !m_result.reference) {
    m_referenceError->setText(QStringLiteral("unité d'une autre nature que %1").arg(q(unit)));
  } else {
    m_referenceError->clear();
  }
  m_hint->setVisible(m_files.empty());
  fillClassTable(*m_table, m_result);
  m_cxText->setText(q(classResultText("C_X", m_result.cx, unit)));
  m_spreadText->setText(q(spreadText(m_result.cx, unit)));
  m_kText->setText(q(classResultText("k", m_result.k, calibration::slopeUnit(unit))));
  if (m_result.reference && m_result.zMean) {
    m_zText->setText(QStringLiteral("Moyenne de la classe : %1").arg(q(zText(*m_result.zMean))));
  } else if (m_result.reference) {
    m_zText->setText(QStringLiteral("Moyenne de la classe : z non calculable"));
  } else {
    m_zText->clear();
  }
  m_graph->draw(m_result);
  emit resultChanged();
}

void ClassResultsWindow::itemEdited(QTableWidgetItem* item) {
  const auto r = static_cast<std::size_t>(item->row());
  if (r >= m_files.size()) return;
  if (item->column() == kCountedColumn) {
    m_files[r].included = item->checkState() == Qt::Checked;
  } else if (item->column() == kGroupColumn) {
    const QString name = item->text().trimmed();
    // An emptied name gives the file's name back.
    m_files[r].group = name.isEmpty() ? groupNameOf(m_files[r].path) : name.toStdString();
  } else {
    return;
  }
  // After the table's own handling of the edit: the table is refilled from the result.
  QMetaObject::invokeMethod(
      this, [this] { recompute(); }, Qt::QueuedConnection);
}

void ClassResultsWindow::presse_papiers_classe() {
  QApplication::clipboard()->setText(q(classClipboardText(m_result)));
}

void ClassResultsWindow::creation_excel_classe() {
  ui::Dialogs::SaveFileRequest request;
  request.title = QStringLiteral("Sélectionner un fichier");
  request.initialFolder = ui::workbookFolder();
  request.initialName = QStringLiteral("resultats-classe.xlsx");
  request.types = {{QStringLiteral("Excel"), QStringLiteral(".xlsx")},
                   {QStringLiteral("Tous les fichiers"), QStringLiteral("*.*")}};
  request.defaultExtension = QStringLiteral(".xlsx");
  const QString path = ui::chooseSaveFile(m_dialogs, this, request);
  if (path.isEmpty()) return;
  if (!writeClassWorkbook(m_result, path.toStdString()).ok) {
    m_dialogs.error(this, QString(), ui::saveFailedText());
  }
}

void ClassResultsWindow::imprimer_compte_rendu() {
  report::openReportWindow(m_dialogs, report::classReport(*this, QDateTime::currentDateTime()),
                           this);
}

void ClassResultsWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  emit closed();
}

void ClassResultsWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void ClassResultsWindow::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    // A folder gives its workbooks; a dropped file of another type still gets its row, with
    // the reason it is not counted.
    if (!path.isEmpty()) paths << path;
  }
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  addPaths(paths);
}

}  // namespace ocrelis::classresults
