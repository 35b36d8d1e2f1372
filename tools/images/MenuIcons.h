#pragma once

#include "NamedImage.h"

namespace ocrelis::images {

// The six main-menu buttons, 80 x 80, each with its greyed twin.
ImageList mainMenuIcons();

}  // namespace ocrelis::images
