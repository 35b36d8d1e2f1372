/*
 * Tests the start-up link supervisor against a scripted serial port and a fake port lister that
 * hands out a set sequence of scan results. Each test puts the scripted port into the shared state
 * and starts the link. It then runs the event loop until a notice or the enabled Zero button
 * shows, and feeds bytes, closes the window or unplugs the port. Dialogs are answered from a
 * script and recorded as calls. Each test ends through endAndCheckPrompt, which requires the
 * application's end to return within two seconds with the port closed.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <chrono>

#include "app/CloseBox.h"
#include "app/LinkSupervisor.h"
#include "measure/Zero.h"
#include "support/AppFixture.h"
#include "support/FakePortLister.h"
#include "support/ScriptedPort.h"
#include "support/WaitUntil.h"
#include "ui/ImageButton.h"
#include "ui/MainMenu.h"

namespace ocrelis::test {
namespace {

using namespace std::chrono_literals;
using test::FakePortLister;
using test::ftdiPort;
using test::ScriptedPort;
using ui::LinkNotice;
using ui::MainMenu;

// The start-up's link with a scripted instrument: notices, model byte, link loss and the
// application end from each state of the link.
class LinkSupervisorTest : public AppFixture {
 protected:
  // The scripted port replaces the state's serial port before any link is created. m_port keeps a
  // non-owning pointer so tests can still feed or unplug the port after ownership has moved into
  // the state.
  void SetUp() override {
    AppFixture::SetUp();
    auto port = std::make_unique<ScriptedPort>();
    m_port = port.get();
    state().port_serie = std::move(port);
  }
  // Each inner vector is what one scan of the ports returns, in order. For example, {{}, {}, {},
  // {ftdi}} gives three empty scans before the instrument appears. The link belongs to the
  // application; m_link only points at it.
  void startLink(std::vector<std::vector<platform::PortInfo>> lists) {
    m_lister = std::make_unique<FakePortLister>(std::move(lists));
    m_link = &m_app->createLink(*m_lister);
    m_link->start();
  }
  // Runs the event loop until `done` holds (or 5 s pass).
  template <class Done>
  bool waitFor(Done done) {
    // Sleeps 10 ms per round while Qt processes events, so queued signals from the link's worker
    // reach the GUI thread. Returns false after 5 s.
    return test::waitUntil(done, 5s, [] { QTest::qWait(10); });
  }
  // Holds only when a notice exists, is of the given kind and is on screen. A hidden notice of the
  // right kind does not count.
  bool noticeIs(LinkNotice::Kind kind) {
    return m_link->shownNotice() && m_link->shownNotice()->kind() == kind &&
           m_link->shownNotice()->isVisible();
  }
  // The application end must return promptly: no worker keeps it waiting.
  void endAndCheckPrompt() {
    // Only the end call is timed. The two-second bound catches a worker still blocked in a read.
    // After the end the port must be closed.
    const auto start = std::chrono::steady_clock::now();
    m_app->end();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_FALSE(state().port_serie->isOpen());
  }

  // Whether typing into the main window reaches it (a field added for the probe).
  bool mainWindowTakesInput() {
    // The probe is a child of the main window, so its typed text arrives only while no notice
    // blocks that window. It is deleted at once so it never stays in the window.
    auto* probe = new QLineEdit(window().fenetre());
    probe->show();
    QTest::keyClicks(probe, "x");
    const bool took = probe->text() == "x";
    delete probe;
    return took;
  }

  // Non-owning; from SetUp on the port is owned by state().port_serie.
  ScriptedPort* m_port = nullptr;
  std::unique_ptr<FakePortLister> m_lister;
  app::LinkSupervisor* m_link = nullptr;
};

// One run's setting: the notice held up when the close box is clicked, and the answer given to the
// quit question.
struct CloseBoxCase {
  const char* name;
  LinkNotice::Kind notice;
  bool yes;
};
// Makes gtest print a case by its name rather than as raw bytes.
void PrintTo(const CloseBoxCase& c, std::ostream* os) { *os << c.name; }

class CloseBoxBehindANotice : public LinkSupervisorTest,
                              public ::testing::WithParamInterface<CloseBoxCase> {};

TEST_P(CloseBoxBehindANotice, ReachesTheCloseConfirmationAboveTheNotice) {
  const CloseBoxCase& c = GetParam();
  m_port->allowDevice("/dev/ttyUSB0");
  // A silent port holds the initialisation notice up; no port, the connection-failed one.
  const bool init = c.notice == LinkNotice::Kind::Initialisation;
  // With the port listed but silent, the link waits for the model byte under the initialisation
  // notice. With an empty list every scan fails and the connection-failed notice shows.
  startLink({init ? std::vector{ftdiPort("/dev/ttyUSB0")} : std::vector<platform::PortInfo>{}});
  ASSERT_TRUE(waitFor([&] { return noticeIs(c.notice); }));
  EXPECT_FALSE(mainWindowTakesInput());

  bool noticeAside = false;
  // Checks visibility while the question is open, because by the time the click returns the notice
  // has already been restored or removed.
  dialogs.whileOpen = [&](const ScriptedDialogs::Call&) {
    noticeAside = !m_link->shownNotice()->isVisible();
  };
  dialogs.answers = {c.yes};
  clickCloseBox(window());
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].kind, "question");
  EXPECT_EQ(dialogs.calls[0].title, "Ocrelis");
  EXPECT_EQ(dialogs.calls[0].text, "Souhaitez-vous quitter cette application ?");
  // The notice, kept on top and centred, would cover the question.
  EXPECT_TRUE(noticeAside);

  // A yes destroys the window and takes the notice down. A no must bring the same notice back with
  // the main window still blocked.
  EXPECT_EQ(window().isDestroyed(), c.yes);
  if (c.yes) {
    EXPECT_FALSE(m_link->shownNotice() && m_link->shownNotice()->isVisible());
  } else {
    EXPECT_TRUE(noticeIs(c.notice));
    EXPECT_FALSE(mainWindowTakesInput());
  }
  endAndCheckPrompt();
}

// The naming lambda gives each instance its case's name, such as ConnectionFailedNo, in test
// output and filters.
INSTANTIATE_TEST_SUITE_P(
    EitherNotice, CloseBoxBehindANotice,
    ::testing::Values(CloseBoxCase{"ConnectionFailedNo", LinkNotice::Kind::ConnectionFailed, false},
                      CloseBoxCase{"ConnectionFailedYes", LinkNotice::Kind::ConnectionFailed, true},
                      CloseBoxCase{"InitialisationNo", LinkNotice::Kind::Initialisation, false},
                      CloseBoxCase{"InitialisationYes", LinkNotice::Kind::Initialisation, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(LinkSupervisorTest, TheMainWindowTakesInputAgainOnceTheModelIsKnown) {
  m_port->allowDevice("/dev/ttyUSB0");
  startLink({{ftdiPort("/dev/ttyUSB0")}});
  ASSERT_TRUE(waitFor([&] { return noticeIs(LinkNotice::Kind::Initialisation); }));
  // The model byte "A" ends the initialisation. The Zero button being enabled is the sign that the
  // model was accepted.
  m_port->feed("A");
  ASSERT_TRUE(waitFor([&] { return m_app->menu()->button(MainMenu::Zero)->isEnabledState(); }));
  EXPECT_TRUE(mainWindowTakesInput());
  endAndCheckPrompt();
}

TEST_F(LinkSupervisorTest, UnpluggedAtStartThenPluggedInEnablesTheZero) {
  m_port->allowDevice("/dev/ttyUSB0");
  // Nothing at the first scans, then the instrument appears.
  startLink({{}, {}, {}, {ftdiPort("/dev/ttyUSB0")}});
  // The first three scans are empty, so the connection-failed notice must show before the fourth
  // scan finds the instrument.
  ASSERT_TRUE(waitFor([&] { return noticeIs(LinkNotice::Kind::ConnectionFailed); }));
  LinkNotice* notice = m_link->shownNotice();
  EXPECT_EQ(notice->size(), QSize(700, 200));
  EXPECT_TRUE(notice->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(notice->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(mainWindowTakesInput());
  EXPECT_EQ(notice->parentWidget(), &window());
  EXPECT_TRUE(notice->text()->text().startsWith("La connexion avec le ocrelis a échoué"));
  EXPECT_EQ(notice->quitButton()->text(), "Quitter");
  // The switch to the 500 by 110 initialisation notice shows that the fourth scan found the port
  // and the link is now waiting for the model.
  ASSERT_TRUE(waitFor([&] { return noticeIs(LinkNotice::Kind::Initialisation); }));
  EXPECT_EQ(m_link->shownNotice()->size(), QSize(500, 110));
  EXPECT_EQ(m_link->shownNotice()->windowTitle(), "Initialisation...");
  EXPECT_FALSE(m_app->menu()->button(MainMenu::Zero)->isEnabledState());

  // A line of other text comes before the model byte B. Once B arrives Zero is enabled, and the
  // wavelengths and background picture are model B's, while Spectre stays disabled.
  m_port->feed("hello\nB");
  ASSERT_TRUE(waitFor([&] { return m_app->menu()->button(MainMenu::Zero)->isEnabledState(); }));
  EXPECT_EQ(m_link->shownNotice(), nullptr);
  EXPECT_EQ(state().liste_longueurs_onde, (std::vector<int>{450, 500, 550, 570, 600, 650}));
  EXPECT_EQ(state().image_spectre_fond, "images/spectre_fond2.png");
  EXPECT_FALSE(m_app->menu()->button(MainMenu::Spectre)->isEnabledState());
  endAndCheckPrompt();
}

TEST_F(LinkSupervisorTest, QuitterDuringTheScansEndsTheApplication) {
  // Counts the ended signal. Quitting from the notice must emit it exactly once, even though
  // endAndCheckPrompt calls end again.
  QSignalSpy ended(m_app.get(), &app::Application::ended);
  startLink({{}});
  ASSERT_TRUE(waitFor([&] { return noticeIs(LinkNotice::Kind::ConnectionFailed); }));
  QTest::mouseClick(m_link->shownNotice()->quitButton(), Qt::LeftButton);
  EXPECT_TRUE(window().isDestroyed());
  EXPECT_EQ(ended.count(), 1);
  endAndCheckPrompt();
  // Takes the scan count after the end, then waits 300 ms. A scan still scheduled would raise the
  // count.
  const std::size_t scans = m_lister->calls();
  QTest::qWait(300);
  EXPECT_EQ(m_lister->calls(), scans);  // the scans stopped
}

TEST_F(LinkSupervisorTest, ClosingTheWindowDuringTheModelWaitEndsPromptly) {
  m_port->allowDevice("/dev/ttyUSB0");
  startLink({{ftdiPort("/dev/ttyUSB0")}});
  ASSERT_TRUE(waitFor([&] { return noticeIs(LinkNotice::Kind::Initialisation); }));
  // Waits until the link's reader is blocked in a read, so the close is tested with a read in
  // progress.
  ASSERT_TRUE(m_port->waitForBlockedReader(2s));
  // The close box asks whether to quit; the scripted yes lets the window go.
  dialogs.answers = {true};
  window().close();
  EXPECT_TRUE(window().isDestroyed());
  endAndCheckPrompt();
  // Nothing is shown after the end: no warning about the released read.
  QTest::qWait(50);
  // Releasing the blocked read must not be reported as a lost link once the application has ended.
  for (const auto& call : dialogs.calls) EXPECT_NE(call.kind, "warning");
}

TEST_F(LinkSupervisorTest, AnUndecodableModelByteEndsInTheLinkLossWarning) {
  m_port->allowDevice("/dev/ttyUSB0");
  startLink({{ftdiPort("/dev/ttyUSB0")}});
  ASSERT_TRUE(m_port->waitForBlockedReader(2s));
  // Fed while the reader is blocked. The test expects this byte to end in the link-loss warning, a
  // destroyed window and no notice left.
  m_port->feed("\xFF");
  ASSERT_TRUE(waitFor([&] { return window().isDestroyed(); }));
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].kind, "warning");
  EXPECT_EQ(dialogs.calls[0].title, "Problème de connexion");
  EXPECT_EQ(dialogs.calls[0].text,
            "La connexion avec le ocrelis a été interrompue.\nL'application va fermer !");
  EXPECT_EQ(m_link->shownNotice(), nullptr);
  endAndCheckPrompt();
}

TEST_F(LinkSupervisorTest, ALinkLossOnTheGuiThreadEndsTheApplicationToo) {
  m_port->allowDevice("/dev/ttyUSB0");
  startLink({{ftdiPort("/dev/ttyUSB0")}});
  m_port->feed("A");
  ASSERT_TRUE(waitFor([&] { return m_app->menu()->button(MainMenu::Zero)->isEnabledState(); }));
  // Unplugging and then measuring the zero makes the failure happen on the GUI thread rather than
  // in the worker. The same warning ends the application, and the blank stays unset.
  m_port->disconnect();
  measureZero(*m_app);
  EXPECT_TRUE(window().isDestroyed());
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].title, "Problème de connexion");
  EXPECT_FALSE(state().blanc);
  endAndCheckPrompt();
}

}  // namespace
}  // namespace ocrelis::test
