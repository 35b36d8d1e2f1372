#pragma once

#include <QString>

namespace ocrelis::plot {

class Figure;

// Writes what the figure shows to a picture file chosen by the file's extension: PNG and
// JPEG (and any other raster format the image writer knows) at exactly the figure's pixel
// size and dpi; SVG at the figure's size with a resolution of 96. The file is written
// whole or not at all (an existing file survives a failure). Returns false with a reason
// in *error on an unknown extension or a file that cannot be written.
bool writeFigure(Figure& figure, const QString& path, QString* error = nullptr);

}  // namespace ocrelis::plot
