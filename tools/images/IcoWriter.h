#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace ocrelis::images {

// Writes a multi-size Windows icon. Qt's own ICO writer stores one image
// only, so the container is written here: 32-bit DIB entries for the small
// sizes (read by every Windows version) and a PNG entry for 256 x 256.
class IcoWriter {
 public:
  static bool write(const QString& path, const std::vector<QImage>& images);
};

}  // namespace ocrelis::images
