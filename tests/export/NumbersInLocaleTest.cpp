// What a French desktop changes: Qt's application object sets the C library's locale from the
// environment, where printf and strtod use a decimal comma. Every number that leaves or enters
// the program as text must not follow it.
#include <gtest/gtest.h>
#include <zip.h>

#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>

#include "classresults/core/ClassRows.h"
#include "export/Package.h"
#include "export/core/ClipboardTexts.h"
#include "export/core/CommaNumbers.h"
#include "export/core/WorkbookFromState.h"
#include "export/core/WorkbookReader.h"
#include "export/core/WorkbookWriter.h"
#include "platform/NumericLocale.h"
#include "session/LessonFixture.h"
#include "session/core/LessonFormat.h"
#include "support/TestLocale.h"

namespace ocrelis::test {
namespace {

namespace fs = std::filesystem;

// Runs `f` with the C library's locale "C", then gives the test's locale back.
template <class F>
auto inCLocale(F f) {
  // setlocale may reuse the buffer it returns on its next call, so the old name is copied before
  // the locale is changed.
  const std::string was = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  auto result = f();
  std::setlocale(LC_ALL, was.c_str());
  return result;
}

// Returns the path so a write can feed straight into a read or a rewrite; a failed write is
// recorded, but the path is still returned.
fs::path writeLesson(const session::Lesson& lesson, const fs::path& path) {
  const export_::WriteResult r = export_::writeWorkbook(export_::workbookFromLesson(lesson), path);
  EXPECT_TRUE(r.ok) << r.reason;
  return path;
}

// The workbook as a build that let the writer library follow the French locale wrote it: a
// comma in every number cell and column width of its sheets.
void rewriteWithCommas(const fs::path& from, const fs::path& to) {
  // Captures a cell's opening tag, its optional style and formula, and the digits before the
  // decimal point, then swaps that point for a comma. For example, <v>0.125</v> becomes
  // <v>0,125</v>, and a value without a point is left alone.
  static const std::regex cell(
      R"re((<c r="[A-Z]+[0-9]+"(?: s="[0-9]+")?>(?:<f>[^<]*</f>)?<v>-?[0-9]*)\.([0-9]))re");
  // The same for column widths, for example width="12.5" becomes width="12,5".
  static const std::regex width(R"re((width="[0-9]+)\.([0-9]+"))re");
  const Package p(from);
  ASSERT_TRUE(p.opened);
  int error = 0;
  zip_t* zip = zip_open(to.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr);
  for (const std::string& name : p.names) {
    std::string text = p[name];
    // Only worksheet parts are rewritten; every other entry is copied unchanged.
    if (name.rfind("xl/worksheets/", 0) == 0) {
      text = std::regex_replace(text, cell, "$1,$2");
      text = std::regex_replace(text, width, "$1,$2");
    }
    // text dies at the end of the iteration, but libzip reads the data only at zip_close. A
    // malloc'd copy is therefore handed over, and the final 1 makes libzip free it.
    void* copy = std::malloc(text.size() + 1);
    std::memcpy(copy, text.data(), text.size());
    zip_source_t* source = zip_source_buffer(zip, copy, text.size(), 1);
    ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
  }
  // zip_close is the point where the archive is actually written.
  ASSERT_EQ(zip_close(zip), 0);
}

class NumbersInLocale : public InLocale {
 protected:
  void SetUp() override {
    InLocale::SetUp();
    ASSERT_TRUE(m_dir.isValid());
  }
  fs::path path(const char* name) const {
    return m_dir.filePath(QString::fromUtf8(name)).toStdString();
  }
  QTemporaryDir m_dir;
};

// The number texts must read whole as numbers and equal those written in the C locale. Every entry
// must match byte for byte, apart from the one holding the date. The file must reopen as the same
// lesson without a notice.
TEST_P(NumbersInLocale, AWorkbookHoldsTheSameNumbersAsInTheCLocaleAndOpensWithoutANotice) {
  const session::Lesson lesson = fullLesson();
  const fs::path here = writeLesson(lesson, path("ici.xlsx"));
  const fs::path reference = inCLocale([&] { return writeLesson(lesson, path("c.xlsx")); });
  const Package a(here), b(reference);
  ASSERT_TRUE(a.opened && b.opened);
  const std::vector<std::string> numbers = a.numberTexts();
  // The check must cover more than a hundred numbers, so the comparisons below are not made over a
  // near-empty list.
  ASSERT_GT(numbers.size(), 100u);
  for (const std::string& n : numbers) EXPECT_TRUE(Package::readsAsANumber(n)) << n;
  EXPECT_EQ(numbers, b.numberTexts());
  for (const std::string& name : a.names) {
    if (name == "docProps/core.xml") continue;  // the date
    EXPECT_EQ(a[name], b[name]) << name;
  }

  const export_::WorkbookOpened opened = export_::openLessonWorkbook(here);
  ASSERT_TRUE(opened.lesson) << opened.message;
  EXPECT_TRUE(opened.notices.empty()) << opened.notices.front();
  session::Lesson read = *opened.lesson;
  // The saving time is left out of the comparison by copying the original's value.
  read.savedAtMs = lesson.savedAtMs;
  EXPECT_TRUE(read == lesson);
}

TEST_P(NumbersInLocale, AWorkbookWrittenWithCommasOpensFromItsExactValuesOrIsRefused) {
  const session::Lesson lesson = fullLesson();
  const fs::path commas = path("virgules.xlsx");
  rewriteWithCommas(writeLesson(lesson, path("juste.xlsx")), commas);

  const export_::WorkbookOpened opened = export_::openLessonWorkbook(commas);
  ASSERT_TRUE(opened.lesson) << opened.message;
  // The commas are noticed and reported exactly once, yet the lesson is read with its exact
  // values.
  EXPECT_EQ(opened.notices, std::vector<std::string>{export_::kCommaNumbersNotice});
  session::Lesson read = *opened.lesson;
  read.savedAtMs = lesson.savedAtMs;
  EXPECT_TRUE(read == lesson);
  // The class's reader takes it whole as well.
  const classresults::GroupFile group = classresults::readGroupFile(commas.string());
  ASSERT_TRUE(group.lesson) << group.reason;
  EXPECT_EQ(group.lesson->liste_absorbances, lesson.liste_absorbances);

  // Without the hidden sheet nothing holds the numbers: never read as zeros.
  export_::WorkbookContent visibleOnly = export_::workbookFromLesson(lesson);
  // Dropping the lesson removes the hidden sheet, leaving only the visible sheets whose numbers
  // now carry commas.
  visibleOnly.lesson.reset();
  const fs::path older = path("ancien.xlsx");
  ASSERT_TRUE(export_::writeWorkbook(visibleOnly, older).ok);
  // Without commas this file opens, so the refusal below comes from the commas alone.
  ASSERT_TRUE(export_::openLessonWorkbook(older).lesson);
  const fs::path olderCommas = path("ancien-virgules.xlsx");
  rewriteWithCommas(older, olderCommas);
  const export_::WorkbookOpened refused = export_::openLessonWorkbook(olderCommas);
  EXPECT_FALSE(refused.lesson);
  EXPECT_EQ(refused.reason, export_::kCommaNumbersReason);
  EXPECT_FALSE(classresults::readGroupFile(olderCommas.string()).lesson);
}

TEST_P(NumbersInLocale, QtTheStandardLibraryAndTheSessionFileDoNotFollowTheCLibrarysLocale) {
  EXPECT_EQ(QString::number(0.125), QStringLiteral("0.125"));
  EXPECT_EQ(QStringLiteral("0.125").toDouble(), 0.125);
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, 0.125);
  EXPECT_EQ(std::string(buffer, written.ptr), "0.125");
  std::ostringstream stream;
  // A default stream uses the global C++ locale, which setlocale does not change.
  stream << 0.125;
  EXPECT_EQ(stream.str(), "0.125");
  double v = 0.0;
  const std::string text = "0.125";
  std::from_chars(text.data(), text.data() + text.size(), v);
  EXPECT_EQ(v, 0.125);
  const session::Lesson lesson = fullLesson();
  EXPECT_EQ(session::encodeLesson(lesson),
            inCLocale([&] { return session::encodeLesson(lesson); }));
  // The clipboard's decimal commas are ours, not the locale's.
  EXPECT_EQ(export_::calibrationClipboardText({0.001}, {core::Absorbance::measured(0.25)}),
            "c\tA\n0,001\t0,25\n");
}

TEST_P(NumbersInLocale, TheThreadsNumbersAreCWithinTheWritersScopeOnly) {
  // Any locale other than "C" is one with a decimal comma.
  const bool french = std::string(GetParam()) != "C";
  char text[16];
  {
    // Only within this scope does printf use a point; once cNumbers is destroyed, the thread
    // follows the test's locale again, as the check after the block shows.
    const platform::CNumbersOnThisThread cNumbers;
    EXPECT_TRUE(cNumbers.ok());
    EXPECT_TRUE(platform::cNumbersInEffect());
    std::snprintf(text, sizeof text, "%.16G", 0.5);
    EXPECT_STREQ(text, "0.5");
  }
  std::snprintf(text, sizeof text, "%.16G", 0.5);
  EXPECT_STREQ(text, french ? "0,5" : "0.5");
  EXPECT_EQ(platform::cNumbersInEffect(), !french);
  // What the application does once its toolkit has read the environment.
  platform::useCNumbersProcessWide();
  EXPECT_TRUE(platform::cNumbersInEffect());
}

INSTANTIATE_TEST_SUITE_P(Locales, NumbersInLocale, testing::ValuesIn(kTestLocales), localeName);

}  // namespace
}  // namespace ocrelis::test
