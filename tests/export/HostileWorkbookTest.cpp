// Workbooks made to hurt the reader: each opens or is refused with its reason, and the markup
// liborcus is given stays within our bounds.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "export/Package.h"
#include "export/core/MarkupCheck.h"
#include "export/core/WorkbookFromState.h"
#include "export/core/WorkbookPackage.h"
#include "export/core/WorkbookReader.h"
#include "export/core/WorkbookWriter.h"

namespace ocrelis::test {
namespace {

// A relative path, so the fixtures are found from the directory the tests are started in.
const std::filesystem::path kHostile = "tests/export/fixtures/hostile";

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, which the
// memory test refuses with its non-empty assertion.
std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One part through the markup check; the reason when it is refused.
struct Checked {
  // The part as the check left it, which may differ from what went in; empty when the part was
  // refused.
  std::string bytes;
  std::string reason;
};
// Runs one part through checkMarkupParts and turns a refusal into its reason. Only Unreadable is
// caught here, so any other exception reaches the test as an error rather than as a reason.
Checked check(const std::string& xml, export_::WorkbookFormat format = export_::WorkbookFormat::Ods,
              const char* name = "content.xml") {
  std::vector<export_::PackagePart> parts{{name, xml}};
  try {
    // The parts are passed by reference and may be rewritten in place, which is why the result is
    // read back from parts.front() and not from xml.
    export_::checkMarkupParts(parts, format);
  } catch (const export_::Unreadable& e) {
    return {{}, e.reason};
  }
  return {parts.front().bytes, {}};
}

// One root nested depth deep. For example, nested(2) is "<a><a></a></a>".
std::string nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<a>";
  for (int i = 0; i < depth; ++i) s += "</a>";
  return s;
}

// Declares the office, table and text namespaces and opens a single table; odsRows puts rows
// between this and kOdsClose to make a whole content.xml.
const std::string kOdsOpen =
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
    "<office:spreadsheet><table:table table:name=\"Cinétique\">";
const std::string kOdsClose =
    "</table:table></office:spreadsheet></office:body>"
    "</office:document-content>";

std::string odsRows(const std::string& rows) { return kOdsOpen + rows + kOdsClose; }

TEST(MarkupCheck, MarkupOutsideTheBoundsIsRefusedWithItsReason) {
  std::string manyElements = "<r>";
  // The loop runs kMaxMarkupElements + 1 times, so with the root there are two more elements than
  // the bound however the root is counted.
  for (std::size_t i = 0; i <= export_::kMaxMarkupElements; ++i) manyElements += "<b/>";
  manyElements += "</r>";
  struct Case {
    const char* name;
    std::string xml;
    const char* reason;
  };
  // Each case is a part that liborcus must never see, paired with the exact reason the reader
  // reports for it.
  const Case cases[] = {
      // The fuzzer's part: cut inside an attribute name, which liborcus reads past.
      {"cut inside an attribute name", "<worksheet><c r=\"G1\" widthu", "le fichier est endommagé"},
      {"cut inside a tag", "<worksheet><sheetData><row", "le fichier est endommagé"},
      {"two roots", "<a/><b/>", "le fichier est endommagé"},
      {"too deep", nested(export_::kMaxMarkupDepth + 1),
       "son contenu est imbriqué trop profondément"},
      {"too many elements", manyElements, "son contenu est trop volumineux"},
      {"a huge attribute", "<a v=\"" + std::string(export_::kMaxAttributeChars + 1, 'x') + "\"/>",
       "son contenu est trop volumineux"},
      {"a content cell repeated over rows and columns",
       odsRows("<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell "
               "table:number-columns-repeated=\"2000000000\" office:value-type=\"float\" "
               "office:value=\"1\"/></table:table-row>"),
       "il contient plus de cellules qu'une séance n'en remplit"},
  };
  // SCOPED_TRACE puts the case's name into any failure inside the loop, since every case shares
  // one assertion.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check(c.xml).reason, c.reason);
  }
  // Exactly at the depth bound the part passes, so the bound is inclusive: kMaxMarkupDepth is
  // allowed and one more is refused.
  EXPECT_EQ(check(nested(export_::kMaxMarkupDepth)).reason, "");
}

// An array formula's ref covers a block of cells, and the check must count that block as well as
// the cell holding the formula.
TEST(MarkupCheck, ArrayFormulaRangesCountTheirCells) {
  const auto sheet = [](const char* ref) {
    return std::string("<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"") +
           ref + "\">SUM(B1:B2)</f><v>1</v></c></row></sheetData></worksheet>";
  };
  EXPECT_EQ(check(sheet("A1:A1"), export_::WorkbookFormat::Xlsx).reason, "");
  // The $ markers of absolute references are accepted, and the block counts as 3 × 3 = 9 cells.
  EXPECT_EQ(check(sheet("$A$1:$C$3"), export_::WorkbookFormat::Xlsx).reason, "");
  // XFD is the last column (16384), so this block covers 16384 × 1048576 = 17179869184 cells, far
  // beyond any bound.
  EXPECT_EQ(check(sheet("A1:XFD1048576"), export_::WorkbookFormat::Xlsx).reason,
            "il contient plus de cellules qu'une séance n'en remplit");
  // A range with no end is damaged markup, not a large one.
  EXPECT_EQ(check(sheet("A1:"), export_::WorkbookFormat::Xlsx).reason, "le fichier est endommagé");
}

// What a spreadsheet writes stays; a repetition past the sheet's edge ends at it.
TEST(MarkupCheck, OdsRepetitionsAreClampedToTheSheetsEdges) {
  // Worked through: the column's 99999999 repeats become 16384. The first row keeps its 3 repeats
  // and its first cell keeps 2. The second cell's 2000000000 repeats become 16384 − 2 = 16382. The
  // second row's 4294967296 repeats become 1048576 − 3 = 1048573.
  const Checked c = check(odsRows(
      "<table:table-column table:number-columns-repeated=\"99999999\"/>"
      "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell "
      "table:number-columns-repeated=\"2\" office:value-type=\"float\" office:value=\"1\"/>"
      "<table:table-cell table:number-columns-repeated=\"2000000000\" office:value-type=\"float\" "
      "office:value=\"2\"/><table:table-cell table:number-columns-repeated=\"16384\"/>"
      "</table:table-row><table:table-row table:number-rows-repeated=\"4294967296\">"
      "<table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>"));
  // An ASSERT, so the searches below never run on the empty bytes of a refusal.
  ASSERT_EQ(c.reason, "");
  // The self-closing column comes back with its own end tag: the check writes the markup out anew
  // rather than editing the original text.
  EXPECT_NE(c.bytes.find("table:number-columns-repeated=\"16384\"></table:table-column>"),
            std::string::npos)
      << c.bytes;
  EXPECT_NE(c.bytes.find("table:number-rows-repeated=\"3\""), std::string::npos);
  EXPECT_NE(c.bytes.find("table:number-columns-repeated=\"2\" office"), std::string::npos);
  EXPECT_NE(c.bytes.find("table:number-columns-repeated=\"16382\" office"), std::string::npos);
  EXPECT_NE(c.bytes.find("table:number-rows-repeated=\"1048573\""), std::string::npos);
  // Neither original repeat count survives anywhere in the rewritten part.
  EXPECT_EQ(c.bytes.find("2000000000"), std::string::npos);
  EXPECT_EQ(c.bytes.find("4294967296"), std::string::npos);
}

// The check keeps elements, attributes, namespace declarations and text. It drops the document
// type, comments and processing instructions.
TEST(MarkupCheck, NoDocumentTypeCommentOrInstructionReachesTheImport) {
  const Checked c = check(
      "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"x\">]><!-- note --><?pi data?>"
      "<a xmlns=\"urn:x\" xmlns:p=\"urn:p\" p:v=\"1 &amp; 2\">&e;<![CDATA[<b>]]></a>");
  ASSERT_EQ(c.reason, "");
  EXPECT_EQ(c.bytes.find("DOCTYPE"), std::string::npos);
  EXPECT_EQ(c.bytes.find("note"), std::string::npos);
  EXPECT_EQ(c.bytes.find("pi data"), std::string::npos);
  // The internal entity &e; comes out as its text x, and the CDATA section becomes escaped text.
  // The escaped &amp; in the attribute is kept, so the import sees one element with text only.
  EXPECT_NE(c.bytes.find("<a xmlns=\"urn:x\" xmlns:p=\"urn:p\" p:v=\"1 &amp; 2\">x&lt;b&gt;</a>"),
            std::string::npos)
      << c.bytes;
}

// Closing the class window cancels its readers: a reading told to stop ends with a reason
// rather than going through the rest of the markup.
TEST(MarkupCheck, ACancelledReadingStopsWithItsReason) {
  // With 20000 elements the check still has most of its work ahead when it first looks at the
  // flag.
  std::string xml = "<r>";
  for (int i = 0; i < 20000; ++i) xml += "<b/>";
  xml += "</r>";
  std::vector<export_::PackagePart> parts{{"content.xml", xml}};
  // The flag is already set before the call, so the reading must stop with a reason instead of
  // returning.
  const std::atomic<bool> cancel{true};
  try {
    export_::checkMarkupParts(parts, export_::WorkbookFormat::Ods, &cancel);
    // Reached only if the check returned normally.
    ADD_FAILURE() << "not cancelled";
  } catch (const export_::Unreadable& e) {
    EXPECT_EQ(e.reason, "la lecture a été annulée");
  }
}

// A fixture under kHostile with the outcome it must have.
struct HostileFile {
  const char* file;
  const char* reason;  // empty: it opens as a lesson
};

class HostileWorkbook : public testing::TestWithParam<HostileFile> {};

TEST_P(HostileWorkbook, OpensOrIsRefusedWithItsReason) {
  const export_::WorkbookOpened r = export_::openLessonWorkbook(kHostile / GetParam().file);
  // An empty reason is tested by its first character, and means the file must open.
  if (*GetParam().reason == '\0') {
    EXPECT_TRUE(r.lesson) << r.message;
  } else {
    EXPECT_FALSE(r.lesson);
    EXPECT_EQ(r.reason, GetParam().reason);
  }
}

// Each fixture must either open, or be refused with exactly the reason given.
INSTANTIATE_TEST_SUITE_P(
    FoundByAttack, HostileWorkbook,
    testing::Values(
        // LibreOffice's {=SUMPRODUCT(...)} below the law table: liborcus asked the cell
        // collector for an array formula and dereferenced the null it got.
        HostileFile{"formule-matricielle-libreoffice.xlsx", ""},
        HostileFile{"colonnes-repetees-2e9.ods", ""},
        HostileFile{"imbrication-5m.ods", "son contenu est imbriqué trop profondément"}));

// A lesson's workbook whose law sheet holds an array formula: its cached result is a cell like
// any other, and the lesson reads whole.
TEST(HostileWorkbookArray, AnArrayFormulasResultIsReadAsTheCellsValue) {
  const export_::WorkbookOpened r =
      export_::openLessonWorkbook(kHostile / "formule-matricielle-libreoffice.xlsx");
  ASSERT_TRUE(r.lesson) << r.message;
  EXPECT_FALSE(r.lesson->liste_concentrations.empty());
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces a sanitizer with these macros; Clang exposes it through __has_feature instead,
// hence the two branches.
#define OCRELIS_NO_ADDRESS_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OCRELIS_NO_ADDRESS_LIMIT 1
#endif
#endif

// The memory of one reading is bounded: each file is read in a child process whose address
// space is limited to kReadingAddressSpace, and the child must end normally (a refusal or a
// lesson), never on an allocation failure or a signal.
TEST(HostileWorkbookMemory, EachFileIsReadWithinTheAddressSpaceBound) {
#ifdef OCRELIS_NO_ADDRESS_LIMIT
  // With a sanitizer the address-space limit below would fail for reasons unrelated to reading.
  GTEST_SKIP() << "a sanitizer reserves more address space than the bound";
#else
  // The largest packages the bounds let through: as many elements as allowed, in a sheet of
  // another program's (read whole, kept nowhere) and in one of ours.
  std::string rows;
  // Each row adds three elements (row, c, v), and about 100 are left for the rest of the package.
  // For example, with a bound of 1000 the loop stops at i = 300, giving 300 rows and 900 elements.
  for (std::size_t i = 0; 3 * i + 100 < export_::kMaxMarkupElements; ++i)
    rows += "<row><c><v>1</v></c></row>";
  // A minimal .xlsx: content types, the package relationship, a workbook naming its single sheet,
  // the workbook's relationship, and the sheet holding the rows.
  const auto xlsx = [&](const char* sheet) {
    return zipOf({{"[Content_Types].xml",
                   "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                   "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                   "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
                  {"_rels/.rels",
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                   "relationships\"><Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats"
                   ".org/officeDocument/2006/relationships/officeDocument\" "
                   "Target=\"xl/workbook.xml\"/></Relationships>"},
                  {"xl/workbook.xml",
                   std::string("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                               "2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/"
                               "officeDocument/2006/relationships\"><sheets><sheet name=\"") +
                       sheet + "\" sheetId=\"1\" r:id=\"r1\"/></sheets></workbook>"},
                  {"xl/_rels/workbook.xml.rels",
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                   "relationships\"><Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats"
                   ".org/officeDocument/2006/relationships/worksheet\" "
                   "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                  {"xl/worksheets/sheet1.xml",
                   "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                   "<sheetData>" +
                       rows + "</sheetData></worksheet>"}});
  };
  // This local string hides the odsRows function for the rest of the test, so the content below is
  // built from kOdsOpen and kOdsClose directly. Each row is three elements: row, cell and text:p.
  std::string odsRows;
  for (std::size_t i = 0; 3 * i + 100 < export_::kMaxMarkupElements; ++i)
    odsRows +=
        "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1\">"
        "<text:p>1</text:p></table:table-cell></table:table-row>";
  // The mimetype entry comes first, before content.xml.
  const std::string ods = zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                 {"content.xml", kOdsOpen + odsRows + kOdsClose}});
  // The three fixtures, read from disk, next to three packages built as large as the bounds allow.
  const std::vector<std::pair<std::string, std::string> > files = {
      {"formule-matricielle-libreoffice.xlsx",
       bytesOf(kHostile / "formule-matricielle-libreoffice.xlsx")},
      {"colonnes-repetees-2e9.ods", bytesOf(kHostile / "colonnes-repetees-2e9.ods")},
      {"imbrication-5m.ods", bytesOf(kHostile / "imbrication-5m.ods")},
      {"autre-feuille.xlsx", xlsx("Autre")},
      {"cinetique.xlsx", xlsx("Cinétique")},
      {"autre-feuille.ods", ods},
  };
  for (const auto& [file, bytes] : files) {
    SCOPED_TRACE(file);
    ASSERT_FALSE(bytes.empty());
    // One child per file, so the address-space limit and any crash or abort touch only that child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // On top of what the test program has mapped already.
      long pages = 0;
      // The first field of /proc/self/statm is the program's total size in pages, so the bound
      // adds kReadingAddressSpace to what the child inherits already mapped.
      std::ifstream("/proc/self/statm") >> pages;
      const rlim_t bound = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                           export_::kReadingAddressSpace;
      const rlimit limit{bound, bound};
      // Status 3 marks a limit that could not be set, and the parent reports it as a failure.
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
      const export_::WorkbookOpened r = export_::readLessonWorkbook(bytes, file);
      // Status 0 for a lesson or a refusal with its reason, and 2 for neither. _exit leaves
      // without running the child's copy of the test framework's exit handlers.
      _exit(r.lesson || !r.reason.empty() ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A failed allocation that escapes ends the child on a signal (an abort), which WIFEXITED
    // reports as false.
    EXPECT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
  }
#endif
}

}  // namespace
}  // namespace ocrelis::test
