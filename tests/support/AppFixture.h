#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <memory>

#include "app/Application.h"
#include "support/ScriptedDialogs.h"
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
