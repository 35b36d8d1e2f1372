// ocrelis-class-workbook [--reference VALUE UNIT] OUT.xlsx GROUP.xlsx...: the class workbook
// of the groups' workbooks, as "Résultats de la classe" writes it with every group counted.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "classresults/core/ClassWorkbook.h"

int main(int argc, char** argv) {
  using namespace ocrelis::classresults;
  int at = 1;
  std::optional<Reference> reference;
  if (argc > 3 && std::string(argv[1]) == "--reference") {
    const auto value = parseReference(argv[2]);
    if (!value) {
      std::fprintf(stderr, "ocrelis-class-workbook: '%s' is not a reference value\n", argv[2]);
      return 2;
    }
    reference = Reference{*value, argv[3]};
    at = 4;
  }
  if (argc - at < 2) {
    std::fprintf(stderr,
                 "usage: ocrelis-class-workbook [--reference VALUE UNIT] OUT.xlsx GROUP.xlsx...\n");
    return 2;
  }
  std::vector<GroupFile> files;
  for (int i = at + 1; i < argc; ++i) files.push_back(readGroupFile(argv[i]));
  const auto r = writeClassWorkbook(classResult(files, reference), argv[at]);
  if (!r.ok) {
    std::fprintf(stderr, "ocrelis-class-workbook: %s\n", r.reason.c_str());
    return 1;
  }
  return 0;
}
