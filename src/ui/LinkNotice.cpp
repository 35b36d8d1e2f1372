/*
 * Builds one of two frameless, always-on-top notices chosen by Kind. One is a 700 by 200
 * connection-failure notice with a picture, text and a Quitter button. The other is a 500 by 110
 * initialisation notice with a picture and text. Both sit in a ridged frame laid out on a grid.
 * Showing the notice turns on an InputBlock over the main window, and hiding it turns the block
 * off, so the main window takes no input exactly while a notice is on view.
 */
#include "ui/LinkNotice.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "ui/Canvas.h"
#include "ui/InputBlock.h"
#include "ui/Look.h"
#include "ui/Pictures.h"
#include "ui/WindowCentring.h"

namespace ocrelis::ui {

namespace {

// The label is plain text, so these line breaks are kept as written.
const QString kConnectionText = QStringLiteral(
    "La connexion avec le ocrelis a échoué, assurez-vous \nde l'avoir branché correctement.\n\n"
    " Patienter, tentative de reconnexion en cours...");
const QString kInitialisationText =
    QStringLiteral("Initialisation du ocrelis en cours, \n\nveuillez patienter...");

// A ridge of width 3: raised outer and inner lines around a middle line.
QFrame* ridgeFrame(QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Raised);
  frame->setLineWidth(1);
  // One pixel each for the outer, middle and inner lines makes the ridge 3 wide, with Raised
  // shading on the outer and inner lines.
  frame->setMidLineWidth(1);
  return frame;
}

}  // namespace

LinkNotice::LinkNotice(Kind kind, const ui::Look& look, const ui::Pictures& pictures,
                       QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_kind(kind),
      m_inputBlock(new InputBlock(mainWindow, this)) {
  // Closing only hides the notice, so the same object can be shown again with showCentred.
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* outer = new QGridLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QFrame* ridge = ridgeFrame(this);
  outer->addWidget(ridge);
  auto* grid = new QGridLayout(ridge);
  // Margins of 3 keep the content inside the ridge of width 3.
  grid->setContentsMargins(3, 3, 3, 3);
  grid->setSpacing(0);

  m_text = new QLabel(ridge);
  m_text->setFont(look.roboto(14, false));
  m_text->setTextFormat(Qt::PlainText);

  if (kind == Kind::ConnectionFailed) {
    setObjectName(QStringLiteral("fenetre_connexion"));
    setWindowTitle(QString());
    setFixedSize(700, 200);
    auto* picture =
        new ui::Canvas(110, 120, palette().color(QPalette::Window), 0, Qt::white, ridge);
    picture->setObjectName(QStringLiteral("canvas_connexion"));
    picture->addPicture(pictures.get(QStringLiteral("icone_connexion")), {50, 55},
                        ui::Anchor::Centre);
    auto* pictureCell = new QVBoxLayout;
    pictureCell->setContentsMargins(20, 15, 20, 15);
    pictureCell->addWidget(picture);
    // The picture spans both rows, beside the text and the Quitter row.
    grid->addLayout(pictureCell, 0, 0, 2, 1);

    m_text->setObjectName(QStringLiteral("label_connexion"));
    m_text->setText(kConnectionText);
    auto* textCell = new QVBoxLayout;
    textCell->setContentsMargins(20, 20, 20, 20);
    textCell->addWidget(m_text);
    grid->addLayout(textCell, 0, 1);

    m_quit = new QPushButton(QStringLiteral("Quitter"), ridge);
    m_quit->setObjectName(QStringLiteral("btn_quitter"));
    m_quit->setFont(look.roboto(14, true));
    // 9 characters wide, as the toolkit measures a character: the width of "0".
    m_quit->setFixedWidth(QFontMetrics(m_quit->font()).horizontalAdvance(QLatin1Char('0')) * 9 +
                          12);
    connect(m_quit, &QPushButton::clicked, this, [this] {
      // With no handler set, a click does nothing.
      if (m_onQuit) m_onQuit();
    });
    auto* quitCell = new QHBoxLayout;
    quitCell->setContentsMargins(30, 5, 30, 5);
    quitCell->addStretch();
    quitCell->addWidget(m_quit);
    grid->addLayout(quitCell, 1, 1);
  } else {
    setObjectName(QStringLiteral("fenetre_initialisation"));
    setWindowTitle(QStringLiteral("Initialisation..."));
    setWindowIcon(QIcon(pictures.path(QStringLiteral("logo.ico"))));
    setFixedSize(500, 110);
    auto* picture = new ui::Canvas(80, 80, palette().color(QPalette::Window), 0, Qt::white, ridge);
    picture->setObjectName(QStringLiteral("canvas_initialisation"));
    picture->addPicture(pictures.get(QStringLiteral("icone_init")), {38, 38}, ui::Anchor::Centre);
    auto* pictureCell = new QVBoxLayout;
    pictureCell->setContentsMargins(10, 12, 10, 12);
    pictureCell->addWidget(picture);
    grid->addLayout(pictureCell, 0, 0);

    m_text->setObjectName(QStringLiteral("label_initialisation"));
    m_text->setText(kInitialisationText);
    auto* textCell = new QVBoxLayout;
    textCell->setContentsMargins(20, 5, 20, 5);
    textCell->addWidget(m_text, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(textCell, 0, 1);
    // Column 1 takes the spare width, so the text stays against the picture on its left.
    grid->setColumnStretch(1, 1);
  }
}

void LinkNotice::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Tied to the show and hide events rather than to showCentred, so the block follows visibility
  // however the notice is shown or hidden.
  m_inputBlock->setActive(true);
}

void LinkNotice::hideEvent(QHideEvent* event) {
  m_inputBlock->setActive(false);
  QDialog::hideEvent(event);
}

void LinkNotice::showCentred() {
  // Positioned before show, so the notice appears where it stays; raise brings it to the front
  // when it was already shown.
  ui::centrefenetre(this);
  show();
  raise();
}

}  // namespace ocrelis::ui
