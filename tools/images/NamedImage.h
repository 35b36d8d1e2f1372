#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace ocrelis::images {

// One picture and the file name it is written under in images/.
struct NamedImage {
  QString fileName;
  QImage image;
};

using ImageList = std::vector<NamedImage>;

}  // namespace ocrelis::images
