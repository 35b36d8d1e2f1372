#include "plot/FigureExport.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <cmath>

#include "plot/Figure.h"
#include "plot/PlotCanvas.h"

namespace ocrelis::plot {

namespace {

constexpr int kSvgResolution = 96;

bool fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

void paintFigure(Figure& figure, QPaintDevice& device) {
  QCPPainter painter;
  painter.begin(&device);
  painter.setRenderHint(QPainter::Antialiasing);
  figure.canvas().toPainter(&painter, figure.pixelSize().width(), figure.pixelSize().height());
  painter.end();
}

bool writeSvg(Figure& figure, QSaveFile& file, QString* error) {
  QSvgGenerator generator;
  generator.setOutputDevice(&file);
  generator.setSize(figure.pixelSize());
  generator.setViewBox(QRect(QPoint(0, 0), figure.pixelSize()));
  generator.setResolution(kSvgResolution);
  generator.setTitle(QStringLiteral("Ocrelis"));
  paintFigure(figure, generator);
  if (file.error() != QFileDevice::NoError) return fail(error, file.errorString());
  return true;
}

bool writeRaster(Figure& figure, QSaveFile& file, const QByteArray& format, QString* error) {
  QImage image(figure.pixelSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);  // JPEG has no alpha; keep the figure's white everywhere
  const int dotsPerMeter = static_cast<int>(std::lround(figure.dpi() / 0.0254));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  paintFigure(figure, image);
  QImageWriter writer(&file, format);
  if (!writer.write(format == "jpeg" || format == "jpg"
                        ? image.convertToFormat(QImage::Format_RGB32)
                        : image))
    return fail(error, writer.errorString());
  return true;
}

}  // namespace

bool writeFigure(Figure& figure, const QString& path, QString* error) {
  const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
  const bool svg = suffix == "svg";
  if (!svg && !QImageWriter::supportedImageFormats().contains(suffix))
    return fail(error,
                QStringLiteral("unsupported picture format: .%1").arg(QString::fromLatin1(suffix)));
  // Written to a temporary file and renamed on success: nothing half-written is left.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(error, file.errorString());
  const bool written =
      svg ? writeSvg(figure, file, error) : writeRaster(figure, file, suffix, error);
  if (!written) {
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) return fail(error, file.errorString());
  return true;
}

}  // namespace ocrelis::plot
