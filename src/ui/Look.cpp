/*
 * Turns nominal sizes into scaled point sizes for the Roboto and Calibri families. At startup it
 * registers the shipped Roboto files and stands Carlito in for a missing Calibri.
 */
#include "ui/Look.h"

#include <QFontDatabase>

#include "core/Layout.h"

namespace ocrelis::ui {

int Look::scaled(double nominal) const { return core::scaled(m_scale, nominal); }

QFont Look::roboto(int nominal, bool bold) const {
  QFont font(QStringLiteral("Roboto"));
  // Clamped to at least 1, since a point size of zero or less is invalid.
  font.setPointSize(std::max(1, scaled(nominal)));
  font.setBold(bold);
  return font;
}

QFont Look::calibri(int nominal, bool bold) const {
  QFont font(QStringLiteral("Calibri"));
  font.setPointSize(std::max(1, scaled(nominal)));
  font.setBold(bold);
  return font;
}

QStringList Look::registerFonts(const QString& fontsFolder) {
  QStringList missing;
  for (const char* file : {"Roboto-Regular.ttf", "Roboto-Bold.ttf"}) {
    const QString path = fontsFolder + QLatin1Char('/') + QLatin1String(file);
    if (QFontDatabase::addApplicationFont(path) < 0) missing << path;
  }
  // The substitution is added only when no installed family is called Calibri.
  if (!QFontDatabase::families().contains(QStringLiteral("Calibri"))) {
    QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
  }
  return missing;
}

}  // namespace ocrelis::ui
