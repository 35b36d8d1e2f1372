// The installed files checked by their own tools. A tool that is missing skips its test with a
// message, so that the report shows what was not checked.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct CommandResult {
  int status;
  std::string output;
};

// The command's exit status and everything it printed; -1 when it could not be started.
CommandResult runCommand(const std::string& command) {
  CommandResult result{-1, {}};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> chunk{};
  while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr) {
    result.output += chunk.data();
  }
  const int raw = pclose(pipe);
  result.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

TEST(Install, DesktopEntryIsValid) {
  const std::string tool = OCRELIS_DESKTOP_FILE_VALIDATE;
  if (tool.empty()) GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
  const CommandResult r = runCommand(quoted(tool) + " " +
                                     quoted(OCRELIS_DATA_DIR "/io.github.ocrelis.Ocrelis.desktop"));
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST(Install, MetainfoIsValid) {
  const std::string tool = OCRELIS_APPSTREAMCLI;
  if (tool.empty()) GTEST_SKIP() << "appstreamcli is not installed (appstream)";
  const CommandResult r =
      runCommand(quoted(tool) + " validate --no-net " +
                 quoted(OCRELIS_DATA_DIR "/io.github.ocrelis.Ocrelis.metainfo.xml"));
  EXPECT_EQ(r.status, 0) << r.output;
}

// The Debian package, unpacked into a scratch root, starts on the virtual instrument from
// another working directory and finds its pictures and fonts.
TEST(Install, DebianPackageStartsFromAScratchRoot) {
  const std::string missing = OCRELIS_PACKAGE_TEST_MISSING;
  if (!missing.empty()) GTEST_SKIP() << missing;
  const CommandResult r =
      runCommand(quoted(OCRELIS_PACKAGE_TEST) + " " + quoted(OCRELIS_BINARY_DIR));
  EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
