// Timings of the spectrum graph: a whole redraw, a hover move and a PNG save.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "measure/SpectrumGraph.h"
#include "measure/core/SpectrumMath.h"
#include "plot/Figure.h"
#include "plot/FigureExport.h"
#include "plot/HoverCursor.h"
#include "plot/PlotCanvas.h"

namespace {

using namespace ocrelis;

const std::vector<int> kWavelengths{415, 445, 480, 515, 555, 590, 630, 680};
const std::vector<double> kReply{523, 610, 350, 200, 900, 1400, 80, 0, 17};

QImage background() {
  QImage picture(QStringLiteral("images/spectre_fond.png"));
  if (!picture.isNull()) return picture;
  // Run from elsewhere than the repository: a rainbow of the same size stands in.
  picture = QImage(1060, 64, QImage::Format_RGB32);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, 1060, 0);
  gradient.setColorAt(0, Qt::blue);
  gradient.setColorAt(0.5, Qt::green);
  gradient.setColorAt(1, Qt::red);
  painter.fillRect(picture.rect(), gradient);
  return picture;
}

struct Graph {
  Graph() : figure(4.2, 3.9, 100), cursor(new plot::HoverCursor(figure)) {
    figure.show();
    QApplication::processEvents();
    redraw();
  }
  void redraw() {
    const auto absorbances = measure::spectrumAbsorbances(kReply, kWavelengths.size());
    if (!measure::drawSpectrum(figure, *cursor, measure::kEmbeddedSpectrumStyle, kWavelengths,
                               absorbances, picture))
      throw std::runtime_error("spectrum not drawn");
  }
  QImage picture = background();
  plot::Figure figure;
  plot::HoverCursor* cursor;
};

void BM_SpectrumRedraw(benchmark::State& state) {
  Graph graph;
  for (auto _ : state) graph.redraw();
}
BENCHMARK(BM_SpectrumRedraw)->Unit(benchmark::kMillisecond);

void BM_HoverMove(benchmark::State& state) {
  Graph graph;
  plot::PlotCanvas& canvas = graph.figure.canvas();
  // Pointer positions along the curve, so every move shows a new annotation.
  std::vector<QPointF> positions;
  for (double x = 420; x < 675; x += 5) positions.push_back(graph.figure.dataToPixel({x, 0.5}));
  std::size_t i = 0;
  int replots = 0;
  QObject::connect(&canvas, &QCustomPlot::beforeReplot, [&] { ++replots; });
  for (auto _ : state) {
    const QPointF at = positions[i++ % positions.size()];
    QMouseEvent move(QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&canvas, &move);
    if (state.range(0)) canvas.repaint();  // compose the buffers on the widget too
  }
  state.counters["full_replots"] = replots;
}
BENCHMARK(BM_HoverMove)->Arg(0)->Arg(1)->ArgNames({"paint"})->Unit(benchmark::kMicrosecond);

void BM_SavePng(benchmark::State& state) {
  Graph graph;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("spectre.png"));
  for (auto _ : state)
    if (!plot::writeFigure(graph.figure, path)) state.SkipWithError("not written");
}
BENCHMARK(BM_SavePng)->Unit(benchmark::kMillisecond);

}  // namespace
