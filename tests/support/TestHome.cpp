#include "support/TestHome.h"

#include <QByteArray>
#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace ocrelis::test {

TestHome::TestHome() : m_dir(QDir::temp().filePath(QStringLiteral("ocrelis-test-home-XXXXXX"))) {
  if (!m_dir.isValid()) {
    std::fprintf(stderr, "test home: cannot make a temporary folder\n");
    std::exit(2);
  }
  const QDir home(m_dir.path());
  const struct {
    const char* variable;
    const char* folder;
  } places[] = {{"HOME", "."},
                {"XDG_DATA_HOME", ".local/share"},
                {"XDG_CONFIG_HOME", ".config"},
                {"XDG_CACHE_HOME", ".cache"},
                {"XDG_STATE_HOME", ".local/state"}};
  for (const auto& place : places) {
    const QString path = QDir::cleanPath(home.filePath(QLatin1String(place.folder)));
    home.mkpath(path);
    qputenv(place.variable, QFile::encodeName(path));
  }
}

TestHome::~TestHome() = default;

}  // namespace ocrelis::test
