/*
 * Maps role names to picture files in an images folder. load reads every table entry into a pixmap
 * in table order and stops at the first file that fails, reporting its full path; it also checks
 * that the files read later are readable, without keeping them. get then returns a loaded pixmap
 * by role for the rest of the run.
 */
#include "ui/Pictures.h"

#include <QFileInfo>
#include <QIcon>
#include <QImageReader>

namespace ocrelis::ui {

const QList<QPair<QString, QString>>& Pictures::table() {
  // Built on the first call and shared by every later call and every Pictures object.
  static const QList<QPair<QString, QString>> kTable = [] {
    QList<QPair<QString, QString>> t = {
        {"image_cuve", "cuve.png"},
        {"image_blanc", "blanc.png"},
        {"mesure_blanc", "mesure_blanc.png"},
        {"mesure_cuve", "mesure_cuve.png"},
        {"logo_info", "logo_info.png"},
        {"image_intro", "intro.png"},
        {"image_cercle_chromatique", "cercle_chromatique.png"},
        {"popup_logo_info", "logo_valider.png"},
        {"logo_app", "logo_cadre.png"},
        {"logo_exporter", "logo_exporter.png"},
        {"logo_enregistrer", "logo_enregistrer.png"},
        {"logo_chromatique", "logo_chromatique.png"},
        {"icone_init", "logo_init.png"},
        {"icone_connexion", "logo_usb.png"},
        {"icone_zero", "logo_zero_active.png"},
        {"icone_zero_desactive", "logo_zero_desactive.png"},
        {"icone_spectre_active", "logo_spectre_active.png"},
        {"icone_spectre_desactive", "logo_spectre_desactive.png"},
        {"icone_onde_active", "logo_onde_active.png"},
        {"icone_onde_desactive", "logo_onde_desactive.png"},
        {"icone_abs_active", "logo_abs_active.png"},
        {"icone_abs_desactive", "logo_abs_desactive.png"},
        {"icone_loi_graphique_active", "logo_loi_graphique_active.png"},
        {"icone_loi_graphique_desactive", "logo_loi_graphique_desactive.png"},
        {"icone_loi_active", "logo_loi_active.png"},
        {"icone_loi_desactive", "logo_loi_desactive.png"},
        {"icone_cinetique_active", "logo_cinetique_active.png"},
        {"icone_cinetique_desactive", "logo_cinetique_desactive.png"},
        {"icone_modelisation_active", "logo_modelisation_active.png"},
        {"icone_modelisation_desactive", "logo_modelisation_desactive.png"},
        {"icone_effacer_active", "logo_effacer_active.png"},
        {"icone_effacer_desactive", "logo_effacer_desactive.png"},
        {"icone_retour", "logo_retour.png"},
        {"icone_retour_desactive", "logo_retour_desactive.png"},
        {"icone_acquisition_active", "logo_acquisition_active.png"},
        {"icone_acquisition_desactive", "logo_acquisition_desactive.png"},
        {"icone_stop_active", "logo_stop_active.png"},
        {"icone_stop_desactive", "logo_stop_desactive.png"},
        {"icone_btn_cuveX", "cuveX.png"},
    };
    // Adds roles cuve1 to cuve7; for example, cuve3 maps to cuve3.png.
    for (int i = 1; i <= 7; ++i) {
      t.append(qMakePair(QStringLiteral("cuve%1").arg(i), QStringLiteral("cuve%1.png").arg(i)));
    }
    t.append(qMakePair(QStringLiteral("spectre_deco"), QStringLiteral("deco.png")));
    return t;
  }();
  return kTable;
}

QStringList Pictures::laterFiles() {
  return {"logo.ico", "logo.png", "spectre_fond.png", "spectre_fond2.png"};
}

bool Pictures::load(const QString& imagesFolder, QString* missing) {
  m_folder = imagesFolder;
  // Cleared first, so after a failed load only the pictures before the failing file remain.
  m_pixmaps.clear();
  for (const auto& [role, file] : table()) {
    QPixmap pixmap;
    if (!pixmap.load(path(file))) {
      // missing may be null when the caller does not need the path.
      if (missing) *missing = path(file);
      return false;
    }
    m_pixmaps.insert(role, pixmap);
  }
  // The icon and the pictures read later must exist too, so that a broken install stops
  // here rather than in the middle of a lesson.
  for (const QString& file : laterFiles()) {
    // Only the file's readability and format are checked here; nothing read is kept.
    QImageReader reader(path(file));
    if (!reader.canRead()) {
      if (missing) *missing = path(file);
      return false;
    }
  }
  return true;
}

const QPixmap& Pictures::get(const QString& role) const {
  // A static empty pixmap, so the reference returned for an unknown role stays valid.
  static const QPixmap kNone;
  const auto it = m_pixmaps.constFind(role);
  // Stops debug builds on an unknown role; release builds fall through to the empty pixmap.
  Q_ASSERT_X(it != m_pixmaps.constEnd(), "Pictures::get", qPrintable(role));
  return it != m_pixmaps.constEnd() ? *it : kNone;
}

}  // namespace ocrelis::ui
