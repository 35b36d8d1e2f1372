#pragma once

#include <QLocale>
#include <memory>

namespace ocrelis::plot {
class Figure;
}

namespace ocrelis::report {

// The report's figures are drawn at this resolution, so that the spectrum's coloured picture
// is embedded at 300 dpi on paper; curves and texts stay vectors whatever it is.
inline constexpr double kFigureDpi = 300.0;

// The locale of every number a report draws: decimal commas, as a pupil copies them.
QLocale reportLocale();

// A figure of the given size on paper, at kFigureDpi, whose ticks write decimal commas. Never
// shown: it is painted into the report.
std::shared_ptr<plot::Figure> reportFigure(double widthMm, double heightMm);

}  // namespace ocrelis::report
