#pragma once

#include "NamedImage.h"

namespace ocrelis::images {

// The colour wheel (cercle_chromatique.png), its tool-tile miniature
// (logo_chromatique.png) and the spectrum backgrounds of the two instrument
// models (spectre_fond.png, spectre_fond2.png).
ImageList colourPictures();

}  // namespace ocrelis::images
