#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "simulator/Solution.h"
#include "simulator/VirtualInstrument.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class QVBoxLayout;

namespace ocrelis::simulator_ui {

// The bench of the virtual instrument: which solution, what stands in the cuvette holder,
// the plug, and a few faults to try. A top-level window of its own, never transient for the
// main window and never on top of it, so that it changes nothing there.
class VirtualInstrumentWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit VirtualInstrumentWindow(std::shared_ptr<simulator::VirtualInstrument> instrument);

  // Puts the window against the right edge of the screen it is on.
  void placeAtScreenRightEdge();
  // Shows the instrument's state again, after it was changed elsewhere.
  void refresh();

  // French form of a concentration: "1,0 × 10⁻⁶ mol/L".
  static QString concentrationText(double molPerLitre);

 private:
  void buildInstrumentBox(QVBoxLayout* layout);
  void buildCuvetteBox(QVBoxLayout* layout);
  void buildPlugRow(QVBoxLayout* layout);
  void buildFaultBox(QVBoxLayout* layout);
  void chooseSolution(int index);
  void chooseContent(int id);
  void togglePlug();
  void showMixtureTime();

  std::shared_ptr<simulator::VirtualInstrument> m_instrument;
  QComboBox* m_solution = nullptr;
  QButtonGroup* m_contents = nullptr;
  std::array<QRadioButton*, simulator::Solution::kStandardCount> m_standards{};
  QRadioButton* m_mixture = nullptr;
  QLabel* m_mixtureTime = nullptr;
  QComboBox* m_speed = nullptr;
  QLabel* m_plugState = nullptr;
  QPushButton* m_plugButton = nullptr;
  QTimer* m_clock = nullptr;
};

}  // namespace ocrelis::simulator_ui
