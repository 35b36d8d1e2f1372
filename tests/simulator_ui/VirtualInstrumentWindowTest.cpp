/*
 * Widget tests of VirtualInstrumentWindow, the Qt window that drives a VirtualInstrument. Each
 * test builds an instrument with instant timing, wraps it in a window and finds child widgets by
 * object name. Clicks and combo choices must change the instrument's state (cuvette content,
 * solution, plug), and labels must follow the model and the chosen solution. Other checks cover
 * the window's top-level placement and flags, and the static concentrationText formatting in
 * French scientific notation.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <memory>

#include "simulator_ui/VirtualInstrumentWindow.h"

namespace ocrelis::simulator_ui {
using namespace simulator;
namespace {

std::shared_ptr<VirtualInstrument> makeInstrument(char model = 'A') {
  VirtualInstrument::Config config;
  config.modelByte = model;
  config.timing = FirmwareTiming::instant();
  config.seed = 1;
  return std::make_shared<VirtualInstrument>(config);
}

// A missing widget is reported with its object name and null is returned; the cuvette test asserts
// non-null before using it.
template <typename T>
T* child(QWidget& window, const char* name) {
  auto* widget = window.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

TEST(VirtualInstrumentWindow, IsAPlainTopLevelWindowAtTheRightOfTheScreen) {
  VirtualInstrumentWindow window(makeInstrument());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.windowTitle(), "Instrument virtuel");
  EXPECT_TRUE(window.isWindow());
  EXPECT_EQ(window.parentWidget(), nullptr);
  EXPECT_EQ(window.windowHandle()->transientParent(), nullptr);
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(window.windowModality(), Qt::NonModal);
  // With WA_QuitOnClose off, closing this window does not count toward quitting the application.
  EXPECT_FALSE(window.testAttribute(Qt::WA_QuitOnClose));
  const QRect area = window.screen()->availableGeometry();
  EXPECT_LE(window.frameGeometry().right(), area.right());
  // The frame must end within 40 pixels of the right edge of the screen's available area.
  EXPECT_LT(area.right() - window.frameGeometry().right(), 40);
}

TEST(VirtualInstrumentWindow, ShowsTheModelReadOnly) {
  VirtualInstrumentWindow windowA(makeInstrument('A'));
  EXPECT_TRUE(child<QLabel>(windowA, "label_modele")->text().contains("AS7341"));
  VirtualInstrumentWindow windowB(makeInstrument('B'));
  EXPECT_TRUE(child<QLabel>(windowB, "label_modele")->text().contains("AS7262"));
}

TEST(VirtualInstrumentWindow, CuvetteChoicesPutTheirContentInTheHolder) {
  auto instrument = makeInstrument();
  VirtualInstrumentWindow window(instrument);
  // Each radio button, by object name, paired with the content that clicking it must put in the
  // holder.
  const struct {
    const char* radio;
    CuvetteContent content;
  } cases[] = {
      {"radio_cuve_etalon_3", CuvetteContent::standardNumber(3)},
      {"radio_cuve_inconnue", CuvetteContent::unknown()},
      {"radio_cuve_melange", CuvetteContent::reactingMixture()},
      {"radio_cuve_vide", CuvetteContent::empty()},
      {"radio_cuve_blanc", CuvetteContent::solvent()},
  };
  for (const auto& c : cases) {
    auto* radio = child<QRadioButton>(window, c.radio);
    ASSERT_NE(radio, nullptr);
    radio->click();
    EXPECT_TRUE(instrument->content() == c.content) << c.radio;
  }
}

TEST(VirtualInstrumentWindow, StandardsShowTheConcentrationsOfTheChosenSolution) {
  auto instrument = makeInstrument();
  VirtualInstrumentWindow window(instrument);
  auto* combo = child<QComboBox>(window, "liste_solution");
  EXPECT_EQ(child<QRadioButton>(window, "radio_cuve_etalon_1")->text(),
            QString::fromUtf8("Étalon 1 : 1,0 × 10⁻⁶ mol/L"));
  const int permanganate = combo->findData("permanganate");
  ASSERT_GE(permanganate, 0);
  combo->setCurrentIndex(permanganate);
  // setCurrentIndex does not emit activated, which Qt reserves for user choices, so the test emits
  // it to reach the window's handler.
  emit combo->activated(permanganate);
  EXPECT_EQ(instrument->solution().key(), "permanganate");
  EXPECT_EQ(child<QRadioButton>(window, "radio_cuve_etalon_7")->text(),
            QString::fromUtf8("Étalon 7 : 6,0 × 10⁻⁴ mol/L"));
  // After the solution changes, the standard labels and the mixture label must follow it.
  EXPECT_TRUE(child<QRadioButton>(window, "radio_cuve_melange")->text().contains("oxalique"));
}

TEST(VirtualInstrumentWindow, PlugButtonTogglesThePlug) {
  auto instrument = makeInstrument();
  VirtualInstrumentWindow window(instrument);
  auto* button = child<QPushButton>(window, "btn_branchement");
  EXPECT_EQ(button->text(), "Débrancher");
  button->click();
  EXPECT_FALSE(instrument->isPlugged());
  EXPECT_EQ(button->text(), "Brancher");
  button->click();
  EXPECT_TRUE(instrument->isPlugged());
  EXPECT_EQ(button->text(), "Débrancher");
}

TEST(VirtualInstrumentWindow, ConcentrationTextIsFrenchScientific) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1e-6, "1,0 × 10⁻⁶ mol/L"},    {5.3e-6, "5,3 × 10⁻⁶ mol/L"}, {0.5e-4, "5,0 × 10⁻⁵ mol/L"},
      {9.96e-6, "1,0 × 10⁻⁵ mol/L"}, {1.2e-5, "1,2 × 10⁻⁵ mol/L"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VirtualInstrumentWindow::concentrationText(c.value), QString::fromUtf8(c.text));
  }
}

}  // namespace
}  // namespace ocrelis::simulator_ui
