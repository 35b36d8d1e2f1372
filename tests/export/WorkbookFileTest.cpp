#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "export/Package.h"
#include "export/core/RescueFile.h"
#include "export/core/WorkbookWriter.h"
#include "support/RecordingFileSteps.h"

namespace ocrelis::export_ {
namespace {

namespace fs = std::filesystem;
using core::Absorbance;

WorkbookContent fullContent() {
  WorkbookContent c;
  c.wavelengthLabel = "415 nm";
  c.logoPath = "images/logo.png";
  SpectrumSheet s;
  s.wavelengths = {415, 445, 480, 515, 555, 590, 630, 680};
  for (int i = 0; i < 8; ++i) s.absorbances.push_back(Absorbance::measured(0.1 * i));
  c.spectrum = s;
  LawSheet l;
  l.concentrations = {0.001, 0.002};
  l.absorbances = {Absorbance::measured(0.2), Absorbance::measured(0.4)};
  l.unit = "mol/L";
  l.equationText = "A = 200 x C";
  c.law = l;
  KineticsSheet k;
  for (int i = 0; i < 121; ++i) {
    k.times.push_back(10 * i);
    k.absorbances.push_back(Absorbance::measured(0.5));
  }
  c.kinetics = k;
  return c;
}

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class WorkbookFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    folder = fs::path(m_dir.path().toStdString());
    target = folder / "classeur.xlsx";
    std::ofstream(target, std::ios::binary) << "the pupil's earlier workbook";
  }
  // Nothing but the target (or nothing at all) is left in the folder.
  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  QTemporaryDir m_dir;
  fs::path folder;
  fs::path target;
};

TEST_F(WorkbookFile, ReplacesAnExistingTargetAndLeavesNoTemporaryFile) {
  const WriteResult r = writeWorkbook(fullContent(), target);
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_TRUE(test::Package(target).opened);
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"classeur.xlsx"});
}

TEST_F(WorkbookFile, FailuresLeaveTheExistingTargetUntouchedAndNoTemporaryFile) {
  const std::string before = bytesOf(target);

  // A directory where the file should go.
  const fs::path directory = folder / "dossier.xlsx";
  fs::create_directory(directory);
  EXPECT_FALSE(writeWorkbook(fullContent(), directory).ok);
  EXPECT_TRUE(fs::is_directory(directory));
  fs::remove(directory);

  // Never replacing: the rescue file's rule.
  EXPECT_FALSE(writeWorkbook(fullContent(), target, Replace::Never).ok);

  // A folder that does not exist.
  EXPECT_FALSE(writeWorkbook(fullContent(), folder / "absent" / "classeur.xlsx").ok);

  EXPECT_TRUE(bytesOf(target) == before);
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"classeur.xlsx"});
}

// The calls without the temporary file's random name: "rename TMP classeur.xlsx".
std::vector<std::string> withoutTemporaryName(std::vector<std::string> calls,
                                              const fs::path& folder) {
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << "left behind: " << name;
  }
  for (std::string& call : calls) {
    const std::size_t tmp = call.find(".~");
    if (tmp == std::string::npos) continue;
    const std::size_t end = call.find(".tmp", tmp);
    call.replace(tmp, end + 4 - tmp, "TMP");
  }
  return calls;
}

TEST_F(WorkbookFile, TheWorkbookAndTheRescueWorkbookAreFlushedBeforeTheRenameAndTheFolderAfter) {
  const std::string folderName = folder.filename().string();
  test::RecordingFileSteps steps;
  ASSERT_TRUE(writeWorkbook(fullContent(), target, Replace::Allowed, steps).ok);
  const std::vector<std::string> workbook = {
      "reopen TMP", "flush", "close", "rename TMP classeur.xlsx", "flush folder " + folderName};
  EXPECT_EQ(withoutTemporaryName(steps.calls, folder), workbook);

  steps.calls.clear();
  const QDateTime at(QDate(2026, 12, 16), QTime(9, 5, 0));
  const RescueResult rescue = writeRescueWorkbook(fullContent(), folder, at, steps);
  ASSERT_TRUE(rescue.ok) << rescue.reason;
  const std::vector<std::string> rescued = {"reopen TMP", "flush", "close",
                                            "rename TMP Ocrelis-secours-2026-12-16-090500.xlsx",
                                            "flush folder " + folderName};
  EXPECT_EQ(withoutTemporaryName(steps.calls, folder), rescued);
  EXPECT_TRUE(test::Package(rescue.path).opened);
}

#ifndef _WIN32
TEST_F(WorkbookFile, AFolderThatIsNotWritableKeepsItsFile) {
  if (geteuid() == 0) {
    // Folder permissions do not bind root; /proc refuses new files to everyone.
    EXPECT_FALSE(writeWorkbook(fullContent(), "/proc/classeur.xlsx").ok);
    GTEST_SKIP() << "running as root: only the /proc case was checked";
  }
  const std::string before = bytesOf(target);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  const WriteResult r = writeWorkbook(fullContent(), target);
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(bytesOf(target) == before);
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"classeur.xlsx"});
}

// A full disk, made by a file size limit: every write past the limit fails with EFBIG.
TEST_F(WorkbookFile, ADiskFullWriteKeepsTheExistingTarget) {
  const std::string before = bytesOf(target);
  const fs::path probe = folder / "taille.xlsx";
  ASSERT_TRUE(writeWorkbook(fullContent(), probe).ok);
  const auto size = static_cast<rlim_t>(fs::file_size(probe));
  fs::remove(probe);
  // Early in the build, in the middle, and in the last bytes of the package (its central
  // directory). Not at its very last byte: the compressed size of the time stamps the package
  // holds varies by a byte or two from one write to the next.
  for (rlim_t limit : {rlim_t{512}, size / 2, size - 64}) {
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const WriteResult r = writeWorkbook(fullContent(), target);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(r.ok) << "limit " << limit;
    EXPECT_TRUE(bytesOf(target) == before) << "limit " << limit;
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"classeur.xlsx"}) << "limit " << limit;
  }
}
#endif

// The program a teacher uses must open the file: LibreOffice, when this machine has it.
TEST_F(WorkbookFile, OpensInLibreOfficeWhenInstalled) {
  const char* candidates[] = {"/usr/bin/soffice", "/usr/bin/libreoffice",
                              "/usr/lib/libreoffice/program/soffice"};
  std::string soffice;
  for (const char* c : candidates) {
    if (fs::exists(c)) soffice = c;
  }
  if (soffice.empty()) GTEST_SKIP() << "LibreOffice is not installed: open check skipped";
  ASSERT_TRUE(writeWorkbook(fullContent(), target).ok);
  const fs::path profile = folder / "profil";
  const std::string command = soffice + " -env:UserInstallation=file://" + profile.string() +
                              " --headless --norestore --convert-to csv --outdir " +
                              folder.string() + " " + target.string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The first sheet as LibreOffice read it.
  const std::string csv = bytesOf(folder / "classeur.csv");
  EXPECT_NE(csv.find("Longueurs d'onde (nm)"), std::string::npos) << csv;
  EXPECT_NE(csv.find("415,445,480,515,555,590,630,680"), std::string::npos) << csv;
}

}  // namespace
}  // namespace ocrelis::export_
