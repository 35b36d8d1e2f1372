#pragma once

#include <QObject>
#include <memory>

#include "ui/AppContext.h"

class QLabel;

namespace ocrelis::ui {
class Canvas;
class ImageButton;
}  // namespace ocrelis::ui

namespace ocrelis::kinetics {

class Clock;
class KineticsGraph;
class KineticWorker;
class ValueListSpinBox;

// The kinetics screen: its menu panel with the three settings and the Start, Stop and Return
// buttons, the timed run on its worker, and the embedded graph.
//
// After Stop the old worker may still wait for its last reply. A Start or a Return pressed
// then is deferred until the worker has ended (the buttons show the state they will have),
// so that no two exchanges with the instrument overlap and the GUI thread never waits.
class KineticsScreen : public QObject {
  Q_OBJECT
 public:
  explicit KineticsScreen(ui::AppContext context);
  ~KineticsScreen() override;

  void cinetique();
  void demarrer_cinetique();
  void arret_cinetique();
  void retour_menu_cinetique();
  void activer_btn_cinetique();
  void desactiver_btn_cinetique();

  // The lesson in the state was replaced: the settings show it.
  void showLesson();
  bool isShown() const;
  // Back to the main menu, as Return does; only while no run exists.
  void leave();

  // Application end: the run stops without a further measurement or display change.
  void stop();

  // Tests run the schedule on a manual clock. Only while no run exists.
  void setClock(Clock& clock);
  bool runActive() const;
  KineticsGraph& graph() const { return *m_graph; }

 private:
  enum class Pending { None, Start, Return };

  void buildPanel();
  void startRun();
  void closeScreen();
  void placeExportTile();
  void onEnded(const QString& lastText);
  void onFinished();

  ui::AppContext m_ctx;
  std::unique_ptr<Clock> m_steadyClock;
  std::unique_ptr<KineticsGraph> m_graph;
  KineticWorker* m_worker = nullptr;
  ui::Canvas* m_panel = nullptr;
  ValueListSpinBox* m_delai = nullptr;
  ValueListSpinBox* m_intervalle = nullptr;
  ValueListSpinBox* m_duree = nullptr;
  ui::ImageButton* m_start = nullptr;
  ui::ImageButton* m_stop = nullptr;
  ui::ImageButton* m_return = nullptr;
  Pending m_pending = Pending::None;
};

}  // namespace ocrelis::kinetics
