#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace ocrelis::ui {
class Look;
class Pictures;
}  // namespace ocrelis::ui

namespace ocrelis::ui {

// The two notices shown while the instrument is missing or starting: undecorated, ridged,
// centred, modal over the whole application and kept above every window.
class LinkNotice : public QDialog {
  Q_OBJECT
 public:
  enum class Kind { ConnectionFailed, Initialisation };

  LinkNotice(Kind kind, const ui::Look& look, const ui::Pictures& pictures, QWidget* mainWindow);

  // "Quitter" of the connection-failed notice.
  void setOnQuit(std::function<void()> onQuit) { m_onQuit = std::move(onQuit); }
  // Shows it centred and modal; returns at once.
  void showCentred();

  Kind kind() const { return m_kind; }
  QLabel* text() const { return m_text; }
  QPushButton* quitButton() const { return m_quit; }

 protected:
  // Escape would close a dialog; a notice closes only when the link says so.
  void reject() override {}

 private:
  Kind m_kind;
  QLabel* m_text = nullptr;
  QPushButton* m_quit = nullptr;
  std::function<void()> m_onQuit;
};

}  // namespace ocrelis::ui
