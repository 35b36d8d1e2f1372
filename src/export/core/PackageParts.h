#pragma once

#include <string>
#include <string_view>
#include <vector>

// Two things liborcus 0.17 does not do with a .xlsx package, done on its parts before it reads
// them: it finds no part through a relationship whose target is an absolute part name
// ("/xl/worksheets/sheet1.xml", as openpyxl writes them), and it drops every cell of inline
// text (<c t="inlineStr"><is><t>...</t></is></c>, openpyxl's only way of writing text). Both
// keep the package's meaning: targets resolve to the same parts, and each text cell becomes
// the same text through the shared strings.
namespace ocrelis::export_ {

struct PackagePart {
  std::string name;
  std::string bytes;
};

// "/xl/worksheets/sheet1.xml" seen from the relationships part "xl/_rels/workbook.xml.rels"
// is "worksheets/sheet1.xml"; a relative or external target is returned unchanged.
std::string relativeTarget(std::string_view relsPart, std::string_view target);

// Makes every relationship target of the package's .rels parts relative, and moves the inline
// text cells of its sheets into the shared strings (creating that part when the package has
// none). Throws Unreadable on markup that cannot be read.
void prepareXlsxParts(std::vector<PackagePart>& parts);

}  // namespace ocrelis::export_
