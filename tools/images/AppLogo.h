#pragma once

#include <QImage>
#include <vector>

#include "NamedImage.h"

namespace ocrelis::images {

// The Ocrelis mark: a white beam entering a cuvette and leaving it as a
// spectrum, inside a dark disc with an orange ring.
QImage appLogo(int width, int height);

// logo_cadre.png (over the title bar) and logo.png (workbook banner).
ImageList appLogoPictures();

// The window icon's sizes.
std::vector<QImage> appIconSizes();

}  // namespace ocrelis::images
