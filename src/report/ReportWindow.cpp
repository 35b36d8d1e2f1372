/*
 * Shows a report document in a print preview, with an editable group name, printing through the
 * system dialog and saving as PDF. The window owns one QPrinter, set to the report's page once and
 * shared by the preview and the print dialog. Whenever the preview needs pages it calls
 * paintReport with the current m_document, so editing the name updates the document and then asks
 * for a new preview. The PDF is drawn into memory and then handed to writeFileDurably, so the
 * chosen file is replaced whole or not at all. openReportWindow sizes and places a window on its
 * parent's screen, and addPrintShortcut binds the print key.
 */
#include "report/ReportWindow.h"

#include <QBuffer>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/DurableFile.h"
#include "ui/Dialogs.h"
#include "ui/WorkbookFolder.h"

namespace ocrelis::report {

namespace {

constexpr int kPreferredWidth = 900;
constexpr int kPreferredHeight = 1000;

// A name typed for the group, fit for a file name.
QString fileNameOf(QString group) {
  // Characters refused in file names, and control characters below 0x20, all become '_', so "2nde
  // A/B" gives "2nde A_B"; a tab is replaced before trimming, so "\tX" gives "_X".
  static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
  for (QChar& c : group)
    if (kForbidden.contains(c) || c.unicode() < 0x20) c = QLatin1Char('_');
  group = group.trimmed();
  // A name that is empty or only spaces falls back to "compte-rendu", so the save question always
  // proposes a name.
  return group.isEmpty() ? QStringLiteral("compte-rendu") : group;
}

}  // namespace

ReportWindow::ReportWindow(ui::Dialogs& dialogs, ReportDocument document, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_dialogs(dialogs),
      m_document(std::move(document)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName(QStringLiteral("fenetre_compte_rendu"));
  setWindowTitle(QStringLiteral("Compte rendu"));
  // The page is set up on the printer before the preview widget is built on it.
  setUpReportPage(*m_printer);
  m_printer->setDocName(QStringLiteral("Compte rendu"));

  m_group = new QLineEdit(m_document.group, this);
  m_group->setObjectName(QStringLiteral("saisie_nom_groupe"));
  m_group->setMinimumWidth(220);
  auto* print = new QPushButton(QStringLiteral("Imprimer…"), this);
  print->setObjectName(QStringLiteral("btn_imprimer"));
  auto* pdf = new QPushButton(QStringLiteral("Enregistrer en PDF…"), this);
  pdf->setObjectName(QStringLiteral("btn_enregistrer_pdf"));
  // Only a groupLabel of exactly "Classe" gives the class wording; any other value gives the group
  // wording.
  auto* label = new QLabel(m_document.groupLabel == QStringLiteral("Classe")
                               ? QStringLiteral("Nom de la classe :")
                               : QStringLiteral("Nom du groupe :"),
                           this);
  label->setBuddy(m_group);

  m_preview = new QPrintPreviewWidget(m_printer.get(), this);
  m_preview->setObjectName(QStringLiteral("apercu_compte_rendu"));
  m_preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
  // The preview emits paintRequested each time it lays out its pages, when first shown and on
  // every updatePreview, and this paints the document as it stands then.
  connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter* printer) { paintReport(*printer, m_document); });

  auto* top = new QHBoxLayout;
  top->addWidget(label);
  top->addWidget(m_group, 1);
  top->addSpacing(16);
  top->addWidget(print);
  top->addWidget(pdf);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_preview, 1);

  connect(m_group, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The name is stored trimmed, as groupName() returns it, so the title and the suggested file
    // name carry no stray spaces; every keystroke repaints the whole preview.
    m_document.group = text.trimmed();
    m_preview->updatePreview();
  });
  connect(print, &QPushButton::clicked, this, [this] { imprimer(); });
  connect(pdf, &QPushButton::clicked, this, [this] { enregistrer_pdf(); });
}

ReportWindow::~ReportWindow() = default;

QString ReportWindow::groupName() const { return m_group->text().trimmed(); }

void ReportWindow::setGroupName(const QString& name) { m_group->setText(name); }

// The count from the preview's last layout, so it follows the last paint.
int ReportWindow::pageCount() const { return m_preview->pageCount(); }

void ReportWindow::imprimer() {
  auto* dialog = new QPrintDialog(m_printer.get(), this);
  // The dialog is a child of the window and deletes itself once closed, whether accepted or
  // cancelled.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Opened rather than run: a nested loop here would hold the application's end.
  connect(dialog, &QDialog::accepted, this, [this] {
    // The dialog may have turned the page; the report is A4 portrait whatever the printer's
    // default.
    m_printer->setPageOrientation(QPageLayout::Portrait);
    // Painting happens only on acceptance; a cancelled dialog prints nothing.
    paintReport(*m_printer, m_document);
  });
  dialog->open();
}

void ReportWindow::enregistrer_pdf() {
  ui::Dialogs::SaveFileRequest request;
  request.title = QStringLiteral("Sélectionner un fichier");
  request.initialFolder = ui::workbookFolder();
  // A group "1re S2" proposes "1re S2.pdf"; an empty group proposes "compte-rendu.pdf".
  request.initialName = fileNameOf(m_document.group) + QStringLiteral(".pdf");
  request.types = {{QStringLiteral("PDF"), QStringLiteral(".pdf")},
                   {QStringLiteral("Tous les fichiers"), QStringLiteral("*.*")}};
  request.defaultExtension = QStringLiteral(".pdf");
  const QString path = ui::chooseSaveFile(m_dialogs, this, request);
  // An empty path means the question was cancelled: nothing is written and nothing is shown.
  if (path.isEmpty()) return;
  // Any failure shows the shared save-failed text with no title.
  if (!writePdf(path)) m_dialogs.error(this, QString(), ui::saveFailedText());
}

bool ReportWindow::writePdf(const QString& path) const {
  QByteArray bytes;
  {
    // The buffer and writer live in this inner scope, so both are gone before the bytes are handed
    // on.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Ocrelis"));
    // The title is "title — group", or the title alone when no group was typed.
    writer.setTitle(m_document.group.isEmpty()
                        ? m_document.title
                        : m_document.title + QStringLiteral(" — ") + m_document.group);
    setUpReportPage(writer);
    // A zero from paintReport returns false before the disk is touched, so an existing file at the
    // path stays as it was.
    if (paintReport(writer, m_document) == 0) return false;
  }
  std::string reason;
  return platform::writeFileDurably(
      std::filesystem::path(path.toStdString()),
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &reason);
}

ReportWindow* openReportWindow(ui::Dialogs& dialogs, ReportDocument document, QWidget* parent) {
  auto* window = new ReportWindow(dialogs, std::move(document), parent);
  window->setAttribute(Qt::WA_DeleteOnClose);
  // Without a parent there is no screen to measure, so the window keeps its default size and
  // place.
  const QScreen* screen = parent ? parent->screen() : nullptr;
  if (screen) {
    // The frame and the task bar take their share: a 768-pixel screen shows it whole.
    const QRect room = screen->availableGeometry();
    // On a 1366×728 usable area the width is min(900, 1326) = 900 and the height min(1000, 668) =
    // 668, placed at x = left + 233 and 10 pixels below the top.
    const int width = std::min(kPreferredWidth, room.width() - 40);
    const int height = std::min(kPreferredHeight, room.height() - 60);
    window->resize(width, height);
    window->move(room.left() + (room.width() - width) / 2, room.top() + 10);
  }
  // Raising and activating bring the new window in front of its parent and give it the keyboard.
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

void addPrintShortcut(QWidget& window, std::function<void()> print) {
  // The shortcut is a child of the window, so it goes when the window goes; WindowShortcut makes
  // it fire whenever that window or any of its children has focus.
  auto* shortcut = new QShortcut(QKeySequence::Print, &window);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, &window,
                   [print = std::move(print)] { print(); });
}

QString printEntryText() { return QStringLiteral("Imprimer le compte rendu…"); }

}  // namespace ocrelis::report
