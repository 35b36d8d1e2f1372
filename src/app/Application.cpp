#include "app/Application.h"

#include <QApplication>

namespace ocrelis::app {

int runApplication(int argc, char** argv) {
  QApplication app(argc, argv);
  return 0;
}

}  // namespace ocrelis::app
