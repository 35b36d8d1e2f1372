#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace ocrelis::ui {

// The pictures of the `images` folder, loaded once at start-up in a fixed order and kept for
// the whole run. Pictures are found by their role name ("image_cuve", "icone_zero", "cuve3").
class Pictures {
 public:
  // Loads every picture and checks the window icon; false with the first file that cannot
  // be read.
  bool load(const QString& imagesFolder, QString* missing);

  const QPixmap& get(const QString& role) const;
  QString folder() const { return m_folder; }
  QString path(const QString& file) const { return m_folder + QLatin1Char('/') + file; }

  // Role name and file of every picture, in loading order.
  static const QList<QPair<QString, QString>>& table();
  // Files read later than start-up but required for it to succeed.
  static QStringList laterFiles();

 private:
  QString m_folder;
  QHash<QString, QPixmap> m_pixmaps;
};

}  // namespace ocrelis::ui
