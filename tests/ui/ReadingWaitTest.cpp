/*
 * Checks readOffTheGuiThread. The function it is given runs on another thread while the GUI thread
 * keeps handling events, and the call returns true when that function ends by itself. It returns
 * false when the wait dialog's button sets the cancel flag that the function polls.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <thread>

#include "ui/ReadingWait.h"

namespace ocrelis::ui {
namespace {

// The GUI thread keeps running its events while a file is read, and the wait's "Annuler"
// reaches the reading.
TEST(ReadingWait, TheWindowAnswersWhileAFileIsReadAndAnnulerStopsTheReading) {
  QWidget window;
  window.show();
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  // A 10 ms timer on the GUI thread. Over the 200 ms read it would tick about 20 times, so at
  // least 5 ticks shows the event loop kept running.
  tick.start(10);
  const auto reader = std::this_thread::get_id();
  bool elsewhere = false;
  const bool done = readOffTheGuiThread(
      &window, "Lecture du classeur « <b>a</b>.xlsx »…", [&](const std::atomic<bool>&) {
        elsewhere = std::this_thread::get_id() != reader;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      });
  EXPECT_TRUE(done);
  EXPECT_TRUE(elsewhere);
  EXPECT_GE(ticks, 5);

  // A reading that lasts shows the wait, whose button cancels it.
  bool sawCancel = false;
  QTimer press;
  // Every 20 ms, look for the wait dialog by its object name. Once it is visible, check that its
  // label shows plain text, then press its button.
  QObject::connect(&press, &QTimer::timeout, [&] {
    auto* wait = window.findChild<QProgressDialog*>(QStringLiteral("fenetre_lecture_classeur"));
    if (!wait || !wait->isVisible()) return;
    EXPECT_EQ(wait->findChild<QLabel*>()->textFormat(), Qt::PlainText);
    if (auto* button = wait->findChild<QPushButton*>()) button->click();
  });
  press.start(20);
  const bool finished =
      readOffTheGuiThread(&window, "Lecture", [&](const std::atomic<bool>& cancel) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The reading checks the cancel flag every 5 ms and gives up after 10 s, so a cancel that
        // never arrives fails the test instead of hanging it.
        while (!cancel && std::chrono::steady_clock::now() < limit)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sawCancel = cancel;
      });
  EXPECT_FALSE(finished);
  EXPECT_TRUE(sawCancel);
}

}  // namespace
}  // namespace ocrelis::ui
