#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace ocrelis::ui {
class InputBlock;
class Look;
class Pictures;
}  // namespace ocrelis::ui

namespace ocrelis::ui {

// The two notices shown while the instrument is missing or starting: undecorated, ridged,
// centred, kept above every window, and taking the main window's input while shown. They are
// not modal in the toolkit's sense: a modal window would refuse the main window's close
// request (and grey out its close box on Windows), and a notice without a button must not be
// the only way out.
class LinkNotice : public QDialog {
  Q_OBJECT
 public:
  enum class Kind { ConnectionFailed, Initialisation };

  LinkNotice(Kind kind, const ui::Look& look, const ui::Pictures& pictures, QWidget* mainWindow);

  // "Quitter" of the connection-failed notice.
  void setOnQuit(std::function<void()> onQuit) { m_onQuit = std::move(onQuit); }
  // Shows it centred; returns at once.
  void showCentred();

  Kind kind() const { return m_kind; }
  QLabel* text() const { return m_text; }
  QPushButton* quitButton() const { return m_quit; }

 protected:
  // Escape would close a dialog; a notice closes only when the link says so.
  void reject() override {}
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  Kind m_kind;
  // The main window takes no input while the notice is shown; its close request still goes
  // through to the close confirmation.
  InputBlock* m_inputBlock;
  QLabel* m_text = nullptr;
  QPushButton* m_quit = nullptr;
  std::function<void()> m_onQuit;
};

}  // namespace ocrelis::ui
