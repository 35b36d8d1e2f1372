#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>

#include "platform/PathText.h"

namespace ocrelis::platform {
namespace {

// A pupil's accented user name, and names in other scripts, reach the standard library's
// file calls intact and come back as they were, in the C locale as in fr_FR.UTF-8.
TEST(PathText, AccentedAndNonLatinNamesGoBothWaysAndNameTheSameFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString names[] = {
      QStringLiteral("Élève Zoé – séance.xlsx"),
      QStringLiteral("Ярослав.ocrelis"),
      QStringLiteral("学生 1.ods"),
      QStringLiteral("plain.xlsx"),
  };
  for (const QString& name : names) {
    const QString file = QDir(dir.path()).filePath(name);
    EXPECT_EQ(fromPath(toPath(file)), file) << qPrintable(name);
    {
      std::ofstream out(toPath(file));
      out << "x";
    }
    EXPECT_TRUE(QFile::exists(file)) << qPrintable(name);
    EXPECT_EQ(fromPath(toPath(file).filename()), name);
  }
}

}  // namespace
}  // namespace ocrelis::platform
