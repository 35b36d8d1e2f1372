#pragma once

#include <QLabel>
#include <QMenu>
#include <functional>

#include "calibration/CalibrationFixture.h"
#include "calibration/CalibrationGraph.h"
#include "plot/Figure.h"
#include "plot/HoverCursor.h"
#include "plot/PlotCanvas.h"
#include "plot/PlotWindow.h"
#include "plot/TextBoxItem.h"
#include "support/LessonEdit.h"
#include "ui/MainWindow.h"
#include "ui/ToolTile.h"

namespace ocrelis::test {

// The law screen with the graph and cuvette X, standards set as typed and measured.
class ModelTest : public CalibrationTest {
 protected:
  calibration::CalibrationGraph& graph() { return cal().graph(); }
  calibration::CuvetteX& x() { return cal().cuvetteX(); }

  // Cuvette i's entry text and measured absorbance; the next validation makes it a pair.
  void standard(int i, double c, double a) {
    entry(i)->setText(QString::number(c, 'g', 17));
    test::editLesson(state(),
                     [&](core::Lesson& l) { l.absorbances[i] = core::Absorbance::measured(a); });
  }
  void emptyEntries() {
    for (int i = 0; i < core::kCuvetteCount; ++i) entry(i)->clear();
  }
  bool validate() { return table().valide_tableau(); }
  // Measures cuvette X with the instrument answering `reading` (absorbance x 1000).
  void measureX(const char* reading) {
    m_port->feed(std::string(reading) + "\r\n");
    x().clique_btn_cuveX();
    ASSERT_TRUE(awaitExchange(*m_app));
  }
  QString xConcentration() { return x().concentrationText()->text(); }
  QString xAbsorbance() { return x().absorbanceText()->text(); }
  QString graphCaption() {
    return law().button(calibration::LawScreen::Graphique)->caption()->text();
  }
  QString modelCaption() {
    return law().button(calibration::LawScreen::Modelisation)->caption()->text();
  }
  plot::Figure& figure() { return *window().lawPanel()->figure(); }
  bool panelShown() { return window().lawPanel()->isVisible(); }
  static QString equation(plot::Figure& f) {
    QString text;
    for (int i = 0; i < f.canvas().itemCount(); ++i)
      if (auto* box = qobject_cast<plot::TextBoxItem*>(f.canvas().item(i))) text = box->text();
    return text;
  }
  int warningCount(const QString& title) {
    int n = 0;
    for (const auto& call : dialogs.calls) n += call.kind == "warning" && call.title == title;
    return n;
  }
  std::vector<double> history() { return state().liste_valeur_concentration_cuveX; }
  // Runs `open` and hands every enlarged view it shows to `look` before closing it.
  int withEnlargedViews(const std::function<void()>& open,
                        const std::function<void(plot::PlotWindow&)>& look) {
    int seen = 0;
    QTimer::singleShot(50, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* view = qobject_cast<plot::PlotWindow*>(w); view && view->isVisible()) {
          ++seen;
          look(*view);
          view->close();
        }
      }
    });
    open();
    return seen;
  }
};

}  // namespace ocrelis::test
