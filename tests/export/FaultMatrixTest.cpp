// Every way the instrument link can fail, at every exchange of the calibration and of the
// kinetics, end to end over the real termios backend against the virtual instrument served on
// a pseudo-terminal: the link-loss warning, a rescue workbook holding every measurement made
// before the fault, and a clean end within the reply time limit.
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <tuple>

#include "calibration/Calibration.h"
#include "calibration/CalibrationTable.h"
#include "calibration/CuvetteX.h"
#include "calibration/LawScreen.h"
#include "export/ExportMenus.h"
#include "export/Package.h"
#include "kinetics/KineticsScreen.h"
#include "kinetics/ValueListSpinBox.h"
#include "measure/Spectrum.h"
#include "measure/WavelengthSelection.h"
#include "measure/Zero.h"
#include "support/ManualClock.h"
#include "support/StartOverPty.h"

namespace ocrelis::test {
namespace {

using namespace std::chrono_literals;

enum class Fault { HighByte, NotANumber, Silence, Unplug, EndlessLine };
enum class Phase { Standard, CuvetteX, KineticsStart, KineticsMiddle };

struct FaultCase {
  Fault fault;
  const char* bench;  // the tool's bench command
  const char* name;
};
constexpr FaultCase kFaults[] = {
    {Fault::HighByte, "byte FF", "AByteFrom0x80Up"},
    {Fault::NotANumber, "garbage", "AFirstFieldThatIsNotANumber"},
    {Fault::Silence, "silence", "ASilentInstrument"},
    {Fault::Unplug, "unplug", "AnUnplug"},
    {Fault::EndlessLine, "long 200000", "A200kBLineWithoutEnd"},
};

const char* phaseName(Phase phase) {
  switch (phase) {
    case Phase::Standard:
      return "DuringACalibrationStandard";
    case Phase::CuvetteX:
      return "DuringCuvetteX";
    case Phase::KineticsStart:
      return "AtTheStartOfAKineticRun";
    case Phase::KineticsMiddle:
      return "InTheMiddleOfAKineticRun";
  }
  return "";
}

void PrintTo(const FaultCase& fault, std::ostream* os) { *os << fault.name; }
void PrintTo(Phase phase, std::ostream* os) { *os << phaseName(phase); }

// The reply time limit, and what a loaded test machine may add to it.
constexpr auto kReplyLimit = 10s;
constexpr auto kSlack = 8s;

class FaultMatrix : public ::testing::TestWithParam<std::tuple<FaultCase, Phase>> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_NO_FATAL_FAILURE(startOverPty(m_app, m_tool));
    m_app.exports().setRescueFolder(m_dir.filePath(QStringLiteral("Ocrelis")));
    measureZero(m_app);
    ASSERT_TRUE(m_app.state().blanc);
    bench("cuve X");
    measureSpectrum(m_app);
    ASSERT_EQ(m_app.state().liste_absorbances_spectre.size(), 8u);
    m_app.wavelength().action(QStringLiteral("630 nm"));
  }
  void TearDown() override { m_app.end(); }

  void bench(const std::string& command) {
    m_tool.command(command);
    ASSERT_TRUE(m_tool.logged("ok " + command)) << command;
  }
  bool destroyed() const { return m_app.window()->isDestroyed(); }

  void measureStandard(int cuvette, const char* typed) {
    calibration::CalibrationTable& table = m_app.calibration().table();
    QLineEdit* entry = table.entry(cuvette - 1);
    entry->setText(QString::fromLatin1(typed));
    QTest::keyClick(entry, Qt::Key_Return);
    QTest::mouseClick(table.cuvetteButton(cuvette - 1)->button(), Qt::LeftButton);
  }
  // A standard measured up to the end of its exchange.
  void measureStandardToEnd(int cuvette, const char* typed) {
    measureStandard(cuvette, typed);
    ASSERT_TRUE(awaitExchange(m_app));
  }
  kinetics::ValueListSpinBox* spin(const char* name) {
    return m_app.window()->findChild<kinetics::ValueListSpinBox*>(QString::fromLatin1(name));
  }
  bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    return waitUntil(done, limit, [] { QTest::qWait(5); });
  }

  QTemporaryDir m_dir;
  VirtualInstrumentTool m_tool{{"--fast", "--seed", "5"}};
  // Before the application, which keeps the kinetics screen's reference to it.
  ManualClock m_clock{1000.0, false};
  ScriptedDialogs m_dialogs;
  app::Application m_app{m_dialogs};
};

TEST_P(FaultMatrix, WarnsRescuesEveryMeasurementAndEndsWithinTheLimit) {
  const auto [fault, phase] = GetParam();
  core::AppState& state = m_app.state();
  const bool calibrating = phase == Phase::Standard || phase == Phase::CuvetteX;
  std::function<void()> exchange;  // the action whose exchange meets the fault

  if (calibrating) {
    m_app.menu()->button(ui::MainMenu::Loi)->button()->click();
    ASSERT_TRUE(m_app.calibration().law().isShown());
    bench("cuve 1");
    measureStandardToEnd(1, "2e-6");
    ASSERT_EQ(state.liste_absorbances.size(), 1u);
    if (phase == Phase::Standard) {
      bench("cuve 2");
      exchange = [this] { measureStandard(2, "4e-6"); };
    } else {
      bench("cuve 3");
      measureStandardToEnd(3, "6e-6");
      ASSERT_EQ(state.liste_absorbances.size(), 2u);
      m_app.calibration().law().button(calibration::LawScreen::Modelisation)->button()->click();
      ASSERT_TRUE(state.afficher_modelisation);
      bench("cuve X");
      exchange = [this] {
        QTest::mouseClick(m_app.calibration().cuvetteX().button(), Qt::LeftButton);
      };
    }
  } else {
    bench("cuve melange");
    m_app.kinetics().setClock(m_clock);
    m_app.kinetics().cinetique();
    spin("spin_box_delai")->setCurrentText(QStringLiteral("0"));
    spin("spin_box_intervalle")->setCurrentText(QStringLiteral("5"));
    spin("spin_box_duree")->setCurrentText(QStringLiteral("5"));
    if (phase == Phase::KineticsStart) {
      exchange = [this] { m_app.kinetics().demarrer_cinetique(); };
    } else {
      m_app.kinetics().demarrer_cinetique();
      ASSERT_TRUE(waitFor([&] { return state.liste_temps.size() == 1; }));
      ASSERT_TRUE(m_clock.waitForSleeper());
      m_clock.advance(5.0);
      ASSERT_TRUE(waitFor([&] { return state.liste_temps.size() == 2; }));
      ASSERT_TRUE(m_clock.waitForSleeper());
      exchange = [this] { m_clock.advance(5.0); };
    }
  }
  ASSERT_FALSE(destroyed());
  ASSERT_TRUE(m_dialogs.calls.empty());

  // What was measured before the fault, as the rescue workbook must hold it.
  const auto spectrum = state.liste_absorbances_spectre;
  const auto concentrations = state.liste_concentrations;
  const auto absorbances = state.liste_absorbances;
  const auto times = state.liste_temps;
  const auto points = state.liste_absorbance_cinetique;

  bench(fault.bench);
  QElapsedTimer elapsed;
  elapsed.start();
  // An unplugged idle link may be noticed before any exchange.
  if (!destroyed()) exchange();
  ASSERT_TRUE(waitFor([&] { return destroyed(); }, kReplyLimit + kSlack));
  const auto took = std::chrono::milliseconds(elapsed.elapsed());
  // Only silence waits for the reply time limit; every other fault is seen at once.
  if (fault.fault == Fault::Silence) {
    EXPECT_GE(took, kReplyLimit - 1s);
  } else {
    EXPECT_LT(took, kReplyLimit);
  }

  // The warning, then the dialog that names the rescue file, and nothing else.
  ASSERT_EQ(m_dialogs.calls.size(), 2u);
  EXPECT_EQ(m_dialogs.calls[0].kind, "warning");
  EXPECT_EQ(m_dialogs.calls[0].title, "Problème de connexion");
  const auto& named = m_dialogs.calls[1];
  EXPECT_EQ(named.kind, "information");
  ASSERT_TRUE(named.text.startsWith("Vos mesures ont été enregistrées dans :\n"))
      << named.text.toStdString();
  const QString path = QDir::fromNativeSeparators(named.text.section('\n', 1));
  const Package p(path.toStdString());
  ASSERT_TRUE(p.opened) << path.toStdString();

  const auto text = [](const core::Absorbance& a) {
    return a.isZeroed() ? std::string("0") : Package::number(a.value());
  };
  const auto column = [](std::size_t i) { return std::string(1, static_cast<char>('C' + i)); };
  for (std::size_t i = 0; i < spectrum.size(); ++i) {
    EXPECT_EQ(p.cell(1, column(i) + "7"), text(spectrum[i])) << "spectrum " << i;
  }
  if (calibrating) {
    // The complete pairs measured before the fault, and no pair for the cuvette it hit.
    ASSERT_EQ(absorbances.size(), phase == Phase::Standard ? 1u : 2u);
    for (std::size_t i = 0; i < absorbances.size(); ++i) {
      EXPECT_EQ(p.cell(2, column(i) + "7"), Package::number(concentrations[i]));
      EXPECT_EQ(p.cell(2, column(i) + "8"), text(absorbances[i]));
    }
    const std::string after = p.cell(2, column(absorbances.size()) + "8");
    EXPECT_TRUE(after == "" || after == "<none>") << after;
    EXPECT_EQ(p.cell(2, "K8"), "<none>") << "an X reading the fault prevented";
  } else {
    // Exactly the points so far: none at the start, two in the middle.
    ASSERT_EQ(times.size(), phase == Phase::KineticsStart ? 0u : 2u);
    // Found by name: the hidden sheet "Ocrelis" follows the visible ones.
    const std::vector<std::string> names = p.all("xl/workbook.xml", "<sheet name=\"([^\"]*)\"");
    const auto kinetics = std::find(names.begin(), names.end(), "Cinétique");
    if (times.empty()) {
      EXPECT_EQ(kinetics, names.end()) << "a kinetics sheet without a point";
    } else {
      ASSERT_NE(kinetics, names.end());
      const int sheet = static_cast<int>(kinetics - names.begin()) + 1;
      for (std::size_t i = 0; i < times.size(); ++i) {
        const std::string row = std::to_string(7 + i);
        EXPECT_EQ(p.cell(sheet, "B" + row), std::to_string(times[i]));
        EXPECT_EQ(p.cell(sheet, "C" + row), text(points[i]));
      }
      EXPECT_EQ(p.cell(sheet, "B" + std::to_string(7 + times.size())), "<none>");
    }
  }

  // A clean end: the application's end is quick and lets go of the port.
  QElapsedTimer ending;
  ending.start();
  m_app.end();
  EXPECT_LT(ending.elapsed(), 2000);
  if (fault.fault != Fault::Unplug) {
    EXPECT_TRUE(m_tool.logged("port fermé"));
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix,
                         ::testing::Combine(::testing::ValuesIn(kFaults),
                                            ::testing::Values(Phase::Standard, Phase::CuvetteX,
                                                              Phase::KineticsStart,
                                                              Phase::KineticsMiddle)),
                         [](const ::testing::TestParamInfo<FaultMatrix::ParamType>& row) {
                           return std::string(std::get<0>(row.param).name) + "_" +
                                  phaseName(std::get<1>(row.param));
                         });

}  // namespace
}  // namespace ocrelis::test
