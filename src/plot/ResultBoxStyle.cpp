#include "plot/ResultBoxStyle.h"

#include <QStringList>

#include "plot/Figure.h"
#include "plot/PlotCanvas.h"

namespace ocrelis::plot {

namespace {

// A line longer than this breaks after its last " : ".
constexpr qsizetype kLongLine = 50;
// What is still longer breaks into lines of about equal length, at blanks.
constexpr qsizetype kWrapWidth = 60;

void wrapInto(QStringList& out, QString text) {
  while (text.size() > kWrapWidth) {
    const qsizetype pieces = (text.size() + kWrapWidth - 1) / kWrapWidth;
    const qsizetype target = text.size() / pieces;
    const qsizetype before = text.lastIndexOf(QLatin1Char(' '), target);
    const qsizetype after = text.indexOf(QLatin1Char(' '), target);
    qsizetype blank = before;
    if (after > 0 && (before <= 0 || after - target < target - before)) blank = after;
    if (blank <= 0) break;
    out.push_back(text.left(blank));
    text.remove(0, blank + 1);
  }
  out.push_back(text);
}

}  // namespace

void addResultBox(Figure& figure, const QString& text, QPointF figureFraction) {
  figure.addTextBox(text, figureFraction, resultBoxStyle());
  PlotCanvas& canvas = figure.canvas();
  canvas.item(canvas.itemCount() - 1)->setLayer(QStringLiteral("legend"));
}

QString resultBoxText(const std::vector<std::string>& lines) {
  QStringList out;
  for (const std::string& line : lines) {
    const QString text = QString::fromStdString(line);
    const qsizetype colon = text.lastIndexOf(QStringLiteral(" : "));
    if (text.size() > kLongLine && colon > 0) {
      out.push_back(text.left(colon + 2));
      wrapInto(out, text.mid(colon + 3));
    } else {
      wrapInto(out, text);
    }
  }
  return out.join(QLatin1Char('\n'));
}

}  // namespace ocrelis::plot
