#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

#include "app/Application.h"
#include "app/CloseBox.h"
#include "app/LinkSupervisor.h"
#include "measure/Spectrum.h"
#include "measure/SpectrumTools.h"
#include "measure/WavelengthDialog.h"
#include "measure/WavelengthSelection.h"
#include "measure/Zero.h"
#include "support/AppFixture.h"
#include "support/FakePortLister.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPort.h"
#include "ui/Dialogs.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"

namespace ocrelis::test {
namespace {

using namespace std::chrono_literals;

// The question and the warnings come from the script; the save dialog is the real one, so
// that its nested event loop runs as it does for the user.
class RealSaveDialog final : public ui::Dialogs {
 public:
  explicit RealSaveDialog(ScriptedDialogs& scripted) : m_scripted(scripted) {}
  bool question(QWidget* parent, const QString& title, const QString& text) override {
    return m_scripted.question(parent, title, text);
  }
  void warning(QWidget* parent, const QString& title, const QString& text) override {
    m_scripted.warning(parent, title, text);
  }
  void error(QWidget* parent, const QString& title, const QString& text) override {
    m_scripted.error(parent, title, text);
  }
  void information(QWidget* parent, const QString& title, const QString& text) override {
    m_scripted.information(parent, title, text);
  }
  QString saveFile(QWidget* parent, const SaveFileRequest& request) override {
    return ui::QtDialogs().saveFile(parent, request);
  }

 private:
  ScriptedDialogs& m_scripted;
};

enum class Open { EnlargedView, ColourWheel, SaveDialog, WavelengthDialog };
enum class Trigger { ZeroUnplugged, ValiderUnplugged, LossOnAWorker, CloseBoxYes };

struct EndCase {
  const char* name;
  Open open;
  Trigger trigger;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// A spectrum on view, the instrument's model known and its link supervised (not started: the
// scans are over), then one window open when the application end comes.
class ApplicationEnd : public ::testing::TestWithParam<EndCase> {
 protected:
  void SetUp() override {
    m_app = std::make_unique<app::Application>(m_dialogs);
    ASSERT_NO_FATAL_FAILURE(startOnScreen(*m_app));
    auto port = std::make_unique<ScriptedPort>();
    port->allowDevice("/dev/ttyUSB0");
    ASSERT_TRUE(port->open("/dev/ttyUSB0"));
    m_port = port.get();
    state().port_serie = std::move(port);
    state().connexion = true;
    (void)state().setModel({415, 445, 480, 515, 555, 590, 630, 680});
    state().image_spectre_fond = "images/spectre_fond.png";
    state().blanc = true;
    m_app->createLink(m_lister);
    m_app->wavelength().setPause(0ms);
    m_app->menu()->activer_btn_menu();
    m_port->feed("100 200 300 400 500 600 700 800\n");
    measureSpectrum(*m_app);
    ASSERT_FALSE(state().liste_absorbances_spectre.empty());
  }

  core::AppState& state() { return m_app->state(); }
  ui::MainWindow& window() { return *m_app->window(); }

  // Every window on screen but the main window.
  QStringList shownWindows() {
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w != m_app->window() && w->isVisible()) {
        shown << QString::fromLatin1(w->metaObject()->className()) + ' ' + w->objectName();
      }
    }
    return shown;
  }

  void open(Open what) {
    switch (what) {
      case Open::EnlargedView:
        m_app->spectrumTools().detacher_graphique_spectre_normal();
        break;
      case Open::ColourWheel:
        m_app->spectrumTools().cercle_chromatique();
        break;
      case Open::SaveDialog:
        m_app->spectrumTools().enregistrer_graphique_spectre();
        break;
      case Open::WavelengthDialog:
        m_app->wavelength().choix_longueur_onde();
        break;
    }
  }

  void trigger(Trigger how) {
    switch (how) {
      case Trigger::ZeroUnplugged:
        m_port->disconnect();
        measureZero(*m_app);
        break;
      case Trigger::ValiderUnplugged: {
        auto* dialog = window().findChild<measure::WavelengthDialog*>();
        if (!dialog) {
          ADD_FAILURE() << "no wavelength dialog";
          return;
        }
        dialog->list()->setCurrentIndex(2);
        m_port->disconnect();
        QTest::mouseClick(dialog->validateButton(), Qt::LeftButton);
        break;
      }
      case Trigger::LossOnAWorker:
        // What a worker's failure posts to the GUI thread.
        m_app->linkLoss()();
        break;
      case Trigger::CloseBoxYes:
        m_scripted.answers = {true};
        clickCloseBox(window());
        break;
    }
  }

  // Only for a failing test: lets the nested loops return so that the test ends.
  void rescue() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w == m_app->window() || !w->isVisible()) continue;
      if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->done(QDialog::Rejected);
      } else {
        w->close();
      }
    }
  }

  ScriptedDialogs m_scripted;
  RealSaveDialog m_dialogs{m_scripted};
  FakePortLister m_lister;
  ScriptedPort* m_port = nullptr;
  std::unique_ptr<app::Application> m_app;
};

TEST_P(ApplicationEnd, ClosesEveryWindowThenTheMainLoopReturnsAndThePortCloses) {
  const EndCase& c = GetParam();
  QStringList shownAtTrigger;
  QStringList shownAtWarning{"no warning"};
  m_scripted.whileOpen = [&](const ScriptedDialogs::Call& call) {
    if (call.kind == "warning") shownAtWarning = shownWindows();
  };
  bool openReturned = false;
  bool timedOut = false;

  // Timers owned here: none may fire once the test is over.
  QTimer opener;
  QTimer triggerer;
  QTimer watchdog;
  for (QTimer* t : {&opener, &triggerer, &watchdog}) t->setSingleShot(true);
  QObject::connect(&opener, &QTimer::timeout, [&] {
    open(c.open);  // the enlarged view, the save and wavelength dialogs return only when closed
    openReturned = true;
  });
  QObject::connect(&triggerer, &QTimer::timeout, [&] {
    shownAtTrigger = shownWindows();
    trigger(c.trigger);
  });
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    timedOut = true;
    rescue();
  });
  opener.start(0);
  triggerer.start(300);
  watchdog.start(10000);

  EXPECT_EQ(m_app->exec(), 0);
  EXPECT_FALSE(timedOut) << "the main loop did not return";
  EXPECT_EQ(shownAtTrigger.size(), 1) << shownAtTrigger.join(", ").toStdString();
  EXPECT_TRUE(openReturned);
  EXPECT_TRUE(window().isDestroyed());
  EXPECT_TRUE(shownWindows().isEmpty()) << shownWindows().join(", ").toStdString();
  EXPECT_FALSE(m_port->isOpen());
  if (c.trigger == Trigger::CloseBoxYes) {
    ASSERT_EQ(m_scripted.calls.size(), 1u);
    EXPECT_EQ(m_scripted.calls[0].kind, "question");
  } else {
    // The warning first; the rescue of the data may say where it went afterwards.
    ASSERT_GE(m_scripted.calls.size(), 1u);
    EXPECT_EQ(m_scripted.calls[0].title, "Problème de connexion");
    // Nothing of ours, kept on top, hides the warning.
    EXPECT_TRUE(shownAtWarning.isEmpty()) << shownAtWarning.join(", ").toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    FromEveryWindow, ApplicationEnd,
    ::testing::Values(
        EndCase{"EnlargedViewThenZeroUnplugged", Open::EnlargedView, Trigger::ZeroUnplugged},
        EndCase{"EnlargedViewThenCloseBoxYes", Open::EnlargedView, Trigger::CloseBoxYes},
        EndCase{"ColourWheelThenLossOnAWorker", Open::ColourWheel, Trigger::LossOnAWorker},
        EndCase{"SaveDialogThenLossOnAWorker", Open::SaveDialog, Trigger::LossOnAWorker},
        EndCase{"WavelengthDialogThenValiderUnplugged", Open::WavelengthDialog,
                Trigger::ValiderUnplugged}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace ocrelis::test
