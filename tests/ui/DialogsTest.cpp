#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>

#include "ui/Dialogs.h"

namespace ocrelis::ui {
namespace {

TEST(Dialogs, FileTypesReadAsTheFiltersOfTheFileDialog) {
  struct Case {
    Dialogs::FileType type;
    const char* filter;
  };
  const Case cases[] = {
      {{"Excel", ".xlsx"}, "Excel (*.xlsx)"},
      {{"PNG", ".png"}, "PNG (*.png)"},
      {{"All", "*"}, "All (*)"},
      {{"Tous les fichiers", "*.*"}, "Tous les fichiers (*.*)"},
      {{"Classeurs", "*.xlsx *.ods"}, "Classeurs (*.xlsx *.ods)"},
  };
  for (const Case& c : cases) EXPECT_EQ(nameFilter(c.type), c.filter) << c.filter;
}

TEST(Dialogs, ANameTypedWithoutExtensionTakesTheTypesOrElseTheDefaultOne) {
  struct Case {
    const char* path;
    const char* selected;
    const char* expected;
  };
  const Case cases[] = {
      {"/tmp/a", ".jpg", "/tmp/a.jpg"},    {"/tmp/a", "*", "/tmp/a.xlsx"},
      {"/tmp/a", "*.*", "/tmp/a.xlsx"},    {"/tmp/a", "", "/tmp/a.xlsx"},
      {"/tmp/a.csv", "*.*", "/tmp/a.csv"}, {"", ".xlsx", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(withDefaultExtension(c.path, c.selected, ".xlsx"), c.expected)
        << c.path << c.selected;
  }
}

// A file named "<img src=x width=30000 height=30000>.xlsx" made the message a picture larger
// than the screen: every message box shows its text as plain text.
TEST(Dialogs, EveryMessageShowsItsTextAsPlainText) {
  const QString text = QStringLiteral(
      "Le classeur « <img src=x width=30000 height=30000>.xlsx » "
      "est ouvert.\n\n<b>gras</b>");
  QtDialogs dialogs;
  const std::function<void()> kinds[] = {
      [&] { dialogs.question(nullptr, "Ouvrir un classeur", text); },
      [&] { dialogs.warning(nullptr, "Ouvrir un classeur", text); },
      [&] { dialogs.error(nullptr, "Ouvrir un classeur", text); },
      [&] { dialogs.information(nullptr, "Ouvrir un classeur", text); },
  };
  for (const auto& show : kinds) {
    std::optional<Qt::TextFormat> format;
    QString shown;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      format = box->textFormat();
      shown = box->text();
      box->done(QMessageBox::No);
    });
    show();
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(*format, Qt::PlainText);
    EXPECT_EQ(shown, text);
  }
}

// The real file dialog, on a temporary home (it keeps its state in the user's settings): the
// name is typed and the dialog accepted as the user would, and any message box that the dialog
// opens itself is counted and answered No. The replace question comes from the script.
class TypedSaveDialog final : public Dialogs {
 public:
  bool question(QWidget*, const QString& title, const QString& text) override {
    questions.push_back(title + QStringLiteral(" | ") + text);
    const bool answer = !answers.empty() && answers.front();
    if (!answers.empty()) answers.pop_front();
    return answer;
  }
  void warning(QWidget*, const QString&, const QString&) override {}
  void error(QWidget*, const QString&, const QString&) override {}
  void information(QWidget*, const QString&, const QString&) override {}
  QString saveFile(QWidget* parent, const SaveFileRequest& request) override {
    requests.push_back(request);
    const QString typed = names.empty() ? QString() : names.front();
    if (!names.empty()) names.pop_front();
    QTimer::singleShot(0, [this, typed] { type(typed); });
    return QtDialogs().saveFile(parent, request);
  }

  std::deque<QString> names;  // what the user types in turn; none cancels
  std::deque<bool> answers;
  std::vector<QString> questions;
  std::vector<SaveFileRequest> requests;
  int dialogsOwnBoxes = 0;

 private:
  void type(const QString& typed) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (typed.isEmpty()) return dialog->reject();
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(typed);
    // A question of the dialog's own would come up inside accept().
    QTimer::singleShot(0, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ++dialogsOwnBoxes;
        box->reject();
      }
    });
    static_cast<QDialog*>(dialog)->accept();  // protected in QFileDialog, public in QDialog
  }
};

class SaveOverQuestion : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_home.isValid());
    m_savedHome = qgetenv("HOME");
    m_savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toLocal8Bit());
    QDir(m_home.path()).mkpath(QStringLiteral("classe"));
    QFile existing(folder() + QStringLiteral("/TP1.xlsx"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("le classeur d'un autre groupe");
  }
  void TearDown() override {
    qputenv("HOME", m_savedHome);
    qputenv("XDG_CONFIG_HOME", m_savedConfig);
  }
  QString folder() const { return m_home.filePath(QStringLiteral("classe")); }
  QByteArray existingBytes() const {
    QFile f(folder() + QStringLiteral("/TP1.xlsx"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  Dialogs::SaveFileRequest request() const {
    Dialogs::SaveFileRequest r;
    r.title = QStringLiteral("Sélectionner un fichier");
    r.initialFolder = folder();
    r.types = {{QStringLiteral("Excel"), QStringLiteral(".xlsx")},
               {QStringLiteral("Tous les fichiers"), QStringLiteral("*.*")}};
    r.defaultExtension = QStringLiteral(".xlsx");
    return r;
  }

  QTemporaryDir m_home;
  QByteArray m_savedHome;
  QByteArray m_savedConfig;
};

TEST_F(SaveOverQuestion, AnExistingFileIsReplacedOnlyAfterOneQuestionWithOrWithoutTheExtension) {
  struct Case {
    const char* typed;
    bool replace;
    const char* written;  // in the folder; "" when nothing is to be written
  };
  const Case cases[] = {
      {"TP1", false, ""},         {"TP1.xlsx", false, ""},
      {"TP1", true, "TP1.xlsx"},  {"TP1.xlsx", true, "TP1.xlsx"},
      {"TP2", false, "TP2.xlsx"},
  };
  const QString question = QStringLiteral(
      "Sélectionner un fichier | Le fichier « TP1.xlsx » existe déjà.\nVoulez-vous le remplacer ?");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.replace ? ", Oui" : ", Non"));
    TypedSaveDialog dialogs;
    // After "Non" the dialog comes back; the user then cancels it.
    dialogs.names = {QString::fromUtf8(c.typed)};
    dialogs.answers = {c.replace};
    const QString chosen = chooseSaveFile(dialogs, nullptr, request());
    EXPECT_EQ(dialogs.dialogsOwnBoxes, 0);
    const bool asked = QString::fromUtf8(c.typed).startsWith(QStringLiteral("TP1"));
    EXPECT_EQ(dialogs.questions, asked ? std::vector<QString>{question} : std::vector<QString>{});
    if (*c.written) {
      EXPECT_EQ(chosen, folder() + QStringLiteral("/") + QString::fromUtf8(c.written));
      EXPECT_EQ(dialogs.requests.size(), 1u);
    } else {
      EXPECT_TRUE(chosen.isEmpty());
      ASSERT_EQ(dialogs.requests.size(), 2u);
      // The dialog comes back on the name that was refused.
      EXPECT_EQ(dialogs.requests[1].initialFolder, folder());
      EXPECT_EQ(dialogs.requests[1].initialName, "TP1.xlsx");
    }
    EXPECT_EQ(existingBytes(), "le classeur d'un autre groupe");
  }
}

}  // namespace
}  // namespace ocrelis::ui
