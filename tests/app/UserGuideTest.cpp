/*
 * Tests how the application finds and opens its HTML user guide. The fixture starts the
 * application with a list of candidate paths and an openUrl hook that records each URL and reports
 * whatever success the test chooses. Pressing F1 or Help opens the first candidate that exists.
 * When no candidate exists, or no browser opens the page, an information dialog says so instead.
 * guideCandidates is tested on its own: the build tree's page comes before the installed one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>
#include <vector>

#include "app/Application.h"
#include "app/UserGuide.h"
#include "support/ScriptedDialogs.h"
#include "ui/MainWindow.h"

namespace ocrelis::test {
namespace {

// The application started with its guide looked for in `guideFiles` and every URL it asks the
// desktop to open recorded (and opened when `browserOpens`).
class UserGuideTest : public ::testing::Test {
 protected:
  void start(const QStringList& guideFiles, bool browserOpens = true) {
    m_app = std::make_unique<app::Application>(dialogs);
    app::StartOptions options;
    options.screenWidth = 1920;
    options.screenHeight = 1080;
    options.pixelsPerInch = 96;
    options.guideFiles = guideFiles;
    // Each URL is recorded before browserOpens decides the result, so a failed open still leaves
    // one recorded entry.
    options.openUrl = [this, browserOpens](const QUrl& url) {
      opened.push_back(url);
      return browserOpens;
    };
    QString error;
    ASSERT_TRUE(m_app->startUp(options, &error)) << error.toStdString();
    ui::MainWindow& window = *m_app->window();
    window.activateWindow();
    // Key clicks in press go to the window, so it must be active before any test presses a key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void press(Qt::Key key) {
    QTest::keyClick(m_app->window(), key);
    // Lets the key's handler, and any dialog it raises, run before the test checks the results.
    QApplication::processEvents();
  }
  QString file(const QString& name) {
    const QString path = m_dir.filePath(name);
    // Creates the parent folders so that nested names like share/doc/ocrelis/guide.html can be
    // written. Only the file's existence matters, not its content.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html></html>");
    return path;
  }
  // A path inside the temporary folder where no file is ever written.
  QString absent(const QString& name) { return m_dir.filePath(name); }

  QTemporaryDir m_dir;
  ScriptedDialogs dialogs;
  std::vector<QUrl> opened;
  std::unique_ptr<app::Application> m_app;
};

TEST_F(UserGuideTest, F1AndTheHelpKeyOpenTheFirstGuideThatExistsInTheBrowser) {
  const QString installed = file(QStringLiteral("share/doc/ocrelis/guide.html"));
  file(QStringLiteral("other/guide.html"));
  // The first candidate is missing and the third also exists. Opening the second shows that the
  // search stops at the first existing file.
  ASSERT_NO_FATAL_FAILURE(start({absent(QStringLiteral("build/doc/guide.html")), installed,
                                 m_dir.filePath(QStringLiteral("other/guide.html"))}));
  for (Qt::Key key : {Qt::Key_F1, Qt::Key_Help}) {
    opened.clear();
    press(key);
    ASSERT_EQ(opened.size(), 1u) << "key " << key;
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(installed));
    EXPECT_TRUE(opened[0].isLocalFile());
  }
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(UserGuideTest, AMissingGuideIsToldWithEveryPlaceItWasLookedFor) {
  const QStringList places{absent(QStringLiteral("build/doc/guide.html")),
                           absent(QStringLiteral("share/doc/ocrelis/guide.html"))};
  ASSERT_NO_FATAL_FAILURE(start(places));
  press(Qt::Key_F1);
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].kind, QStringLiteral("information"));
  EXPECT_TRUE(dialogs.calls[0].text.contains(QStringLiteral("introuvable")));
  // The message must list every searched place, written with the platform's native separators.
  for (const QString& place : places) {
    EXPECT_TRUE(dialogs.calls[0].text.contains(QDir::toNativeSeparators(place)))
        << dialogs.calls[0].text.toStdString();
  }
}

TEST_F(UserGuideTest, AGuideThatNoBrowserOpensIsToldWithItsPath) {
  const QString guide = file(QStringLiteral("guide.html"));
  // With browserOpens false, the URL is still requested once, and then the information message
  // gives the path.
  ASSERT_NO_FATAL_FAILURE(start({guide}, false));
  press(Qt::Key_F1);
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].kind, QStringLiteral("information"));
  EXPECT_TRUE(dialogs.calls[0].text.contains(QDir::toNativeSeparators(guide)));
}

TEST(UserGuideCandidates, TheBuildTreeComesBeforeTheInstalledGuide) {
  // For an executable folder /opt/ocrelis/bin, the first candidate is under bin/doc and the second
  // is under share/doc/ocrelis beside bin.
  const QStringList places = app::guideCandidates(QStringLiteral("/opt/ocrelis/bin"));
  ASSERT_GE(places.size(), 2);
  EXPECT_EQ(places[0], QStringLiteral("/opt/ocrelis/bin/doc/guide.html"));
  EXPECT_EQ(places[1], QStringLiteral("/opt/ocrelis/share/doc/ocrelis/guide.html"));
}

#ifdef OCRELIS_APP
// The program run from its build tree finds the page made at build time, with its pictures.
TEST(UserGuideCandidates, TheProgramInItsBuildTreeFindsTheGuideMadeThere) {
#ifndef OCRELIS_GUIDE_BUILT
  // When the build made no HTML guide, the test is skipped rather than failed.
  GTEST_SKIP() << "cmark-gfm was not found: no HTML guide in this build";
#else
  const QString exeDir = QFileInfo(QStringLiteral(OCRELIS_APP)).absolutePath();
  const QString first = app::guideCandidates(exeDir).constFirst();
  ASSERT_TRUE(QFileInfo(first).isFile()) << first.toStdString();
  QFile page(first);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(page.readAll());
  // The page links its pictures by a relative images/ path. The next check confirms that one of
  // them sits beside the page, so the links resolve.
  EXPECT_TRUE(html.contains(QStringLiteral("<img src=\"images/")));
  EXPECT_TRUE(
      QFileInfo(QFileInfo(first).dir().filePath(QStringLiteral("images/accueil.png"))).isFile());
#endif
}
#endif

}  // namespace
}  // namespace ocrelis::test
