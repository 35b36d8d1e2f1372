// Generates every picture of the application into the folder given on the
// command line (the repository's images/). Run by hand; see README.md.

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QSize>
#include <clocale>
#include <cstdio>
#include <map>

#include "AppLogo.h"
#include "ColourWheel.h"
#include "IcoWriter.h"
#include "LawIcons.h"
#include "MediaPictures.h"
#include "MenuIcons.h"
#include "SmallPictures.h"

namespace {

using ocrelis::images::ImageList;

// Folder the two font files are loaded from; the file name is appended by plain string
// concatenation, so the path must keep its trailing slash.
const char* const kFontDir = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/";

// Tries every font file even after one fails, so each missing file is reported in the same run;
// returns false if any file could not be added, and main then stops before drawing anything.
bool registerFonts() {
  bool ok = true;
  for (const char* file : {"Roboto-Bold.ttf", "Roboto-Regular.ttf"}) {
    const QString path = QString::fromLatin1(kFontDir) + QString::fromLatin1(file);
    if (QFontDatabase::addApplicationFont(path) < 0) {
      std::fprintf(stderr, "cannot load font %s (Debian package fonts-roboto)\n", qPrintable(path));
      ok = false;
    }
  }
  return ok;
}

// The sizes the application's layout is built around; a picture of another
// size is a bug in the generator.
std::map<QString, QSize> expectedSizes() {
  std::map<QString, QSize> sizes;
  // The five full-window pictures share one size.
  for (const char* name : {"cuve", "blanc", "mesure_blanc", "mesure_cuve", "intro"}) {
    sizes[QString::fromLatin1(name) + ".png"] = QSize(536, 401);
  }
  // Each stem yields two names, an active and a "desactive" variant, both 80x80, so these eleven
  // stems make twenty-two entries.
  for (const char* stem : {"zero", "spectre", "onde", "abs", "loi_graphique", "loi", "cinetique",
                           "modelisation", "effacer", "acquisition", "stop"}) {
    sizes[QStringLiteral("logo_%1_active.png").arg(QString::fromLatin1(stem))] = QSize(80, 80);
    sizes[QStringLiteral("logo_%1_desactive.png").arg(QString::fromLatin1(stem))] = QSize(80, 80);
  }
  sizes[QStringLiteral("logo_retour.png")] = QSize(80, 80);
  sizes[QStringLiteral("logo_retour_desactive.png")] = QSize(80, 80);
  sizes[QStringLiteral("logo_info.png")] = QSize(70, 70);
  sizes[QStringLiteral("logo_init.png")] = QSize(70, 70);
  sizes[QStringLiteral("logo_usb.png")] = QSize(90, 100);
  sizes[QStringLiteral("logo_valider.png")] = QSize(48, 48);
  sizes[QStringLiteral("logo_cadre.png")] = QSize(117, 115);
  // The workbook banner's picture: between row 2 and the table of row 6, inside column B.
  sizes[QStringLiteral("logo.png")] = QSize(80, 80);
  for (const char* name : {"logo_exporter", "logo_enregistrer", "logo_chromatique"}) {
    sizes[QString::fromLatin1(name) + ".png"] = QSize(60, 58);
  }
  // Names cuve1.png to cuve7.png, both ends included.
  for (int i = 1; i <= 7; ++i) {
    sizes[QStringLiteral("cuve%1.png").arg(i)] = QSize(32, 32);
  }
  sizes[QStringLiteral("cuveX.png")] = QSize(32, 32);
  sizes[QStringLiteral("deco.png")] = QSize(1024, 25);
  sizes[QStringLiteral("cercle_chromatique.png")] = QSize(680, 680);
  sizes[QStringLiteral("spectre_fond.png")] = QSize(1060, 64);
  sizes[QStringLiteral("spectre_fond2.png")] = QSize(800, 64);
  return sizes;
}

// Converts to ARGB32 first so that one scan works whatever the source format, and stops at the
// first pixel whose alpha is not 255; an image with no pixels counts as opaque.
bool isOpaque(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    // Each scan line of an ARGB32 image holds one QRgb per pixel, so it can be read through a
    // pointer.
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      if (qAlpha(line[x]) != 255) {
        return false;
      }
    }
  }
  return true;
}

// The desktop icon theme's sizes, drawn at each size rather than scaled from one picture.
int writeDesktopIcons(const QDir& hicolor) {
  int failures = 0;
  // Each size gets its own folder under the given one: for 48 the file is
  // 48x48/apps/io.github.ocrelis.Ocrelis.png.
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const QString folder = QStringLiteral("%1x%1/apps").arg(size);
    const QString path =
        hicolor.filePath(folder + QStringLiteral("/io.github.ocrelis.Ocrelis.png"));
    // A failed mkpath skips the save; either failure is counted and the loop goes on to the next
    // size.
    if (!hicolor.mkpath(folder) ||
        !ocrelis::images::appLogo(size, size).convertToFormat(QImage::Format_ARGB32).save(path)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      ++failures;
    }
  }
  // Any number of failures gives exit status 1.
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform lets the tool run without a display unless the caller chose a platform;
  // it must be set before QGuiApplication is built.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QGuiApplication app(argc, argv);
  // The toolkit set the C library's locale from the environment: numbers stay "C" here too.
  std::setlocale(LC_NUMERIC, "C");
  // Icon mode needs exactly two arguments and returns before the fonts are registered, so it
  // writes none of the pictures below.
  if (argc == 3 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--icons")) {
    return writeDesktopIcons(QDir(QString::fromLocal8Bit(argv[2])));
  }
  // Any other argument count is a usage error, status 2, kept apart from status 1 for failed
  // pictures.
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: make_images <output folder>\n"
                 "       make_images --icons <hicolor folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  // A missing output folder is created together with any missing parents.
  if (!out.exists() && !QDir().mkpath(out.path())) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  if (!registerFonts()) {
    return 1;
  }

  ImageList all;
  // Each generator's list is appended in this order; part is a copy taken from the initializer
  // list.
  for (ImageList part : {ocrelis::images::mediaPictures(), ocrelis::images::mainMenuIcons(),
                         ocrelis::images::lawAndKineticsIcons(), ocrelis::images::smallPictures(),
                         ocrelis::images::appLogoPictures(), ocrelis::images::colourPictures()}) {
    all.insert(all.end(), part.begin(), part.end());
  }

  // The table is consumed: each matched name is erased, so a second picture with an already
  // matched name counts as unexpected, and names left at the end were never generated.
  std::map<QString, QSize> expected = expectedSizes();
  int failures = 0;
  for (const auto& [name, image] : all) {
    const auto it = expected.find(name);
    // A picture whose name is not in the table or whose size differs is reported and not written.
    if (it == expected.end() || it->second != image.size()) {
      std::fprintf(stderr, "unexpected picture or size: %s %dx%d\n", qPrintable(name),
                   image.width(), image.height());
      ++failures;
      continue;
    }
    expected.erase(it);
    // Opaque pictures are written without an alpha channel.
    const QImage stored = isOpaque(image) ? image.convertToFormat(QImage::Format_RGB32)
                                          : image.convertToFormat(QImage::Format_ARGB32);
    if (!stored.save(out.filePath(name), "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(out.filePath(name)));
      ++failures;
    }
  }
  for (const auto& [name, size] : expected) {
    std::fprintf(stderr, "picture not generated: %s\n", qPrintable(name));
    ++failures;
  }

  const QString icoPath = out.filePath(QStringLiteral("logo.ico"));
  // The icon sizes are packed into one .ico file, which is then read back; a count other than four
  // is a failure.
  if (!ocrelis::images::IcoWriter::write(icoPath, ocrelis::images::appIconSizes())) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(icoPath));
    ++failures;
  } else {
    QImageReader reader(icoPath);
    if (reader.imageCount() != 4) {
      std::fprintf(stderr, "logo.ico reads back with %d images\n", reader.imageCount());
      ++failures;
    }
  }
  // all.size() counts every generated picture, rejected ones included.
  std::printf("%zu pictures and logo.ico written to %s\n", all.size(), qPrintable(out.path()));
  // Failures are collected rather than fatal: every check runs, and any failure makes the status
  // 1.
  return failures == 0 ? 0 : 1;
}
