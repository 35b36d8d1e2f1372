#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "export/ExportMenus.h"
#include "export/Package.h"
#include "support/AppFixture.h"
#include "support/LessonEdit.h"
#include "ui/ToolTile.h"

namespace ocrelis::test {
namespace {

using core::Absorbance;

const QString kSaveError = QStringLiteral(
    "Enregistrement impossible !\n\n  - Le fichier est peut-être déjà ouvert ?\n"
    "  - Avez-vous les droits d'accès ?");
const QString kNoPair = QStringLiteral(
    "Exportation impossible, le tableau doit contenir au moins un couple de valeurs !");

class ExportMenusTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    (void)state().setModel({450, 500, 550, 570, 600, 650});
    state().selectWavelength("550 nm");
    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
  }
  export_::ExportMenus& exports() { return m_app->exports(); }
  QMenu* menu(const char* name) { return window().findChild<QMenu*>(QString::fromLatin1(name)); }
  void choose(QMenu* m, const char* entry) {
    for (QAction* a : m->actions()) {
      if (a->text() == QString::fromUtf8(entry)) return a->trigger();
    }
    ADD_FAILURE() << "no entry " << entry;
  }
  QString clipboard() const { return QGuiApplication::clipboard()->text(); }
  void setSpectrum() {
    state().measureSpectrum({Absorbance::measured(0.312), Absorbance::zeroed(),
                             Absorbance::measured(0.874), Absorbance::measured(1.2),
                             Absorbance::measured(0.061), Absorbance::measured(0.5)});
  }
  void setPairs() {
    test::editLesson(state(), [&](core::Lesson& l) {
      l.liste_concentrations = {0.001, 0.004};
      l.liste_absorbances = {Absorbance::measured(0.25), Absorbance::measured(1.0)};
    });
  }
  QString target(const char* name = "classeur.xlsx") const { return m_dir.filePath(name); }
  std::vector<QString> kinds() const {
    std::vector<QString> k;
    for (const auto& c : dialogs.calls) k.push_back(c.kind);
    return k;
  }

  QTemporaryDir m_dir;
};

TEST_F(ExportMenusTest, ThreeMenusWithoutTearOffTheTwoExportsFirstThenOpening) {
  for (const char* name : {"menu_spectre", "menu_context_loi", "menu_context_cinetique"}) {
    QMenu* m = menu(name);
    ASSERT_NE(m, nullptr) << name;
    EXPECT_FALSE(m->isTearOffEnabled());
    ASSERT_GE(m->actions().size(), 3);
    // The law screen's menu goes on after those with the class's results, its alone; the
    // report's entry closes every menu.
    EXPECT_EQ(m->actions().back()->text(), "Imprimer le compte rendu…") << name;
    EXPECT_EQ(m->actions()[m->actions().size() - 2]->text() == "Résultats de la classe…",
              std::string(name) == "menu_context_loi")
        << name;
    EXPECT_EQ(m->actions()[0]->text(), "Vers le presse-papiers");
    EXPECT_EQ(m->actions()[1]->text(), "Vers Excel");
    EXPECT_EQ(m->actions()[2]->text(), "Ouvrir un classeur…");
  }
}

TEST_F(ExportMenusTest, TheLawMenuOpensTheClassWindowOnceWithoutTouchingTheLesson) {
  setPairs();
  QMenu* m = menu("menu_context_loi");
  ASSERT_NE(m, nullptr);
  const auto classWindows = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      n += w->objectName() == QLatin1String("fenetre_resultats_classe") && w->isVisible();
    return n;
  };
  choose(m, "Résultats de la classe…");
  choose(m, "Résultats de la classe…");
  EXPECT_EQ(classWindows(), 1);
  EXPECT_TRUE(kinds().empty());
  EXPECT_EQ(state().liste_concentrations.size(), 2u);
}

TEST_F(ExportMenusTest, ALeftPressOnTheTilePictureOpensItsMenuAtThePointer) {
  struct Case {
    const char* tile;
    const char* menu;
  };
  for (const Case c : {Case{"canvas_spectre_exporter", "menu_spectre"},
                       Case{"canvas_loi_exporter", "menu_context_loi"},
                       Case{"canvas_cinetique", "menu_context_cinetique"}}) {
    auto* tile = find<ui::ToolTile>(c.tile);
    if (!tile) continue;  // that screen is not built yet
    tile->show();
    const QPoint onPicture = tile->mapFromScene(tile->picture()->sceneBoundingRect().center());
    QTest::mousePress(tile->viewport(), Qt::LeftButton, {}, onPicture);
    QMenu* m = menu(c.menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->isVisible(); }, 1000)) << c.menu;
    EXPECT_EQ(m->pos(), tile->viewport()->mapToGlobal(onPicture)) << c.menu;
    m->hide();
    tile->hide();
  }
}

TEST_F(ExportMenusTest, SpectrumAndKineticsEntriesCopyTheirTexts) {
  setSpectrum();
  choose(menu("menu_spectre"), "Vers le presse-papiers");
  EXPECT_EQ(clipboard(),
            "lambda\tA\n450\t0,312\n500\t0\n550\t0,874\n570\t1,2\n600\t0,061\n650\t0,5\n");

  test::editLesson(state(), [&](core::Lesson& l) {
    l.liste_temps = {0, 10};
    l.liste_absorbance_cinetique = {Absorbance::zeroed(), Absorbance::measured(0.0)};
  });
  choose(menu("menu_context_cinetique"), "Vers le presse-papiers");
  EXPECT_EQ(clipboard(), "t\tA\n0\t0\n10\t0,0\n");
  test::editLesson(state(), [&](core::Lesson& l) {
    l.liste_temps.clear();
    l.liste_absorbance_cinetique.clear();
  });
  choose(menu("menu_context_cinetique"), "Vers le presse-papiers");
  EXPECT_EQ(clipboard(), "t\tA\n");
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(ExportMenusTest, CalibrationEntriesCheckTheTableAndThePairsFirst) {
  // An entry that is not a number: only the validation's own warning, nothing exported.
  bool valid = false;
  int validations = 0;
  exports().setTableValidation([&] {
    ++validations;
    return valid;
  });
  setPairs();
  choose(menu("menu_context_loi"), "Vers le presse-papiers");
  choose(menu("menu_context_loi"), "Vers Excel");
  EXPECT_EQ(validations, 2);
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_EQ(clipboard(), "avant");

  // No complete pair: the warning, no file dialog, the clipboard kept.
  valid = true;
  test::editLesson(state(), [&](core::Lesson& l) {
    l.liste_concentrations.clear();
    l.liste_absorbances.clear();
  });
  choose(menu("menu_context_loi"), "Vers le presse-papiers");
  choose(menu("menu_context_loi"), "Vers Excel");
  ASSERT_EQ(dialogs.calls.size(), 2u);
  for (const auto& call : dialogs.calls) {
    EXPECT_EQ(call.kind, "warning");
    EXPECT_EQ(call.title, "Attention !");
    EXPECT_EQ(call.text, kNoPair);
  }
  EXPECT_EQ(clipboard(), "avant");

  setPairs();
  choose(menu("menu_context_loi"), "Vers le presse-papiers");
  EXPECT_EQ(clipboard(), "c\tA\n0,001\t0,25\n0,004\t1,0\n");
}

TEST_F(ExportMenusTest, VersExcelAsksForTheFileAndWritesEverySheet) {
  setSpectrum();
  setPairs();
  dialogs.savePaths = {target()};
  choose(menu("menu_spectre"), "Vers Excel");
  ASSERT_EQ(kinds(), std::vector<QString>{"saveFile"});
  const auto& request = dialogs.calls[0].request;
  EXPECT_EQ(request.title, "Sélectionner un fichier");
  // The documents until a workbook is saved or opened, then that folder.
  EXPECT_EQ(QDir(request.initialFolder),
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
  ASSERT_EQ(request.types.size(), 2u);
  EXPECT_EQ(request.types[0].name, "Excel");
  EXPECT_EQ(request.types[0].extension, ".xlsx");
  EXPECT_EQ(request.types[1].name, "Tous les fichiers");
  EXPECT_EQ(ui::nameFilter(request.types[0]), "Excel (*.xlsx)");
  EXPECT_EQ(ui::nameFilter(request.types[1]), "Tous les fichiers (*.*)");
  EXPECT_EQ(request.defaultExtension, ".xlsx");
  const Package p(target().toStdString());
  // The visible sheets, then the hidden one that lets the workbook open again.
  EXPECT_EQ(p.all("xl/workbook.xml", "<sheet name=\"([^\"]*)\""),
            (std::vector<std::string>{"Spectre d'absorbance", "Loi_de_Beer_Lambert", "Ocrelis"}));
  EXPECT_EQ(
      p.all("xl/workbook.xml", "<sheet name=\"([^\"]*)\" sheetId=\"[0-9]+\" state=\"hidden\""),
      std::vector<std::string>{"Ocrelis"});
  // The titles carry the wavelength selected at the moment of the export.
  EXPECT_NE(p["xl/charts/chart2.xml"].find("Absorbance à 550 nm"), std::string::npos);

  dialogs.savePaths = {target("deuxieme.xlsx")};
  choose(menu("menu_spectre"), "Vers Excel");
  ASSERT_EQ(dialogs.calls.size(), 2u);
  EXPECT_EQ(QDir(dialogs.calls[1].request.initialFolder), QDir(m_dir.path()));
}

TEST_F(ExportMenusTest, AnExistingWorkbookIsReplacedOnlyAfterYes) {
  setSpectrum();
  {
    QFile other(target());
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("un autre groupe");
  }
  const auto bytes = [this] {
    QFile f(target());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  // "Non": the file keeps its bytes and the dialog comes back, here cancelled.
  dialogs.savePaths = {target()};
  dialogs.answers = {false};
  choose(menu("menu_spectre"), "Vers Excel");
  ASSERT_EQ(kinds(), (std::vector<QString>{"saveFile", "question", "saveFile"}));
  EXPECT_EQ(dialogs.calls[1].text, ui::replaceQuestion(target()));
  EXPECT_EQ(dialogs.calls[2].request.initialName, "classeur.xlsx");
  EXPECT_EQ(bytes(), "un autre groupe");
  // "Oui": replaced.
  dialogs.calls.clear();
  dialogs.savePaths = {target()};
  dialogs.answers = {true};
  choose(menu("menu_spectre"), "Vers Excel");
  EXPECT_EQ(kinds(), (std::vector<QString>{"saveFile", "question"}));
  EXPECT_TRUE(bytes().startsWith("PK"));
}

TEST_F(ExportMenusTest, CancellingWritesNothingAndShowsNothing) {
  setSpectrum();
  choose(menu("menu_spectre"), "Vers Excel");
  EXPECT_EQ(kinds(), std::vector<QString>{"saveFile"});
  EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_F(ExportMenusTest, AFailedWriteShowsTheErrorWithoutTitleAndKeepsTheData) {
  setSpectrum();
  const auto before = state().liste_absorbances_spectre;
  dialogs.savePaths = {m_dir.filePath("absent/classeur.xlsx")};
  choose(menu("menu_context_cinetique"), "Vers Excel");
  ASSERT_EQ(kinds(), (std::vector<QString>{"saveFile", "error"}));
  EXPECT_EQ(dialogs.calls[1].title, "");
  EXPECT_EQ(dialogs.calls[1].text, kSaveError);
  EXPECT_EQ(state().liste_absorbances_spectre, before);
}

TEST_F(ExportMenusTest, RescueWritesANewFileOnlyWhenSomethingWasMeasured) {
  exports().setRescueFolder(m_dir.filePath("Ocrelis"));
  exports().enregistrer_secours();
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_FALSE(QDir(m_dir.filePath("Ocrelis")).exists() &&
               !QDir(m_dir.filePath("Ocrelis")).isEmpty());

  // An X reading alone is kept too.
  test::editLesson(state(), [&](core::Lesson& l) {
    l.liste_valeur_abs_cuveX = {Absorbance::measured(0.3)};
    l.liste_valeur_concentration_cuveX = {0.002};
  });
  exports().enregistrer_secours();
  exports().enregistrer_secours();  // a second rescue never replaces the first
  const QStringList files = QDir(m_dir.filePath("Ocrelis")).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 2);
  for (const QString& f : files) {
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^Ocrelis-secours-\\d{4}-\\d\\d-\\d\\d-\\d{6}(-2)?\\.xlsx$"))
                    .match(f)
                    .hasMatch())
        << f.toStdString();
  }
  ASSERT_EQ(kinds(), (std::vector<QString>{"information", "information"}));
  EXPECT_TRUE(dialogs.calls[0].text.startsWith("Vos mesures ont été enregistrées dans :\n"));
  const QString path = dialogs.calls[0].text.section('\n', 1);
  const Package p(QDir::fromNativeSeparators(path).toStdString());
  EXPECT_EQ(p.cell(1, "K6"), "X");
  EXPECT_EQ(p.cell(1, "K8"), "0.3");
}

TEST_F(ExportMenusTest, AFailedRescueIsShownByADialogNamingTheFolder) {
  // A file where the folder should be.
  QFile blocker(m_dir.filePath("Ocrelis"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  exports().setRescueFolder(m_dir.filePath("Ocrelis"));
  setSpectrum();
  exports().enregistrer_secours();
  ASSERT_EQ(kinds(), std::vector<QString>{"error"});
  EXPECT_TRUE(dialogs.calls[0].text.startsWith("Vos mesures n'ont pas pu être enregistrées"));
}

}  // namespace
}  // namespace ocrelis::test
