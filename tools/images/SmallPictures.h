#pragma once

#include "NamedImage.h"

namespace ocrelis::images {

// Badges and tool pictures: info, validation, export, save, initialisation,
// USB, the seven numbered cuvettes, cuvette X and the status-bar band.
ImageList smallPictures();

}  // namespace ocrelis::images
