#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/DataFolders.h"

namespace ocrelis::app {
namespace {

// A tree of folders standing for the working directory, the program's folder, the prefix,
// a build tree and its sources.
class DataFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_root.isValid());
    for (const char* dir : {"home", "prefix/bin", "prefix/share", "build", "src"}) {
      ASSERT_TRUE(QDir(m_root.path()).mkpath(QLatin1String(dir)));
    }
    m_previous = QDir::currentPath();
    QDir::setCurrent(path("home"));
  }
  void TearDown() override { QDir::setCurrent(m_previous); }

  QString path(const QString& relative) const { return m_root.filePath(relative); }
  // A data folder: the file a user would have there, with our mark or without it.
  void makeFolder(const QString& folder, bool marked) {
    ASSERT_TRUE(QDir().mkpath(path(folder)));
    QFile logo(path(folder + "/logo.png"));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    if (marked) {
      QFile mark(path(folder + "/" + kDataFolderMark));
      ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    }
  }
  DataPlaces places(const QString& exe) const {
    return {path(exe), path("prefix/share"), path("build"), path("src")};
  }

  QTemporaryDir m_root;
  QString m_previous;
};

TEST_F(DataFoldersTest, AFolderOfTheSameNameInTheWorkingDirectoryIsNeverTaken) {
  // A teacher's own ~/images, even one that looks like ours, when started from the menu.
  makeFolder("home/images", true);
  EXPECT_EQ(findDataFolder("images", places("prefix/bin")), "images");
  EXPECT_FALSE(dataFolderCandidates("images", places("prefix/bin"))
                   .contains(QDir::cleanPath(path("home/images"))));
}

TEST_F(DataFoldersTest, OnlyAFolderWithOurMarkIsTakenInEachPlace) {
  struct Case {
    const char* what;
    const char* folder;  // where the data folder is made
    const char* exe;     // where the program runs from
    bool found;
  };
  const Case cases[] = {
      {"beside the program", "prefix/bin/fonts", "prefix/bin", true},
      {"in the program's prefix", "prefix/share/ocrelis/fonts", "prefix/bin", true},
      {"in the configured prefix", "prefix/share/ocrelis/fonts", "elsewhere/bin", true},
      {"in the sources of the build tree it runs from", "src/fonts", "build", true},
      {"in the sources of a build tree it does not run from", "src/fonts", "prefix/bin", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool marked : {false, true}) {
      QDir(path(c.folder)).removeRecursively();
      makeFolder(c.folder, marked);
      const QString expected = marked && c.found ? QDir::cleanPath(path(c.folder)) : "fonts";
      EXPECT_EQ(findDataFolder("fonts", places(c.exe)), expected) << "marked " << marked;
    }
    QDir(path(c.folder)).removeRecursively();
  }
}

TEST(DataFolders, TheShippedFoldersCarryTheMark) {
  for (const char* folder : {"images", "fonts"}) {
    EXPECT_TRUE(QFile::exists(QStringLiteral(OCRELIS_SOURCE_DIR "/%1/%2")
                                  .arg(QLatin1String(folder), QLatin1String(kDataFolderMark))))
        << folder;
  }
}

}  // namespace
}  // namespace ocrelis::app
