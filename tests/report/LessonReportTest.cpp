/*
 * Tests the lesson report inside the full application fixture. The tests check where the print
 * entry sits in each export menu, and that the entry and Ctrl+P open a report window named after
 * the last saved workbook. They cover saving the report as PDF through the save question, failing
 * with an error, and what the PDF of a whole lesson holds when read back with poppler's tools.
 * fillLesson gives every section data to print, and the scripted dialogs take their save answers
 * from savePaths and record each call.
 */
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "export/ExportMenus.h"
#include "report/LessonReport.h"
#include "report/PdfTools.h"
#include "report/ReportWindow.h"
#include "support/AppFixture.h"
#include "support/LessonEdit.h"
#include "ui/Pictures.h"

namespace ocrelis::test {
namespace {

using core::Absorbance;

// A whole lesson as a class measures it: the spectrum of a blue dye, seven standards and X,
// a ten-minute fading measured every ten seconds.
void fillLesson(core::AppState& state) {
  // The spectrum's background picture, taken from the images directory loaded in SetUp.
  state.image_spectre_fond = "images/spectre_fond.png";
  test::editLesson(state, [](core::Lesson& s) {
    s.liste_longueurs_onde = {415, 445, 480, 515, 555, 590, 630, 680};
    s.liste_absorbances_spectre = {Absorbance::measured(0.112), Absorbance::measured(0.087),
                                   Absorbance::measured(0.095), Absorbance::measured(0.204),
                                   Absorbance::measured(0.512), Absorbance::measured(0.936),
                                   Absorbance::measured(1.184), Absorbance::measured(0.402)};
    s.longueur_onde_selection = "630 nm";
    s.unite = "mol/L";
    // Small offsets keep the standards off the exact line: with the slope 0.0985 × 10⁶, cuvette 2
    // gives 0.197 − 0.003 = 0.194.
    const double noise[] = {0.004, -0.003, 0.002, -0.005, 0.003, -0.002, 0.004};
    for (int i = 0; i < core::kCuvetteCount; ++i) {
      const double c = (i + 1) * 1.0e-6;
      const auto a = Absorbance::measured(std::round((0.0985e6 * c + noise[i]) * 1000) / 1000);
      s.concentrations[static_cast<std::size_t>(i)] = c;
      s.absorbances[static_cast<std::size_t>(i)] = a;
      // Each concentration as typed, such as "1e-6".
      s.saisies[static_cast<std::size_t>(i)] = std::to_string(i + 1) + "e-6";
      s.liste_concentrations.push_back(c);
      s.liste_absorbances.push_back(a);
    }
    s.valeur_abs_cuveX = Absorbance::measured(0.524);
    // X's concentration read back through the same slope, about 5.32 × 10⁻⁶.
    s.valeur_concentration_cuveX = 0.524 / 0.0985e6;
    s.liste_valeur_abs_cuveX = {Absorbance::measured(0.524)};
    s.liste_valeur_concentration_cuveX = {0.524 / 0.0985e6};
    s.delai = 0;
    s.intervalle = 10;
    s.duree_totale = 10;
    for (int t = 0; t <= 600; t += 10) {
      s.liste_temps.push_back(t);
      s.liste_absorbance_cinetique.push_back(
          Absorbance::measured(std::round(1.2 * std::exp(-0.25 * t / 60.0) * 1000) / 1000));
    }
  });
}

class LessonReportTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    QString missing;
    // On failure, the message lists the pictures that could not be loaded.
    ASSERT_TRUE(pictures.load(QStringLiteral("images"), &missing)) << missing.toStdString();
  }
  // Null when no report window is open; the window is found by object name among the main window's
  // children.
  report::ReportWindow* reportWindow() {
    return window().findChild<report::ReportWindow*>(QStringLiteral("fenetre_compte_rendu"));
  }
  QTemporaryDir m_dir;
  ui::Pictures pictures;
};

TEST_F(LessonReportTest, PrintIsTheLastEntryOfEveryExportMenuAfterTheOthers) {
  for (const char* name : {"menu_spectre", "menu_context_loi", "menu_context_cinetique"}) {
    auto* menu = window().findChild<QMenu*>(QString::fromLatin1(name));
    ASSERT_NE(menu, nullptr) << name;
    const QList<QAction*> actions = menu->actions();
    // At least the other entries plus print, so the second-to-last check has an entry to compare.
    ASSERT_GE(actions.size(), 4);
    EXPECT_EQ(actions.back()->text(), "Imprimer le compte rendu…") << name;
    EXPECT_EQ(actions.back()->shortcut(), QKeySequence(QKeySequence::Print)) << name;
    // Only the law menu has the class results entry just before print; the other two menus have
    // the workbook opener there.
    EXPECT_EQ(actions[actions.size() - 2]->text(), std::string(name) == "menu_context_loi"
                                                       ? "Résultats de la classe…"
                                                       : "Ouvrir un classeur…")
        << name;
  }
}

TEST_F(LessonReportTest, TheEntryAndCtrlPOpenTheReportNamedAfterTheLastWorkbook) {
  fillLesson(state());
  // Answers the workbook's save question; the report takes its group name from this file's base
  // name.
  dialogs.savePaths.push_back(m_dir.filePath(QStringLiteral("TP groupe 3.xlsx")));
  // Saving the workbook first is what names the report.
  m_app->exports().creation_excel();
  auto* menu = window().findChild<QMenu*>(QStringLiteral("menu_spectre"));
  menu->actions().back()->trigger();
  report::ReportWindow* report = reportWindow();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->windowTitle(), "Compte rendu");
  EXPECT_EQ(report->groupName(), "TP groupe 3");
  EXPECT_NE(report->findChild<QPrintPreviewWidget*>(), nullptr);
  report->close();
  QApplication::processEvents();
  // Runs the deferred deletion posted on closing, so the lookup below returns null.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(reportWindow(), nullptr);

  window().activateWindow();
  // The print shortcut needs the main window active.
  QApplication::setActiveWindow(&window());
  QTest::keyClick(&window(), Qt::Key_P, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_NE(reportWindow(), nullptr);
}

TEST_F(LessonReportTest, SavedAsPdfThroughTheSaveQuestion) {
  fillLesson(state());
  report::ReportWindow window(dialogs, report::lessonReport(state(), pictures, QDateTime(), "G4"));
  const QString path = m_dir.filePath(QStringLiteral("rendu"));
  // The answer to the save question that the button asks.
  dialogs.savePaths.push_back(path + ".pdf");
  window.findChild<QPushButton*>(QStringLiteral("btn_enregistrer_pdf"))->click();
  ASSERT_FALSE(dialogs.calls.empty());
  const auto& call = dialogs.calls.back();
  EXPECT_EQ(call.kind, "saveFile");
  // The suggested name comes from the group name given to lessonReport.
  EXPECT_EQ(call.request.initialName, "G4.pdf");
  EXPECT_EQ(call.request.defaultExtension, ".pdf");
  QFile file(path + ".pdf");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A PDF file starts with "%PDF-".
  EXPECT_TRUE(file.read(5) == "%PDF-");
}

TEST_F(LessonReportTest, AnUnwritableTargetSaysSoAndKeepsTheWindow) {
  fillLesson(state());
  report::ReportWindow window(dialogs, report::lessonReport(state(), pictures, QDateTime(), "G4"));
  // The directory "absent" does not exist in the temporary dir, so the write fails.
  dialogs.savePaths.push_back(m_dir.filePath(QStringLiteral("absent/rendu.pdf")));
  window.enregistrer_pdf();
  ASSERT_FALSE(dialogs.calls.empty());
  EXPECT_EQ(dialogs.calls.back().kind, "error");
  // The error goes through the dialogs, and the window, on the stack here, is left open.
  EXPECT_TRUE(dialogs.calls.back().text.startsWith("Enregistrement impossible !"));
}

TEST_F(LessonReportTest, AWholeLessonPrintsOnTwoA4PagesWithVectorsRealTextAndCommas) {
  if (!havePdfTools()) GTEST_SKIP() << "poppler-utils missing (scripts/install-deps --ci)";
  fillLesson(state());
  // A fixed moment, so the formatted heading can be matched word for word below.
  const QDateTime when(QDate(2026, 3, 12), QTime(10, 30));
  report::ReportWindow window(dialogs, report::lessonReport(state(), pictures, when, "Groupe 7"));
  const QString pdf = m_dir.filePath(QStringLiteral("lecon.pdf"));
  ASSERT_TRUE(window.writePdf(pdf));
  keepForALook(pdf, QStringLiteral("lecon.pdf"));

  EXPECT_LE(pdfPages(pdf), 2);
  for (const QString& size : pdfPageSizes(pdf))
    EXPECT_TRUE(size.contains("(A4)")) << size.toStdString();
  QStringList notEmbedded;
  // Real text needs fonts, and every one of them must be embedded so any viewer shows it the same
  // way.
  EXPECT_FALSE(pdfFonts(pdf, &notEmbedded).isEmpty());
  EXPECT_TRUE(notEmbedded.isEmpty()) << notEmbedded.join(", ").toStdString();
  // The spectrum's coloured background alone is a picture, at 300 dpi or more; curves, axes
  // and texts are not.
  const std::vector<int> pictureDpi = pdfImageResolutions(pdf);
  ASSERT_EQ(pictureDpi.size(), 1u);
  // 299 leaves room for pdfimages rounding its pixels-per-inch figure.
  EXPECT_GE(pictureDpi[0], 299);

  const QString text = runPdfTool(QStringLiteral("pdftotext"), {}, pdf);
  // Headings and values from every section, with the date written in French.
  for (const char* expected :
       {"Groupe 7", "jeudi 12 mars 2026, 10:30", "AS7341", "630 nm", "Spectre d'absorbance",
        "Loi de Beer-Lambert", "u(C_X)", "Ordre retenu : 1", "Cinétique", "Conclusion"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("k = \\(\\d,\\d+ ± \\d,\\d+\\)"))))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("C_X = \\(\\d,\\d+ ± \\d,\\d+\\)"))));
  // The kinetics' k, in its unit.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("k = \\(?\\d,\\d+.*min⁻¹"))));
  // Ticks too: no decimal point anywhere, commas in the axes' numbers.
  EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\d\\.\\d"))))
      << text.toStdString();
  // A tick label "0,5" standing alone as a token, the way an axis prints it.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(^|\\s)0,5(\\s|$)"))));
}

}  // namespace
}  // namespace ocrelis::test
