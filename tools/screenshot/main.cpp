// Saves a picture of the whole X screen (for example an Xvfb display): what a user sees.
// Usage: DISPLAY=:99 ocrelis-screenshot out.png [delay-ms]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ocrelis-screenshot out.png [delay-ms]\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  // The toolkit set the C library's locale from the environment: numbers stay "C" here too.
  std::setlocale(LC_NUMERIC, "C");
  if (argc > 2) QThread::msleep(static_cast<unsigned long>(std::atol(argv[2])));
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) {
    std::fprintf(stderr, "ocrelis-screenshot: no screen\n");
    return 1;
  }
  if (!screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "ocrelis-screenshot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
