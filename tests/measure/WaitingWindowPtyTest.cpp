// While the instrument is awaited the window stays alive: it repaints, moves and answers its
// close box, and a silent instrument still ends in the link-loss warning at the reply limit.
// Over the real termios backend, against the virtual instrument served on a pseudo-terminal.
#include <QTest>
#include <chrono>

#include "app/CloseBox.h"
#include "support/AppFixture.h"
#include "support/StartOverPty.h"
#include "ui/InfoBar.h"
#include "ui/InstrumentExchange.h"

namespace ocrelis::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const QString kCloseQuestion = QStringLiteral("Souhaitez-vous quitter cette application ?");
const QString kLinkLost = QStringLiteral("Problème de connexion");

class OverPty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(startOverPty(m_app, m_tool)); }
  void TearDown() override { m_app.end(); }

  QStringList calls() const {
    QStringList list;
    for (const auto& c : m_dialogs.calls) list << c.kind + " | " + c.title + " | " + c.text;
    return list;
  }
  ui::MainWindow& window() { return *m_app.window(); }

  VirtualInstrumentTool m_tool{{"--fast", "--seed", "7"}};
  ScriptedDialogs m_dialogs;
  app::Application m_app{m_dialogs};
};

// The instrument will not answer the next command.
class WaitingWindow : public OverPty {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OverPty::SetUp());
    m_tool.command("silence");
    ASSERT_TRUE(m_tool.logged("ok"));
  }
};

TEST_F(WaitingWindow, ACloseRequestAnsweredNoLetsTheSilentZeroRunToTheLinkLossWarning) {
  const auto started = Clock::now();
  m_app.zero().faire_le_blanc();
  QTest::qWait(1000);
  ASSERT_TRUE(m_app.exchange().isBusy());
  m_dialogs.answers = {false};
  clickCloseBox(window());
  ASSERT_EQ(m_dialogs.calls.size(), 1u);
  EXPECT_EQ(m_dialogs.calls[0].text, kCloseQuestion);
  EXPECT_FALSE(window().isDestroyed());
  EXPECT_TRUE(m_app.exchange().isBusy());

  ASSERT_TRUE(awaitExchange(m_app, 15s));
  const auto waited = Clock::now() - started;
  EXPECT_GE(waited, 9500ms);
  EXPECT_LT(waited, 13s);
  ASSERT_EQ(m_dialogs.calls.size(), 2u) << calls().join('\n').toStdString();
  EXPECT_EQ(m_dialogs.calls[1].kind, "warning");
  EXPECT_EQ(m_dialogs.calls[1].title, kLinkLost);
  EXPECT_TRUE(window().isDestroyed());
  EXPECT_FALSE(m_app.state().blanc);
}

TEST_F(WaitingWindow, ACloseRequestAnsweredYesEndsTheApplicationWithinASecond) {
  m_app.zero().faire_le_blanc();
  QTest::qWait(1000);
  ASSERT_TRUE(m_app.exchange().isBusy());
  m_dialogs.answers = {true};
  const auto asked = Clock::now();
  clickCloseBox(window());
  EXPECT_TRUE(window().isDestroyed());
  // What the main loop's end does: the worker is interrupted and joined, the port closed.
  m_app.end();
  EXPECT_LT(Clock::now() - asked, 1s);
  EXPECT_FALSE(m_app.exchange().isBusy());
  QTest::qWait(100);
  // No warning and nothing else: only the close question was asked.
  EXPECT_EQ(calls(), QStringList{"question | Ocrelis | " + kCloseQuestion});
}

TEST_F(WaitingWindow, TheWindowRepaintsAndMovesWhileASpectrumIsAwaited) {
  m_app.spectrum().faire_le_spectre();
  QTest::qWait(300);
  ASSERT_TRUE(m_app.exchange().isBusy());
  EXPECT_EQ(window().infoBar()->text(), "Mesure en cours...");

  struct PaintCount : QObject {
    QWidget* window = nullptr;
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* e) override {
      auto* w = qobject_cast<QWidget*>(watched);
      if (e->type() == QEvent::Paint && w && w->window() == window) ++paints;
      return false;
    }
  } count;
  count.window = &window();
  qApp->installEventFilter(&count);
  // What uncovering the window asks for.
  window().update();
  QTest::qWait(200);
  qApp->removeEventFilter(&count);
  EXPECT_GE(count.paints, 1);

  const QPoint from = window().pos();
  window().move(from + QPoint(40, 30));
  QTest::qWait(50);
  EXPECT_EQ(window().pos(), from + QPoint(40, 30));
  EXPECT_TRUE(m_app.exchange().isBusy());
  EXPECT_TRUE(m_dialogs.calls.empty());
}

TEST_F(OverPty, AReplyThatComesWhileTheCloseQuestionIsOpenWaitsForItsAnswer) {
  m_app.zero().faire_le_blanc();
  bool seenWaiting = false;
  m_dialogs.answers = {false};
  m_dialogs.whileOpen = [&](const ScriptedDialogs::Call&) {
    // The instrument answers meanwhile; the result waits for the answer.
    QTest::qWait(500);
    seenWaiting = m_app.exchange().isBusy() && !m_app.state().blanc;
  };
  clickCloseBox(window());
  EXPECT_TRUE(seenWaiting);
  ASSERT_TRUE(awaitExchange(m_app, 2s));
  EXPECT_TRUE(m_app.state().blanc);
  EXPECT_EQ(window().infoBar()->text(), "Le réglage du zéro est terminé !");
  EXPECT_FALSE(window().isDestroyed());
}

}  // namespace
}  // namespace ocrelis::test
