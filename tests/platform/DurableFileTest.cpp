/*
 * Checks that a file is written through its temporary sibling, named by temporaryPathFor, and then
 * renamed over the target. The content is replaced whole, no temporary file is left behind, and a
 * failure names its step ("creating" or "renaming"). A symbolic link or a world-writable file
 * planted at the temporary path is neither followed nor allowed to pass on its mode.
 * RecordingFileSteps captures the exact order of the system steps, both for a fresh write and for
 * commitFileDurably, which commits a file written by other code.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <vector>

#include "platform/DurableFile.h"
#include "support/FileBytes.h"
#include "support/RecordingFileSteps.h"

namespace ocrelis::test {
namespace {

namespace fs = std::filesystem;

// Writing twice shows that the second write replaces an existing target rather than appending to
// it.
TEST(DurableFile, ReplacesTheTargetAndLeavesNoTemporaryFile) {
  QTemporaryDir dir;
  const fs::path target = fs::path(dir.path().toStdString()) / "a.ocrelis";
  std::string reason;
  ASSERT_TRUE(platform::writeFileDurably(target, "first", &reason)) << reason;
  ASSERT_TRUE(platform::writeFileDurably(target, "second", &reason)) << reason;
  EXPECT_EQ(fileBytes(target), "second");
  EXPECT_FALSE(fs::exists(platform::temporaryPathFor(target)));
}

// The target is a non-empty folder, so the final rename fails. Both the temporary file and the
// folder's contents must survive only as they were before the call.
TEST(DurableFile, AFailedRenameNamesItsStepAndKeepsNothingHalfWritten) {
  QTemporaryDir dir;
  // A folder where the file should be: the rename cannot replace it.
  const fs::path target = fs::path(dir.path().toStdString()) / "taken";
  fs::create_directory(target);
  fs::create_directory(target / "inside");
  std::string reason;
  EXPECT_FALSE(platform::writeFileDurably(target, "bytes", &reason));
  EXPECT_NE(reason.find("renaming"), std::string::npos) << reason;
  EXPECT_FALSE(fs::exists(platform::temporaryPathFor(target)));
  EXPECT_TRUE(fs::is_directory(target / "inside"));
}

// The temporary path is pre-filled with a link to another file. The write must replace that link,
// not write through it, so the victim keeps its bytes and the target ends up a regular file.
TEST(DurableFile, APlantedTemporaryFileNeitherRedirectsTheWriteNorGivesItsMode) {
  QTemporaryDir dir;
  const fs::path folder = dir.path().toStdString();
  const fs::path target = folder / "a.ocrelis";
  const fs::path elsewhere = folder / "victim";
  std::ofstream(elsewhere) << "not yours";
  fs::create_symlink(elsewhere, platform::temporaryPathFor(target));
  std::string reason;
  ASSERT_TRUE(platform::writeFileDurably(target, "lesson", &reason)) << reason;
  EXPECT_EQ(fileBytes(elsewhere), "not yours");
  EXPECT_EQ(fileBytes(target), "lesson");
  EXPECT_FALSE(fs::is_symlink(target));

  // A world-writable leftover: the session file is the user's alone all the same.
  std::ofstream(platform::temporaryPathFor(target)) << "left";
  // The leftover is set to mode 0777. The target must still come out as owner read and write only
  // (0600).
  fs::permissions(platform::temporaryPathFor(target), fs::perms::all);
  ASSERT_TRUE(platform::writeFileDurably(target, "again", &reason)) << reason;
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// With the folder missing, the temporary file cannot be created, so the error names the "creating"
// step.
TEST(DurableFile, AMissingFolderIsAFailure) {
  std::string reason;
  EXPECT_FALSE(
      platform::writeFileDurably("/nonexistent-folder-of-ocrelis/a.ocrelis", "x", &reason));
  EXPECT_NE(reason.find("creating"), std::string::npos) << reason;
}

// The leftover is removed before anything is created. The data is flushed before the rename, and
// the folder is flushed last so that the rename itself is made durable.
TEST(DurableFile, WritesFlushesRenamesThenFlushesTheFolderInThatOrder) {
  QTemporaryDir dir;
  const fs::path folder = dir.path().toStdString();
  RecordingFileSteps steps;
  std::string reason;
  ASSERT_TRUE(platform::writeFileDurably(folder / "a.ocrelis", "lesson", &reason, steps)) << reason;
  const std::vector<std::string> expected = {"remove a.ocrelis.tmp",
                                             "create a.ocrelis.tmp",
                                             "write",
                                             "flush",
                                             "close",
                                             "rename a.ocrelis.tmp a.ocrelis",
                                             "flush folder " + folder.filename().string()};
  EXPECT_EQ(steps.calls, expected);
}

// A file written elsewhere is reopened only to flush it, then renamed. With the flag false, an
// existing target is not replaced: the commit fails at renaming, the earlier w.xlsx keeps its
// bytes, and v.tmp is removed.
TEST(DurableFile, AFileWrittenElsewhereIsFlushedBeforeItIsRenamedNeverOverAnother) {
  QTemporaryDir dir;
  const fs::path folder = dir.path().toStdString();
  std::ofstream(folder / "w.tmp") << "package";
  RecordingFileSteps steps;
  std::string reason;
  ASSERT_TRUE(
      platform::commitFileDurably(folder / "w.tmp", folder / "w.xlsx", false, &reason, steps))
      << reason;
  const std::vector<std::string> expected = {"reopen w.tmp", "flush", "close",
                                             "rename w.tmp w.xlsx",
                                             "flush folder " + folder.filename().string()};
  EXPECT_EQ(steps.calls, expected);
  EXPECT_EQ(fileBytes(folder / "w.xlsx"), "package");

  std::ofstream(folder / "v.tmp") << "another";
  EXPECT_FALSE(platform::commitFileDurably(folder / "v.tmp", folder / "w.xlsx", false, &reason));
  EXPECT_NE(reason.find("renaming"), std::string::npos) << reason;
  EXPECT_EQ(fileBytes(folder / "w.xlsx"), "package");
  EXPECT_FALSE(fs::exists(folder / "v.tmp"));
}

}  // namespace
}  // namespace ocrelis::test
