/*
 * Drives the class-results window through its child widgets, found by object name, with real
 * workbooks written from `groupLesson` into a temporary folder and with dialogs scripted through
 * `ScriptedDialogs`. Before an action a test fills that object's `openPaths`, `savePaths` or
 * `answers`, and afterwards it checks the `calls` log. Files go in by the dialog, by `addPaths` or
 * by a drop. Each test then waits in `settled` until `files()` reaches the expected count and
 * `waiting()` is zero, pumping events so the results of reads reach the window. It then checks the
 * table cells, the labels, `result()`, the clipboard or the graph's figure and hover cursor. The
 * last tests time key presses while rows arrive, and check that long or markup-like file names
 * leave the layout and the text intact.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

#include "classresults/ClassGraph.h"
#include "classresults/ClassResultsWindow.h"
#include "classresults/ClassTable.h"
#include "classresults/core/ClassClipboard.h"
#include "export/core/WorkbookFromState.h"
#include "export/core/WorkbookWriter.h"
#include "plot/Figure.h"
#include "plot/HoverCursor.h"
#include "support/ScriptedDialogs.h"
#include "support/WaitUntil.h"

namespace ocrelis::test {
namespace {

using classresults::ClassResultsWindow;
using core::Absorbance;

// Group g's lesson: five standards on A = k·C, k a little off 10⁵ for each group, one X.
session::Lesson groupLesson(int g) {
  session::Lesson l;
  l.liste_longueurs_onde = {415, 445, 480, 515, 555, 590, 630, 680};
  l.longueur_onde_selection = "630 nm";
  // `g % 3 - 1` is -1, 0 or 1, so k is 0.99e5, 1e5 or 1.01e5. For example g = 1 gives 1e5, g = 2
  // gives 1.01e5 and g = 3 gives 0.99e5.
  const double k = 1e5 * (1.0 + 0.01 * (g % 3 - 1));
  for (int i = 1; i <= 5; ++i) {
    // The concentrations run 2e-6, 4e-6 … 1e-5, and the typed text matches them; i = 3 gives
    // "6e-6".
    const double c = 2e-6 * i;
    l.concentrations[static_cast<std::size_t>(i - 1)] = c;
    l.saisies[static_cast<std::size_t>(i - 1)] = std::to_string(2 * i) + "e-6";
    // A = k·c is rounded to thousandths, and g thousandths are added for odd i and taken away for
    // even i, so the standards do not lie exactly on the line. For g = 1 and i = 1: 1e5·2e-6·1000
    // = 200, plus 1 gives 0.201.
    const auto a = Absorbance::measured(std::round(k * c * 1000.0 + (i % 2 ? g : -g)) / 1000.0);
    l.absorbances[static_cast<std::size_t>(i - 1)] = a;
    l.liste_concentrations.push_back(c);
    l.liste_absorbances.push_back(a);
  }
  // For g = 1, X's absorbance is 0.532 and its concentration 0.532 / 1e5 = 5.32e-6. Each history
  // list holds just this one value.
  l.valeur_abs_cuveX = Absorbance::measured(0.530 + 0.002 * g);
  l.liste_valeur_abs_cuveX = {l.valeur_abs_cuveX};
  l.valeur_concentration_cuveX = l.valeur_abs_cuveX.value() / k;
  l.liste_valeur_concentration_cuveX = {l.valeur_concentration_cuveX};
  return l;
}

// The fixture gives each test a fresh temporary folder and one scripted-dialog object, which is
// passed by reference to every window the test builds.
class ClassResultsWindowTest : public ::testing::Test {
 protected:
  // Every path a test writes is built under this folder, so nothing can run without it.
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

  // When `folder` is empty the file goes into the temporary folder. A failed write is reported
  // with its reason but the path is still returned, so the later `settled` wait shows the missing
  // row.
  QString writeGroup(const QString& name, int g, const QString& folder = {}) {
    const QString path = (folder.isEmpty() ? m_dir.path() : folder) + "/" + name;
    const auto r =
        export_::writeWorkbook(export_::workbookFromLesson(groupLesson(g)), path.toStdString());
    EXPECT_TRUE(r.ok) << r.reason;
    return path;
  }
  // Handles pending events for at most 5 ms. The waits call it between checks so that queued work
  // reaches the window on this thread.
  static void pump() { QApplication::processEvents(QEventLoop::AllEvents, 5); }
  // True once the window holds exactly `files` entries with none left waiting. False after 10 s,
  // which the tests turn into an assertion failure.
  static bool settled(ClassResultsWindow& w, std::size_t files) {
    return waitUntil([&] { return w.files().size() == files && w.waiting() == 0; },
                     std::chrono::seconds(10), &pump);
  }
  // Finds a descendant by object name. The result is null when no widget has that name, and
  // `label` dereferences it without a check.
  template <class T>
  static T* child(QWidget& w, const char* name) {
    return w.findChild<T*>(QString::fromLatin1(name));
  }
  static QString label(QWidget& w, const char* name) { return child<QLabel>(w, name)->text(); }

  QTemporaryDir m_dir;
  ScriptedDialogs m_dialogs;
};

TEST_F(ClassResultsWindowTest, FilesAddedByDialogAndByDroppingAFolderGiveARowEachInOrder) {
  ClassResultsWindow w(m_dialogs);
  w.show();
  // The drop hint shows while the table is empty.
  EXPECT_TRUE(child<QLabel>(w, "label_depot_classeurs")->isVisible());
  m_dialogs.openPaths = {writeGroup("Groupe 1.xlsx", 1)};
  w.ajouter_classeurs();
  ASSERT_TRUE(settled(w, 1));
  ASSERT_EQ(m_dialogs.calls.size(), 1u);
  EXPECT_EQ(m_dialogs.calls[0].kind, "openFile");

  // A folder: its workbooks in numeric order, a lock file and other files left out.
  QDir(m_dir.path()).mkdir("classe");
  const QString folder = m_dir.filePath("classe");
  // "Groupe 10" is written before "Groupe 2". The order checked below therefore comes from numeric
  // sorting of the names and not from the order of writing.
  writeGroup("Groupe 10.xlsx", 10, folder);
  writeGroup("Groupe 2.xlsx", 2, folder);
  writeGroup("~$Groupe 2.xlsx", 3, folder);
  std::ofstream((folder + "/notes.txt").toStdString()) << "notes";
  QMimeData mime;
  // The second URL names a notes.txt at the temporary folder's top level, not the one written
  // inside "classe". That URL is expected as a row of its own, while the folder's notes.txt and
  // its lock file are left out.
  mime.setUrls({QUrl::fromLocalFile(folder), QUrl::fromLocalFile(m_dir.filePath("notes.txt"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &drop);
  // One row from the dialog, two workbooks from the folder and the directly dropped text file make
  // four.
  ASSERT_TRUE(settled(w, 4));

  auto* table = child<QTableWidget>(w, "tableau_classe");
  ASSERT_EQ(table->rowCount(), 4);
  const QStringList groups = {"Groupe 1", "Groupe 2", "Groupe 10", "notes"};
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(table->item(r, classresults::kGroupColumn)->text(), groups[r]);
  // The dropped text file is shown with why it does not count, and has no check box.
  EXPECT_TRUE(table->item(3, classresults::kRemarkColumn)->text().startsWith("illisible"));
  EXPECT_FALSE(table->item(3, classresults::kCountedColumn)->flags() & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(child<QLabel>(w, "label_depot_classeurs")->isVisible());
  // n = 3 counts only the three workbooks; the unreadable row adds nothing.
  EXPECT_TRUE(label(w, "label_resultat_classe").startsWith("C_X = ("));
  EXPECT_TRUE(label(w, "label_resultat_classe").endsWith("mol/L (n = 3, U = 2u)"));
}

TEST_F(ClassResultsWindowTest, ALeftOutRowAndAReferenceChangeTheResultAtOnce) {
  ClassResultsWindow w(m_dialogs);
  w.show();
  w.addPaths({writeGroup("G1.xlsx", 1), writeGroup("G2.xlsx", 2), writeGroup("G3.xlsx", 3)});
  ASSERT_TRUE(settled(w, 3));
  auto* table = child<QTableWidget>(w, "tableau_classe");
  // All three groups are counted after loading.
  EXPECT_EQ(w.result().cx.n, 3u);
  table->item(1, classresults::kCountedColumn)->setCheckState(Qt::Unchecked);
  // The new count is polled for up to 2 s, with events handled in between.
  ASSERT_TRUE(waitUntil([&] { return w.result().cx.n == 2u; }, std::chrono::seconds(2), &pump));
  EXPECT_TRUE(label(w, "label_resultat_classe").contains("(n = 2, U = 2u)"));
  EXPECT_EQ(table->item(1, classresults::kCountedColumn)->checkState(), Qt::Unchecked);
  EXPECT_FALSE(w.files()[1].included);

  auto* reference = child<QLineEdit>(w, "saisie_reference");
  // Each case gives the typed reference, whether a comparison is expected, and the exact text of
  // the error label.
  struct Case {
    const char* typed;
    bool compared;
    const char* error;
  };
  // A comma and a point are both accepted as the decimal mark. A word gives "valeur incorrecte",
  // and an empty entry gives neither a comparison nor an error.
  for (const Case& c : {Case{"5,3e-6", true, ""}, Case{"5.3e-6", true, ""},
                        Case{"cinq", false, "valeur incorrecte"}, Case{"", false, ""}}) {
    reference->setText(QString::fromUtf8(c.typed));
    EXPECT_EQ(w.result().reference.has_value(), c.compared) << c.typed;
    EXPECT_EQ(label(w, "label_reference_incorrecte"), QString::fromUtf8(c.error)) << c.typed;
    // These checks follow `setText` with no wait, so the reference, the z column and the class z
    // label must already be updated.
    EXPECT_EQ(!table->item(0, classresults::kZColumn)->text().isEmpty(), c.compared) << c.typed;
    EXPECT_EQ(label(w, "label_z_classe").startsWith("Moyenne de la classe : z = "), c.compared);
  }
  // Renaming a group renames its row; an emptied name gives the file's back.
  table->item(0, classresults::kGroupColumn)->setText("Binôme A");
  ASSERT_TRUE(waitUntil([&] { return w.result().rows.rows[0].group == "Binôme A"; },
                        std::chrono::seconds(2), &pump));
  // A name of blanks only restores the name from the file, "G1", without its extension.
  table->item(0, classresults::kGroupColumn)->setText("  ");
  ASSERT_TRUE(waitUntil([&] { return w.result().rows.rows[0].group == "G1"; },
                        std::chrono::seconds(2), &pump));
}

TEST_F(ClassResultsWindowTest, CtrlCAndTheMenuCopyTheClassAndVersExcelAsksBeforeReplacing) {
  ClassResultsWindow w(m_dialogs);
  w.show();
  w.addPaths({writeGroup("G1.xlsx", 1), writeGroup("G2.xlsx", 2)});
  ASSERT_TRUE(settled(w, 2));
  // The clipboard is preset, so a copy that did nothing would fail the comparison below.
  QApplication::clipboard()->setText("avant");
  auto* table = child<QTableWidget>(w, "tableau_classe");
  table->setFocus();
  QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
  // The copied text must be exactly `classClipboardText` of the current result.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            classresults::classClipboardText(w.result()));
  QApplication::clipboard()->setText("avant");
  auto* menu = child<QMenu>(w, "menu_classe");
  // The actions are reached by index below, so their count and order are fixed here.
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_EQ(menu->actions()[0]->text(), "Vers le presse-papiers");
  EXPECT_EQ(menu->actions()[1]->text(), "Vers Excel");
  EXPECT_EQ(menu->actions()[2]->text(), "Imprimer le compte rendu…");
  menu->actions()[0]->trigger();
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("groupe\tcompté\t"));

  const QString target = m_dir.filePath("classe.xlsx");
  m_dialogs.savePaths = {target};
  menu->actions()[1]->trigger();
  ASSERT_TRUE(QFileInfo::exists(target));
  // The size of a fresh export is kept, to recognise a later full rewrite.
  const auto size = QFileInfo(target).size();
  // Once it exists: "Non" shows the dialog again, cancelling it writes nothing.
  std::ofstream(target.toStdString(), std::ios::trunc) << "old";
  m_dialogs.calls.clear();
  m_dialogs.savePaths = {target};
  m_dialogs.answers = {false};
  menu->actions()[1]->trigger();
  // The calls are the save dialog, the question and the save dialog again. The one queued path
  // went to the first dialog, and the file keeps its 3 bytes.
  ASSERT_EQ(m_dialogs.calls.size(), 3u);
  EXPECT_EQ(m_dialogs.calls[1].kind, "question");
  EXPECT_EQ(m_dialogs.calls[2].kind, "saveFile");
  EXPECT_EQ(QFileInfo(target).size(), 3);
  m_dialogs.savePaths = {target};
  m_dialogs.answers = {true};
  menu->actions()[1]->trigger();
  // "Oui" replaces the file with a full export of the same size as the first one.
  EXPECT_EQ(QFileInfo(target).size(), size);
  // A folder that cannot be written says so.
  m_dialogs.calls.clear();
  m_dialogs.savePaths = {m_dir.filePath("absent/classe.xlsx")};
  menu->actions()[1]->trigger();
  // A save dialog and then an error, for a path in a folder that does not exist.
  ASSERT_EQ(m_dialogs.calls.size(), 2u);
  EXPECT_EQ(m_dialogs.calls[1].kind, "error");
}

TEST_F(ClassResultsWindowTest, ManyFilesShowTheProgressAndTheWindowClosesWhileReading) {
  std::atomic<bool> release{false};
  std::atomic<int> reads{0};
  // Counts each read and then blocks until `release` is set, so the test controls when files
  // finish.
  const auto slowRead = [&](const std::string& path) {
    ++reads;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return classresults::readGroupFile(path);
  };
  const QString g1 = writeGroup("G1.xlsx", 1);
  {
    ClassResultsWindow w(m_dialogs, nullptr, slowRead);
    w.show();
    // With three files pending, the bar stays hidden.
    w.addPaths({g1, g1, g1});
    pump();
    EXPECT_FALSE(child<QProgressBar>(w, "barre_lecture_classeurs")->isVisible());
    w.addPaths({g1, g1, g1, g1, g1});
    auto* progress = child<QProgressBar>(w, "barre_lecture_classeurs");
    EXPECT_TRUE(progress->isVisible());
    // The maximum covers both batches, 3 + 5.
    EXPECT_EQ(progress->maximum(), 8);
    // The window answers while the reader waits on a file.
    auto* reference = child<QLineEdit>(w, "saisie_reference");
    reference->setText("1e-6");
    // The reference is taken at once while the reader is blocked.
    EXPECT_TRUE(w.result().reference);
    release = true;
    ASSERT_TRUE(settled(w, 8));
    EXPECT_FALSE(progress->isVisible());
    // The same workbook again is refused as a duplicate, once counted.
    EXPECT_EQ(w.result().cx.n, 1u);
    EXPECT_EQ(w.result().rows.rows[7].status, classresults::RowStatus::Duplicate);
    release = false;
    w.addPaths({g1, g1});
    // Waits until a ninth read has started, that is, until the reader is blocked inside the new
    // batch.
    const bool reading = waitUntil([&] { return reads >= 9; }, std::chrono::seconds(5), &pump);
    // `release` is set before the assertion, so the blocked read can finish whether or not the
    // wait succeeded.
    release = true;
    ASSERT_TRUE(reading);
    // Destroyed while a file is read: the reader stops, and nothing arrives afterwards.
  }
  pump();
  // Only the two paths of the last batch could add reads, so no more than 9 + 1 may have started.
  EXPECT_LE(reads, 10);
}

TEST_F(ClassResultsWindowTest, TheGraphShowsTheCountedGroupsByNameAndHoverNamesThem) {
  ClassResultsWindow w(m_dialogs);
  w.show();
  w.addPaths({writeGroup("G1.xlsx", 1), writeGroup("G2.xlsx", 2), writeGroup("G3.xlsx", 3)});
  ASSERT_TRUE(settled(w, 3));
  auto* graph = child<classresults::ClassGraph>(w, "canvas_graphique_classe");
  ASSERT_NE(graph, nullptr);
  plot::Figure& figure = graph->figure();
  const auto& rows = w.result().rows.rows;
  // The point at x = 2.0 with G2's concentration is where the second counted group is drawn, as
  // the expected text "G2" confirms.
  const QPointF at = figure.dataToPixel({2.0, rows[1].x()->concentration});
  graph->hoverCursor().pointerAt(at);
  ASSERT_TRUE(graph->hoverCursor().isShown());
  EXPECT_TRUE(graph->hoverCursor().text().startsWith("G2\nC_X = ("));
  // The y range holds every bar and the mean's band.
  const auto [low, high] = figure.yRange();
  for (const auto& row : rows) {
    // Each bar spans the concentration ± its expanded uncertainty, and the range must lie strictly
    // beyond both ends.
    EXPECT_LT(low, row.x()->concentration - *row.x()->expanded());
    EXPECT_GT(high, row.x()->concentration + *row.x()->expanded());
  }
  // A left-out group leaves the graph.
  child<QTableWidget>(w, "tableau_classe")
      ->item(1, classresults::kCountedColumn)
      ->setCheckState(Qt::Unchecked);
  ASSERT_TRUE(waitUntil([&] { return w.result().cx.n == 2u; }, std::chrono::seconds(2), &pump));
  // With G2 left out, x = 2.0 now belongs to G3, so the counted groups take consecutive positions.
  graph->hoverCursor().pointerAt(figure.dataToPixel({2.0, rows[2].x()->concentration}));
  EXPECT_TRUE(graph->hoverCursor().text().startsWith("G3\n"));
  // Saved with the spectrum's picture dialog.
  m_dialogs.calls.clear();
  m_dialogs.savePaths = {m_dir.filePath("classe")};
  graph->enregistrer_graphique_classe();
  ASSERT_FALSE(m_dialogs.calls.empty());
  // The first dialog is the picture-saving one, checked by its title and its default extension.
  EXPECT_EQ(m_dialogs.calls[0].request.title, "Enregistrer sous...");
  EXPECT_EQ(m_dialogs.calls[0].request.defaultExtension, ".png");
}

// Takes the time each key press reaches the widget it is typed into.
class KeyClock final : public QObject {
 public:
  using Clock = std::chrono::steady_clock;
  // Stamps each key press under the mutex, because the typist thread writes `sent` under the same
  // lock. Returning false lets the key still reach the entry.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      std::lock_guard lock(mutex);
      answered.push_back(Clock::now());
    }
    return false;
  }
  // The mutex guards both `answered` and the test's `sent` list.
  std::mutex mutex;
  std::vector<Clock::time_point> answered;
};

// A class of 200 groups arriving for over a second: each row added must leave the window free
// to answer. Keys are posted from another thread at a typist's pace (the GUI thread's own
// timers would wait behind a busy loop and hide the delay); at least half of them must reach
// the entry within 100 ms (a loaded machine may delay some; the quadratic redraw delayed
// nearly all).
TEST_F(ClassResultsWindowTest, AKeystrokeIsAnsweredWithinATenthOfASecondWhileRowsArrive) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // A sanitizer slows every event several times over: the delay measured would be its own.
  GTEST_SKIP() << "timed: not under a sanitizer";
#endif
  constexpr int kGroups = 200;
  // The reader opens no file. It sleeps 25 ms and builds the lesson from the path's name: "G17"
  // gives `groupLesson(17)`.
  const auto read = [](const std::string& path) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    classresults::GroupFile f;
    f.path = path;
    f.group = classresults::groupNameOf(path);
    f.lesson = groupLesson(std::stoi(f.group.substr(1)));
    return f;
  };
  ClassResultsWindow w(m_dialogs, nullptr, read);
  w.resize(1366, 768);
  w.show();
  auto* reference = child<QLineEdit>(w, "saisie_reference");
  reference->setFocus();
  KeyClock keys;
  // The filter on the entry itself makes `answered` the moment each key reaches it.
  reference->installEventFilter(&keys);
  std::vector<KeyClock::Clock::time_point> sent;
  QStringList paths;
  for (int g = 1; g <= kGroups; ++g) paths << QStringLiteral("/classe/G%1.xlsx").arg(g);
  w.addPaths(paths);
  std::atomic<bool> stop{false};
  // Every 150 ms the typist stamps `sent` first and then posts a key press; `postEvent` takes
  // ownership of the event.
  std::thread typist([&] {
    while (!stop) {
      {
        std::lock_guard lock(keys.mutex);
        sent.push_back(KeyClock::Clock::now());
      }
      QCoreApplication::postEvent(reference,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1"));
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
  });
  // Posted keys are delivered only while `settled` handles events, so every delay is measured
  // against rows still arriving.
  const bool done = settled(w, kGroups);
  stop = true;
  typist.join();
  ASSERT_TRUE(done);
  // The test waits until every key has been answered. Keys posted to one receiver are delivered in
  // order, so `sent[i]` pairs with `answered[i]`.
  ASSERT_TRUE(waitUntil(
      [&] {
        std::lock_guard lock(keys.mutex);
        return keys.answered.size() == sent.size();
      },
      std::chrono::seconds(10), &pump));
  // At least four keys are needed before the half rule means anything.
  ASSERT_GE(sent.size(), 4u);
  std::size_t late = 0;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    if (keys.answered[i] - sent[i] > std::chrono::milliseconds(100)) ++late;
  }
  // At most half may be late: with 10 keys sent, 5 late keys still pass.
  EXPECT_LE(2 * late, sent.size()) << late << " of " << sent.size() << " later than 100 ms";
}

// A file name of 230 characters must not push the results out of the window.
TEST_F(ClassResultsWindowTest, ALongGroupNameIsCutAndTheResultsStayInView) {
  const QString name = QString(230, QLatin1Char('g')) + ".xlsx";
  const QString path = writeGroup(name, 1);
  ClassResultsWindow w(m_dialogs);
  w.resize(1366, 768);
  w.show();
  w.addPaths({path});
  ASSERT_TRUE(settled(w, 1));
  auto* table = child<QTableWidget>(w, "tableau_classe");
  // The column's limit is the width of `kGroupColumnChars` letters 'M' in the table's font.
  const int widest =
      table->fontMetrics().horizontalAdvance(QLatin1Char('M')) * classresults::kGroupColumnChars;
  EXPECT_LE(table->columnWidth(classresults::kGroupColumn), widest);
  // The cut name keeps the full name in its tooltip.
  EXPECT_EQ(table->item(0, classresults::kGroupColumn)->toolTip().contains(QString(230, 'g')),
            true);
  int shown = 0;
  // The columns before the remark must together fit inside the viewport.
  for (int c = 0; c < classresults::kRemarkColumn; ++c) shown += table->columnWidth(c);
  EXPECT_LT(shown, table->viewport()->width());
}

// Names and reasons come from outside: a file named as markup is shown as its text.
TEST_F(ClassResultsWindowTest, AGroupNamedAsMarkupIsShownAsPlainText) {
  const QString name = "<img src=x width=30000 height=30000>.xlsx";
  const QString path = writeGroup(name, 1);
  ClassResultsWindow w(m_dialogs);
  // The same path twice makes the second row a duplicate, whose remark tooltip repeats the name.
  w.addPaths({path, path});
  ASSERT_TRUE(settled(w, 2));
  auto* table = child<QTableWidget>(w, "tableau_classe");
  EXPECT_EQ(table->item(0, classresults::kGroupColumn)->text(),
            "<img src=x width=30000 height=30000>");
  const QString tip = table->item(1, classresults::kRemarkColumn)->toolTip();
  // In the tooltip the name appears escaped, never as a raw tag.
  EXPECT_TRUE(tip.contains("&lt;img")) << tip.toStdString();
  EXPECT_FALSE(tip.contains("<img")) << tip.toStdString();
}

}  // namespace
}  // namespace ocrelis::test
