#pragma once

#include "NamedImage.h"

namespace ocrelis::images {

// The buttons of the law and kinetics menus (graph, model, clear, return,
// start, stop), 80 x 80, each with its greyed twin.
ImageList lawAndKineticsIcons();

}  // namespace ocrelis::images
