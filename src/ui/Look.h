#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

namespace ocrelis::ui {

// The shared colours of the main window.
namespace colours {
inline const QColor couleur_bk{0x81, 0x79, 0x79};       // #817979
inline const QColor border{0xD9, 0xD9, 0xD9};           // #D9D9D9
inline const QColor titre{0xFF, 0xAE, 0x00};            // #FFAE00
inline const QColor promptFill{0xF0, 0xF0, 0xF0};       // #F0F0F0
inline const QColor bleu{0x00, 0x70, 0xC0};             // #0070c0
inline const QColor captionDisabled{0x52, 0x52, 0x52};  // #525252
}  // namespace colours

// Fonts asked for by family, nominal size and weight; the point size given to the toolkit is
// scaled(nominal), so the window keeps its pixel layout on screens of any pixels per inch.
class Look {
 public:
  explicit Look(double scale) : m_scale(scale) {}

  double scale() const { return m_scale; }
  int scaled(double nominal) const;
  QFont roboto(int nominal, bool bold) const;
  QFont calibri(int nominal, bool bold) const;

  // Registers the shipped Roboto files and stands Carlito in for a missing Calibri. Returns
  // the shipped files that cannot be read: their family then falls back to the toolkit's
  // substitute.
  static QStringList registerFonts(const QString& fontsFolder);

 private:
  double m_scale;
};

}  // namespace ocrelis::ui
