#include "export/ExportMenus.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QStandardPaths>

#include "core/AppState.h"
#include "export/core/ClipboardTexts.h"
#include "export/core/RescueFile.h"
#include "export/core/WorkbookFromState.h"
#include "export/core/WorkbookWriter.h"
#include "platform/PathText.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "ui/ShortcutMap.h"
#include "ui/ToolTile.h"
#include "ui/WorkbookFolder.h"

namespace ocrelis::export_ {

namespace {

void toClipboard(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace

ExportMenus::ExportMenus(const ui::AppContext& context)
    : m_ctx(context),
      m_spectre(makeMenu(
          "menu_spectre", [this] { presse_papiers_spectre(); }, [this] { creation_excel(); })),
      m_loi(makeMenu(
          "menu_context_loi", [this] { presse_papiers_loi(); }, [this] { exporter_tableau(); })),
      m_cinetique(makeMenu(
          "menu_context_cinetique", [this] { presse_papiers_cinetique(); },
          [this] { creation_excel(); })) {
  bindTiles();
}

QMenu* ExportMenus::makeMenu(const char* name, std::function<void()> clipboard,
                             std::function<void()> excel) {
  // Owned by the main window, like every widget of the start-up.
  auto* menu = new QMenu(&m_ctx.window);
  menu->setObjectName(QString::fromLatin1(name));
  menu->setTearOffEnabled(false);
  QAction* copy = menu->addAction(QStringLiteral("Vers le presse-papiers"));
  QAction* workbook = menu->addAction(QStringLiteral("Vers Excel"));
  connect(copy, &QAction::triggered, this, [clipboard = std::move(clipboard)] { clipboard(); });
  connect(workbook, &QAction::triggered, this, [excel = std::move(excel)] { excel(); });
  // A workbook opens from where it is written.
  QAction* open = menu->addAction(QStringLiteral("Ouvrir un classeur…"));
  connect(open, &QAction::triggered, this, [this] {
    if (m_openWorkbook) m_openWorkbook();
  });
  // Last, whatever is added later: the report is what a lesson ends with.
  QAction* print = menu->addAction(QStringLiteral("Imprimer le compte rendu…"));
  print->setObjectName(QStringLiteral("action_imprimer_compte_rendu"));
  // Shown beside the entry; the main window's own shortcut runs it when no menu is open.
  print->setShortcut(QKeySequence::Print);
  print->setShortcutContext(Qt::WidgetShortcut);
  connect(print, &QAction::triggered, this, [this] {
    if (m_printReport) m_printReport();
  });
  return menu;
}

void ExportMenus::bindTiles() {
  const std::pair<const char*, QMenu*> bindings[] = {{"canvas_spectre_exporter", m_spectre},
                                                     {"canvas_loi_exporter", m_loi},
                                                     {"canvas_cinetique", m_cinetique}};
  for (const auto& [name, menu] : bindings) {
    // A tile whose screen is not built yet is simply not there.
    auto* tile = m_ctx.window.findChild<ui::ToolTile*>(QString::fromLatin1(name));
    if (!tile) continue;
    tile->setAction([menu = menu](QPoint globalPos) { menu->popup(globalPos); });
  }
  // The keys act as the entry of the export tile on view would, and only while one is.
  const auto entryOnView = [this, bindings](const QString& text) -> QAction* {
    for (const auto& [name, menu] : bindings) {
      auto* tile = m_ctx.window.findChild<ui::ToolTile*>(QString::fromLatin1(name));
      if (!tile || !tile->isVisible()) continue;
      for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
      }
    }
    return nullptr;
  };
  const std::pair<const char*, QKeySequence> keys[] = {
      {"Vers Excel", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"Vers le presse-papiers", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}};
  for (const auto& [entry, sequence] : keys) {
    const QString text = QString::fromUtf8(entry);
    m_ctx.window.shortcuts().add(
        text, sequence, [entryOnView, text] { return entryOnView(text) != nullptr; },
        [entryOnView, text] {
          if (QAction* action = entryOnView(text)) action->trigger();
        });
  }
}

void ExportMenus::addClassResultsEntry(std::function<void()> open) {
  auto* entry = new QAction(QStringLiteral("Résultats de la classe…"), m_loi);
  m_loi->insertAction(m_loi->actions().isEmpty() ? nullptr : m_loi->actions().last(), entry);
  entry->setObjectName(QStringLiteral("action_resultats_classe"));
  connect(entry, &QAction::triggered, this, [open = std::move(open)] { open(); });
}

void ExportMenus::setTableValidation(std::function<bool()> valide_tableau) {
  m_valideTableau = std::move(valide_tableau);
}

void ExportMenus::presse_papiers_spectre() {
  toClipboard(spectrumClipboardText(m_ctx.state.liste_longueurs_onde,
                                    m_ctx.state.liste_absorbances_spectre));
}

bool ExportMenus::pairCheck() {
  if (m_valideTableau && !m_valideTableau()) return false;
  if (m_ctx.state.liste_concentrations.empty() || m_ctx.state.liste_absorbances.empty()) {
    m_ctx.dialogs.warning(
        &m_ctx.window, QStringLiteral("Attention !"),
        QStringLiteral(
            "Exportation impossible, le tableau doit contenir au moins un couple de valeurs !"));
    return false;
  }
  return true;
}

void ExportMenus::presse_papiers_loi() {
  if (!pairCheck()) return;
  toClipboard(
      calibrationClipboardText(m_ctx.state.liste_concentrations, m_ctx.state.liste_absorbances));
}

void ExportMenus::presse_papiers_cinetique() {
  toClipboard(
      kineticsClipboardText(m_ctx.state.liste_temps, m_ctx.state.liste_absorbance_cinetique));
}

void ExportMenus::exporter_tableau() {
  if (!pairCheck()) return;
  creation_excel();
}

void ExportMenus::creation_excel() {
  ui::Dialogs::SaveFileRequest request;
  request.title = QStringLiteral("Sélectionner un fichier");
  // Where the last workbook was saved or opened, else the documents: a drive's root cannot be
  // written to from a pupil's account.
  request.initialFolder = ui::workbookFolder();
  request.types = {{QStringLiteral("Excel"), QStringLiteral(".xlsx")},
                   {QStringLiteral("Tous les fichiers"), QStringLiteral("*.*")}};
  request.defaultExtension = QStringLiteral(".xlsx");
  const QString path = ui::chooseSaveFile(m_ctx.dialogs, &m_ctx.window, request);
  if (path.isEmpty()) return;
  WorkbookContent content = workbookFromState(m_ctx.state.lesson());
  content.lesson = m_lessonSnapshot ? m_lessonSnapshot() : lessonOfState(m_ctx.state.lesson());
  content.logoPath = m_ctx.pictures.path(QStringLiteral("logo.png")).toStdString();
  const WriteResult result = writeWorkbook(content, platform::toPath(path));
  if (!result.ok) {
    m_ctx.dialogs.error(&m_ctx.window, QString(), ui::saveFailedText());
    return;
  }
  ui::rememberWorkbookFolder(path);
}

void ExportMenus::enregistrer_secours() {
  if (!hasMeasurements(m_ctx.state.lesson())) return;
  QString folder = m_rescueFolder;
  if (folder.isEmpty()) {
    folder = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                 .filePath(QStringLiteral("Ocrelis"));
  }
  WorkbookContent content = workbookFromState(m_ctx.state.lesson(), true);
  content.lesson = m_lessonSnapshot ? m_lessonSnapshot() : lessonOfState(m_ctx.state.lesson());
  content.logoPath = m_ctx.pictures.path(QStringLiteral("logo.png")).toStdString();
  const RescueResult r =
      writeRescueWorkbook(content, folder.toStdString(), QDateTime::currentDateTime());
  const QString path = QDir::toNativeSeparators(platform::fromPath(r.path));
  if (r.ok) {
    m_ctx.dialogs.information(
        &m_ctx.window, QStringLiteral("Ocrelis"),
        QStringLiteral("Vos mesures ont été enregistrées dans :\n%1").arg(path));
  } else {
    m_ctx.dialogs.error(&m_ctx.window, QStringLiteral("Ocrelis"),
                        QStringLiteral("Vos mesures n'ont pas pu être enregistrées dans :\n%1")
                            .arg(path.isEmpty() ? folder : path));
  }
}

}  // namespace ocrelis::export_
