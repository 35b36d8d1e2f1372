#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <memory>

#include "app/Application.h"
#include "support/ScriptedDialogs.h"
#include "ui/MainWindow.h"

namespace ocrelis::test {

// A started application on a 1920 x 1080 screen at 96 pixels per inch, window shown
// offscreen, no instrument link.
class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_app = std::make_unique<app::Application>(dialogs);
    app::StartOptions options;
    options.screenWidth = 1920;
    options.screenHeight = 1080;
    options.pixelsPerInch = 96;
    QString error;
    ASSERT_TRUE(m_app->startUp(options, &error)) << error.toStdString();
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
