/*
 * Gives every report number a French locale, with decimal commas, and makes figures sized in
 * millimetres, turned into inches, at kFigureDpi.
 */
#include "report/ReportFigures.h"

#include "plot/Figure.h"

namespace ocrelis::report {

QLocale reportLocale() { return QLocale(QLocale::French, QLocale::France); }

std::shared_ptr<plot::Figure> reportFigure(double widthMm, double heightMm) {
  auto figure = std::make_shared<plot::Figure>(widthMm / 25.4, heightMm / 25.4, kFigureDpi);
  figure->setNumberLocale(reportLocale());
  return figure;
}

}  // namespace ocrelis::report
