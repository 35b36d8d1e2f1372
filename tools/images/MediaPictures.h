#pragma once

#include "NamedImage.h"

namespace ocrelis::images {

// The 536 x 401 pictures of the media panel: intro, cuve, blanc,
// mesure_blanc, mesure_cuve. The application writes its prompt box over the
// top band and its measured value right of centre, so the subjects stand
// left of centre and below the prompt box.
ImageList mediaPictures();

}  // namespace ocrelis::images
