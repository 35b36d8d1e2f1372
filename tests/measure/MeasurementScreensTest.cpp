/*
 * Tests the zero, absorbance, wavelength and write-timeout paths against a scripted port. Each
 * test feeds the bytes the instrument would send, runs one step, and checks the bytes written, the
 * value text and messages on the media canvas, the info bar, and which menu buttons are enabled.
 * Malformed or failing exchanges must end in exactly one call of the counted link-loss callback.
 * The wavelength tests drive the modal dialog from a zero-delay timer, because choix_longueur_onde
 * returns only once the dialog has closed.
 */
#include <QComboBox>
#include <QFontInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "measure/AbsorbanceMeasurement.h"
#include "measure/MeasurementFixture.h"
#include "measure/Spectrum.h"
#include "measure/WavelengthDialog.h"
#include "measure/WavelengthSelection.h"
#include "measure/Zero.h"
#include "support/AppFixture.h"
#include "support/StderrCapture.h"
#include "ui/Canvas.h"
#include "ui/ImageButton.h"
#include "ui/InfoBar.h"
#include "ui/MainMenu.h"
#include "ui/StatusBar.h"

namespace ocrelis::test {
namespace {

using ui::MainMenu;

using ZeroTest = MeasurementTest;

TEST_F(ZeroTest, DropsBytesBeforeTheAcknowledgementAndEnablesTheNextSteps) {
  window().spectrumPanel()->show();
  // The bytes before the "A" acknowledgement are dropped, and the zero still succeeds.
  m_port->feed("12 34\r\nxA");
  zero();
  EXPECT_EQ(m_port->written(), "blanc");
  EXPECT_EQ(m_linkLosses, 0);
  EXPECT_TRUE(state().blanc);
  EXPECT_FALSE(state().survol_btn);
  ASSERT_NE(valueText(), nullptr);
  EXPECT_EQ(valueText()->text(), "0.000");
  EXPECT_NEAR(valueText()->sceneBoundingRect().center().x(), 442, 1);
  EXPECT_NEAR(valueText()->sceneBoundingRect().center().y(), 236, 1);
  EXPECT_TRUE(messageTexts().contains("Réglage du zéro"));
  EXPECT_EQ(window().mediaPictureRole(), "mesure_blanc");
  EXPECT_EQ(window().infoBar()->text(), "Le réglage du zéro est terminé !");
  EXPECT_EQ(window().infoBar()->style(), ui::InfoBar::Style::Status);
  EXPECT_FALSE(window().spectrumPanel()->isVisible());
  EXPECT_TRUE(enabled(MainMenu::Zero));
  EXPECT_TRUE(enabled(MainMenu::Spectre));
  EXPECT_TRUE(enabled(MainMenu::Onde));
  EXPECT_FALSE(enabled(MainMenu::Absorbance));
}

TEST_F(ZeroTest, AByteFrom0x80UpEndsInTheLinkLossWithoutZero) {
  // The string is split so that "A" is not read as part of the \xFF hex escape.
  m_port->feed(
      "x\xFF"
      "A");
  const StderrCapture stderrLines;
  zero();
  EXPECT_EQ(m_linkLosses, 1);
  // The protocol's reason stays on stderr for the technician, with what failed.
  EXPECT_NE(stderrLines.text().find("the link with the instrument is lost during a measurement"),
            std::string::npos)
      << stderrLines.text();
  EXPECT_NE(stderrLines.text().find("0xFF"), std::string::npos) << stderrLines.text();
  EXPECT_FALSE(state().blanc);
  EXPECT_EQ(valueText()->text(), "-.---");
  // After the loss, the zero button stays disabled.
  EXPECT_FALSE(enabled(MainMenu::Zero));  // not enabled again
}

TEST_F(ZeroTest, DrawsTheWaitingScreenEvenWhenTheAcknowledgementIsAlreadyThere) {
  m_port->feed("A");
  int waitingPaints = 0;
  // Counts paints of the media viewport that show the waiting state, proving the waiting screen is
  // painted even though the reply is already queued.
  struct PaintSpy : QObject {
    std::function<void()> onPaint;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) onPaint();
      return false;
    }
  } spy;
  spy.onPaint = [&] {
    if (valueText() && valueText()->text() == "-.---" &&
        window().infoBar()->text() == "Mesure en cours...")
      ++waitingPaints;
  };
  window().medias()->viewport()->installEventFilter(&spy);
  zero();
  // The filter is removed before `spy` goes out of scope.
  window().medias()->viewport()->removeEventFilter(&spy);
  EXPECT_GE(waitingPaints, 1);
  EXPECT_EQ(valueText()->text(), "0.000");
}

using AbsorbanceTest = MeasurementTest;

TEST_F(AbsorbanceTest, ShowsThreeDecimalsAndReturnsTheUnroundedValue) {
  state().blanc = true;
  state().selectWavelength("415 nm");
  struct Case {
    const char* reply;
    const char* shown;
    double value;
    bool zeroed;
  };
  // Replies are in thousandths. A negative reply such as -12 becomes 0.0 flagged as zeroed, while
  // a reply of 0 is not flagged. 523.6 gives the unrounded 0.5236 but shows 0.524, and with
  // several numbers only the first counts.
  const Case cases[] = {
      {"523\r\n", "0.523", 0.523, false},    {"-12\r\n", "0.000", 0.0, true},
      {"0\r\n", "0.000", 0.0, false},        {"1500\r\n", "1.500", 1.5, false},
      {"523.6\r\n", "0.524", 0.5236, false}, {"523 17 4\r\n", "0.523", 0.523, false},
  };
  for (const Case& c : cases) {
    window().spectrumPanel()->show();
    m_port->feed(c.reply);
    const auto a = absorbance();
    ASSERT_TRUE(a.has_value()) << c.reply;
    EXPECT_DOUBLE_EQ(a->value(), c.value) << c.reply;
    EXPECT_EQ(a->isZeroed(), c.zeroed) << c.reply;
    EXPECT_EQ(valueText()->text(), c.shown) << c.reply;
    EXPECT_EQ(window().infoBar()->text(), "Mesure terminée !");
    EXPECT_FALSE(window().spectrumPanel()->isVisible());
    EXPECT_FALSE(state().survol_btn);
    for (int b = 0; b < MainMenu::kButtonCount; ++b) EXPECT_TRUE(enabled(MainMenu::Button(b)));
  }
  // One "absorbance" command per case, six in all.
  EXPECT_EQ(m_port->written(), "absorbanceabsorbanceabsorbanceabsorbanceabsorbanceabsorbance");
  EXPECT_EQ(m_linkLosses, 0);
}

TEST_F(AbsorbanceTest, DrawsTheMeasurementScreen) {
  state().selectWavelength("590 nm");
  m_port->feed("100\n");
  ASSERT_TRUE(absorbance().has_value());
  EXPECT_EQ(window().mediaPictureRole(), "mesure_cuve");
  QMap<QString, ui::CanvasText*> texts;
  for (QGraphicsItem* item : window().medias()->itemsTagged(ui::Canvas::kMessage)) {
    if (auto* t = dynamic_cast<ui::CanvasText*>(item)) texts[t->text()] = t;
  }
  ASSERT_TRUE(texts.contains("Mesure de l'absorbance A"));
  EXPECT_EQ(texts["Mesure de l'absorbance A"]->pos(), QPointF(100, 30));
  ASSERT_TRUE(texts.contains("Longueur d'onde : "));
  EXPECT_EQ(texts["Longueur d'onde : "]->pos(), QPointF(20, 370));
  ASSERT_TRUE(texts.contains("λ = 590 nm"));
  ui::CanvasText* wavelength = texts["λ = 590 nm"];
  EXPECT_EQ(wavelength->pos(), QPointF(204, 368));
  EXPECT_EQ(wavelength->colour(), QColor(Qt::red));
  EXPECT_TRUE(wavelength->font().bold());
  const QString family = QFontInfo(wavelength->font()).family();
  EXPECT_TRUE(family == "Calibri" || family == "Carlito") << family.toStdString();
}

TEST_F(AbsorbanceTest, AReplyThatIsNotANumberEndsInTheLinkLoss) {
  state().selectWavelength("415 nm");
  m_port->feed("abc\n");
  EXPECT_FALSE(absorbance().has_value());
  EXPECT_EQ(m_linkLosses, 1);
  EXPECT_EQ(valueText()->text(), "-.---");
}

class WavelengthTest : public MeasurementTest {
 protected:
  // Runs choix_longueur_onde and, once its dialog is up, `drive` on it.
  void withDialog(const std::function<void(measure::WavelengthDialog&)>& drive) {
    bool driven = false;
    // Runs once the dialog's own event loop is going, because the next call does not return until
    // the dialog closes.
    QTimer::singleShot(0, [&] {
      auto* dialog = window().findChild<measure::WavelengthDialog*>();
      ASSERT_NE(dialog, nullptr);
      driven = true;
      drive(*dialog);
    });
    m_app->wavelength().choix_longueur_onde();
    EXPECT_TRUE(driven);
    // The dialog is gone once the call returns.
    EXPECT_EQ(window().findChild<measure::WavelengthDialog*>(), nullptr);
  }
  QString statusText() { return window().statusBar()->wavelengthText()->text(); }
};

TEST_F(WavelengthTest, FirstUseWithoutAChoiceSendsAndStoresNothing) {
  state().blanc = true;
  withDialog([](measure::WavelengthDialog& d) {
    // On first use, nothing is preselected, so validating sends and stores nothing.
    EXPECT_EQ(d.list()->currentIndex(), -1);
    EXPECT_EQ(d.list()->count(), 8);
    EXPECT_EQ(d.list()->itemText(0), "415 nm");
    EXPECT_EQ(d.list()->itemText(7), "680 nm");
    EXPECT_FALSE(d.list()->isEditable());
    EXPECT_EQ(d.size(), QSize(550, 170));
    EXPECT_EQ(d.list()->pos(), QPoint(420, 36));
    QTest::mouseClick(d.validateButton(), Qt::LeftButton);
  });
  EXPECT_EQ(m_port->written(), "");
  EXPECT_EQ(state().longueur_onde_selection, "");
  EXPECT_EQ(statusText(), "Aucune longueur d'onde de sélectionnée");
  EXPECT_FALSE(enabled(MainMenu::Absorbance));
  EXPECT_TRUE(enabled(MainMenu::Onde));
}

TEST_F(WavelengthTest, AClickAppliesThenClosesAndReopeningPreselects) {
  state().blanc = true;
  window().spectrumPanel()->show();
  withDialog([](measure::WavelengthDialog& d) {
    d.list()->setCurrentIndex(0);
    QTest::mouseClick(d.validateButton(), Qt::LeftButton);
  });
  EXPECT_EQ(m_port->written(), "415 nm");
  EXPECT_EQ(state().longueur_onde_selection, "415 nm");
  EXPECT_EQ(statusText(), "Longueur d'onde sélectionnée : λ = 415 nm");
  EXPECT_TRUE(enabled(MainMenu::Absorbance));
  EXPECT_TRUE(enabled(MainMenu::Loi));
  EXPECT_TRUE(enabled(MainMenu::Cinetique));
  EXPECT_TRUE(window().spectrumPanel()->isVisible());
  EXPECT_EQ(window().mediaPictureRole(), "image_intro");

  // Reopened: the current label is preselected and sent again unchanged.
  withDialog([](measure::WavelengthDialog& d) {
    EXPECT_EQ(d.list()->currentText(), "415 nm");
    QTest::mouseClick(d.validateButton(), Qt::LeftButton);
  });
  EXPECT_EQ(m_port->written(), "415 nm415 nm");
}

TEST_F(WavelengthTest, TheCloseBoxKeepsTheEarlierChoice) {
  state().blanc = true;
  withDialog([](measure::WavelengthDialog& d) {
    d.list()->setCurrentIndex(2);
    QTest::mouseClick(d.validateButton(), Qt::LeftButton);
  });
  withDialog([](measure::WavelengthDialog& d) {
    d.list()->setCurrentIndex(5);
    // Closing with the close box drops the new index 5, so 480 nm stays.
    d.close();
  });
  EXPECT_EQ(state().longueur_onde_selection, "480 nm");
  EXPECT_EQ(m_port->written(), "480 nm");
  EXPECT_EQ(statusText(), "Longueur d'onde sélectionnée : λ = 480 nm");
  EXPECT_TRUE(enabled(MainMenu::Absorbance));
}

TEST_F(WavelengthTest, KeyboardActivationAppliesAndCloses) {
  state().blanc = true;
  withDialog([](measure::WavelengthDialog& d) {
    d.list()->setCurrentIndex(1);
    QTest::keyClick(d.validateButton(), Qt::Key_Space);
  });
  EXPECT_EQ(m_port->written(), "445 nm");
}

TEST_F(WavelengthTest, AReleaseOfAnotherButtonAppliesAndLeavesTheDialogOpen) {
  state().blanc = true;
  withDialog([](measure::WavelengthDialog& d) {
    d.list()->setCurrentIndex(3);
    // A right-button click applies 515 nm but does not close the dialog.
    QTest::mouseClick(d.validateButton(), Qt::RightButton);
    EXPECT_TRUE(d.isVisible());
    d.close();
  });
  EXPECT_EQ(m_port->written(), "515 nm");
}

TEST_F(WavelengthTest, OffersTheSixLabelsOfModelB) {
  state().blanc = true;
  (void)state().setModel({450, 500, 550, 570, 600, 650});
  withDialog([](measure::WavelengthDialog& d) {
    ASSERT_EQ(d.list()->count(), 6);
    EXPECT_EQ(d.list()->itemText(0), "450 nm");
    EXPECT_EQ(d.list()->itemText(5), "650 nm");
    d.close();
  });
}

using WriteTimeoutTest = MeasurementTest;

TEST_F(WriteTimeoutTest, AWriteThatTimesOutIsALinkLossForEveryCommand) {
  const struct {
    const char* command;
    std::function<void(app::Application&)> run;
  } cases[] = {
      {"blanc", [](app::Application& app) { app.zero().faire_le_blanc(); }},
      {"spectre", [](app::Application& app) { app.spectrum().faire_le_spectre(); }},
      {"absorbance", [](app::Application& app) { app.absorbance().mesure_absorbance(); }},
  };
  // Every write fails with a timeout.
  m_port->failWrites(platform::PortStatus::Timeout);
  // A reply waiting would be taken if the failed write were ignored.
  m_port->feed("A");
  int losses = 0;
  for (const auto& c : cases) {
    c.run(*m_app);
    ASSERT_TRUE(awaitExchange(*m_app)) << c.command;
    EXPECT_EQ(m_linkLosses, ++losses) << c.command;
    // Each write is given 10 s before it counts as timed out.
    EXPECT_EQ(m_port->lastWriteTimeout(), std::chrono::seconds(10)) << c.command;
  }
  EXPECT_EQ(m_port->bytesAvailable(), 1u);
}

}  // namespace
}  // namespace ocrelis::test
