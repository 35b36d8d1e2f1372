/*
 * Tests the class report built from a ClassResultsWindow of twelve groups. The window's print
 * entry and Ctrl+P open a report window, and the PDF it writes holds all groups, the class result
 * and z on a single A4 page with decimal commas. The groups come from groupFile, which is passed
 * to the window as its file reader, so nothing is read from disk. SetUp waits until all twelve
 * groups are loaded and then types the reference value.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "classresults/ClassResultsWindow.h"
#include "report/ClassReport.h"
#include "report/PdfTools.h"
#include "report/ReportWindow.h"
#include "support/ScriptedDialogs.h"
#include "support/WaitUntil.h"

namespace ocrelis::test {
namespace {

using classresults::ClassResultsWindow;
using classresults::GroupFile;
using core::Absorbance;

// Group g's file as the reader gives it: six standards near A = 10⁵·C, one X; group 12 has
// measured no X, so it is listed and not counted.
GroupFile groupFile(const std::string& path) {
  // The group number follows the last space: "/classe/Groupe 7" gives 7.
  const int g = std::stoi(path.substr(path.find_last_of(' ') + 1));
  GroupFile file;
  file.path = path;
  file.group = classresults::groupNameOf(path);
  session::Lesson l;
  l.liste_longueurs_onde = {415, 445, 480, 515, 555, 590, 630, 680};
  l.longueur_onde_selection = "630 nm";
  // g % 3 is 0, 1 or 2, so the slope is 0.99, 1.00 or 1.01 × 10⁵ and the groups differ slightly; g
  // = 7 gives k = 10⁵.
  const double k = 1e5 * (1.0 + 0.01 * (g % 3 - 1));
  for (int i = 1; i <= 6; ++i) {
    const double c = 1e-6 * i;
    l.concentrations[static_cast<std::size_t>(i - 1)] = c;
    const auto a =
        Absorbance::measured(std::round(k * c * 1000.0 + (i % 2 ? g % 4 : -(g % 3))) / 1000.0);
    l.absorbances[static_cast<std::size_t>(i - 1)] = a;
    l.liste_concentrations.push_back(c);
    l.liste_absorbances.push_back(a);
  }
  if (g != 12) {
    l.valeur_abs_cuveX = Absorbance::measured(0.530 + 0.002 * g);
    l.liste_valeur_abs_cuveX = {l.valeur_abs_cuveX};
    // X's concentration lies exactly on the group's own line.
    l.valeur_concentration_cuveX = l.valeur_abs_cuveX.value() / k;
    l.liste_valeur_concentration_cuveX = {l.valeur_concentration_cuveX};
  }
  file.lesson = l;
  return file;
}

class ClassReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    QStringList paths;
    for (int g = 1; g <= 12; ++g) paths << QStringLiteral("/classe/Groupe %1").arg(g);
    m_window.addPaths(paths);
    // The window loads its files through the event loop. Events are pumped 5 ms at a time, for up
    // to ten seconds, until all twelve files are in and none are pending.
    ASSERT_TRUE(waitUntil([&] { return m_window.files().size() == 12 && m_window.waiting() == 0; },
                          std::chrono::seconds(10),
                          [] { QApplication::processEvents(QEventLoop::AllEvents, 5); }));
    // The reference is typed with a point; the report must print it as "5,4e-6".
    m_window.findChild<QLineEdit*>(QStringLiteral("saisie_reference"))->setText("5.4e-6");
  }
  QTemporaryDir m_dir;
  ScriptedDialogs m_dialogs;
  // Declared after m_dialogs, which it is given, so the members are built in the order it needs.
  ClassResultsWindow m_window{m_dialogs, nullptr, groupFile};
};

TEST_F(ClassReportTest, PrintEntryAndCtrlPOfTheClassWindowOpenItsReport) {
  auto* menu = m_window.findChild<QMenu*>(QStringLiteral("menu_classe"));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions().back()->text(), "Imprimer le compte rendu…");
  m_window.show();
  // The window must be active for the Ctrl+P shortcut to reach it.
  QApplication::setActiveWindow(&m_window);
  QTest::keyClick(&m_window, Qt::Key_P, Qt::ControlModifier);
  QApplication::processEvents();
  auto* report = m_window.findChild<report::ReportWindow*>(QStringLiteral("fenetre_compte_rendu"));
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->document().parts.size(), 2u);
  report->close();
}

TEST_F(ClassReportTest, TwelveGroupsPrintOnOneA4PageWithTheClassResultAndZ) {
  if (!havePdfTools()) GTEST_SKIP() << "poppler-utils missing (scripts/install-deps --ci)";
  report::ReportWindow window(m_dialogs,
                              report::classReport(m_window, QDateTime::currentDateTime()));
  const QString pdf = m_dir.filePath(QStringLiteral("classe.pdf"));
  ASSERT_TRUE(window.writePdf(pdf));
  keepForALook(pdf, QStringLiteral("classe.pdf"));
  EXPECT_EQ(pdfPages(pdf), 1);
  // pdfinfo adds "(A4)" to a page size it recognises as A4.
  EXPECT_TRUE(pdfPageSizes(pdf).value(0).contains("(A4)"));
  const QString text = runPdfTool(QStringLiteral("pdftotext"), {}, pdf);
  for (int g = 1; g <= 12; ++g) EXPECT_TRUE(text.contains(QStringLiteral("Groupe %1").arg(g))) << g;
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("C_X = \\(\\d,\\d+ ± \\d,\\d+\\)"))))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("z = \\d,\\d+"))));
  EXPECT_TRUE(text.contains(QStringLiteral("5,4e-6")));
  // No digit, point, digit anywhere: every number printed, the reference included, uses a decimal
  // comma.
  EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\d\\.\\d"))))
      << text.toStdString();
}

}  // namespace
}  // namespace ocrelis::test
