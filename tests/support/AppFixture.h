#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <memory>
#include <optional>

#include "app/Application.h"
#include "measure/AbsorbanceMeasurement.h"
#include "measure/Spectrum.h"
#include "measure/Zero.h"
#include "support/ScriptedDialogs.h"
#include "support/WaitUntil.h"
#include "ui/InstrumentExchange.h"
#include "ui/MainWindow.h"

namespace ocrelis::test {

// Starts `app` as on a screen of that size and density (by default the 1920 x 1080 desktop at
// 96 pixels per inch), window shown offscreen. Call it through ASSERT_NO_FATAL_FAILURE.
inline void startOnScreen(app::Application& app, int width = 1920, int height = 1080,
                          int pixelsPerInch = 96) {
  app::StartOptions options;
  options.screenWidth = width;
  options.screenHeight = height;
  options.pixelsPerInch = pixelsPerInch;
  QString error;
  ASSERT_TRUE(app.startUp(options, &error)) << error.toStdString();
}

// Runs the event loop until the exchange with the instrument under way (if any) has handed
// its result, or its failure, to the GUI thread. False when it is still under way after
// `timeout`.
inline bool awaitExchange(app::Application& app,
                          std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
  return waitUntil([&] { return !app.exchange().isBusy(); }, timeout,
                   [] { QApplication::processEvents(QEventLoop::AllEvents, 5); });
}

// The measurements of the main menu, each up to the end of its exchange.
inline void measureZero(app::Application& app) {
  app.zero().faire_le_blanc();
  EXPECT_TRUE(awaitExchange(app));
}
inline void measureSpectrum(app::Application& app) {
  app.spectrum().faire_le_spectre();
  EXPECT_TRUE(awaitExchange(app));
}
// The value measured, or nullopt when the link-loss shutdown ran instead.
inline std::optional<core::Absorbance> measureAbsorbance(app::Application& app) {
  std::optional<core::Absorbance> measured;
  EXPECT_TRUE(app.absorbance().mesure_absorbance([&](core::Absorbance a) { measured = a; }));
  EXPECT_TRUE(awaitExchange(app));
  return measured;
}

// A started application on the desktop screen, no instrument link.
class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_app = std::make_unique<app::Application>(dialogs);
    ASSERT_NO_FATAL_FAILURE(startOnScreen(*m_app));
    QApplication::processEvents();
  }
  void TearDown() override { m_app.reset(); }

  ui::MainWindow& window() { return *m_app->window(); }
  core::AppState& state() { return m_app->state(); }
  template <class T = QWidget>
  T* find(const char* name) {
    return window().findChild<T*>(QString::fromLatin1(name));
  }
  // Top-left corner of a widget in the coordinates of `ancestor`.
  static QPoint posIn(const QWidget* w, const QWidget* ancestor) {
    return w->mapTo(ancestor, QPoint(0, 0));
  }

  ScriptedDialogs dialogs;
  std::unique_ptr<app::Application> m_app;
};

}  // namespace ocrelis::test
