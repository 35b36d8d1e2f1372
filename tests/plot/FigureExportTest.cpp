/*
 * Checks that a rendered figure is written to a file whose format is chosen by the extension.
 * Raster files get the figure's pixel size and dpi, SVG gets the clipped picture as an image
 * element plus the curve, and a target that cannot be written is refused without leaving a file.
 * SetUp draws the same figure each time: title, labels, ranges, a sine-shaped curve and a red
 * picture clipped to a triangle.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "plot/Figure.h"
#include "plot/FigureExport.h"

namespace ocrelis::plot {
namespace {

class FigureExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_figure.setTitle("Spectre d'absorption", 16, true, QColor("#0070c0"), 8);
    m_figure.setXLabel("x", 12, true, 8);
    m_figure.setYLabel("y", 12, true, 10);
    m_figure.setXRange(415, 680);
    m_figure.setYRange(0, 1);
    std::vector<QPointF> curve;
    for (int k = 0; k < 200; ++k) curve.emplace_back(415 + k * 1.3, 0.5 + 0.4 * std::sin(k / 20.0));
    m_figure.addPolyline(curve, LineStyle{});
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The red picture is clipped to the triangle (415,0), (500,1), (680,0), so only part of the
    // plot area shows red.
    m_figure.addClippedPicture(picture, DataRect{415, 680, 0, 1}, {{415, 0}, {500, 1}, {680, 0}});
    m_figure.tightLayout();
    m_figure.render();
  }
  QString path(const QString& name) const { return m_dir.filePath(name); }

  QTemporaryDir m_dir;
  // 4.2 by 3.9 at 100 dpi gives 420 by 390 pixels.
  Figure m_figure{4.2, 3.9, 100};
};

TEST_F(FigureExportTest, WritesRasterPicturesAtTheFiguresPixelSizeAndDpi) {
  // "spectre.JPEG" checks that the extension is matched regardless of case.
  for (const char* name : {"spectre.png", "spectre.jpg", "spectre.JPEG", "spectre.bmp"}) {
    QString error;
    ASSERT_TRUE(writeFigure(m_figure, path(name), &error)) << name << ": " << error.toStdString();
    const QImage image(path(name));
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_EQ(image.size(), QSize(420, 390)) << name;
  }
  const QImage png(path("spectre.png"));
  // Dots per metre times 0.0254 metres per inch gives dots per inch, which should be about 100.
  EXPECT_NEAR(png.dotsPerMeterX() * 0.0254, 100, 0.5);
  // The picture inside the clip shows: some pixels are red.
  bool red = false;
  for (int y = 0; y < png.height() && !red; ++y)
    for (int x = 0; x < png.width() && !red; ++x) red = png.pixel(x, y) == qRgb(255, 0, 0);
  EXPECT_TRUE(red);
}

TEST_F(FigureExportTest, WritesSvgWithTheClippedPictureAsAnImageAndTheCurve) {
  ASSERT_TRUE(writeFigure(m_figure, path("spectre.svg"), nullptr));
  QFile file(path("spectre.svg"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray svg = file.readAll();
  EXPECT_TRUE(svg.contains("<image")) << "clipped background missing";
  EXPECT_TRUE(svg.contains("<polyline") || svg.contains("<path")) << "curve missing";
  // The SVG viewBox uses the figure's pixel size, 420 by 390.
  EXPECT_TRUE(svg.contains("viewBox=\"0 0 420 390\""));
}

TEST_F(FigureExportTest, FailsWithoutWritingForAnUnwritablePlaceOrAnUnknownFormat) {
  // The targets are a missing folder for both a raster and a vector file, an unknown extension,
  // and no extension at all. Each must fail with a message and leave no file.
  for (const QString& target :
       {path("missing-folder/spectre.png"), path("missing-folder/spectre.svg"), path("spectre.xyz"),
        path("spectre")}) {
    QString error;
    EXPECT_FALSE(writeFigure(m_figure, target, &error)) << target.toStdString();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
  }
}

}  // namespace
}  // namespace ocrelis::plot
