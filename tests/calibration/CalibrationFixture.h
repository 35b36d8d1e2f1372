#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "calibration/Calibration.h"
#include "calibration/CalibrationTable.h"
#include "calibration/CuvetteX.h"
#include "calibration/LawScreen.h"
#include "measure/MeasurementFixture.h"
#include "ui/Canvas.h"
#include "ui/ImageButton.h"

namespace ocrelis::test {

// The law screen entered with a zero done and 630 nm selected, on the scripted instrument.
class CalibrationTest : public MeasurementTest {
 protected:
  void SetUp() override {
    MeasurementTest::SetUp();
    state().blanc = true;
    state().selectWavelength("630 nm");
    m_app->menu()->activer_btn_menu();
    law().loi();
    QApplication::processEvents();
  }

  calibration::Calibration& cal() { return m_app->calibration(); }
  calibration::CalibrationTable& table() { return cal().table(); }
  calibration::LawScreen& law() { return cal().law(); }
  QLineEdit* entry(int i) { return table().entry(i); }
  QString absText(int i) { return table().absorbanceText(i)->text(); }

  // Types into entry i and presses Return there, as a user does.
  void typeReturn(int i, const QString& text) {
    entry(i)->setText(text);
    QTest::keyClick(entry(i), Qt::Key_Return);
  }
  // Measures cuvette i; the instrument answers `reply` (absorbance x 1000).
  void measure(int i, const char* reply) {
    m_port->feed(reply);
    table().clique_bouton(i);
    ASSERT_TRUE(awaitExchange(*m_app));
  }
  bool lawEnabled(calibration::LawScreen::Button b) { return law().button(b)->isEnabledState(); }
  QStringList warnings() {
    QStringList texts;
    for (const auto& call : dialogs.calls) {
      if (call.kind == "warning") texts << call.title + " | " + call.text;
    }
    return texts;
  }
};

}  // namespace ocrelis::test
