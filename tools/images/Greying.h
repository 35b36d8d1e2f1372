#pragma once

#include <QImage>

namespace ocrelis::images {

// The disabled look of a menu button: the same drawing, without colour and
// with its contrast squeezed toward a light grey, so that it still reads on
// the #817979 menu panel but plainly looks unavailable.
QImage greyed(const QImage& active);

}  // namespace ocrelis::images
