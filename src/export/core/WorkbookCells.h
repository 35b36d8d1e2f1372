#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ocrelis::export_ {

// One cell as a spreadsheet stored it. A date, a boolean or an error is Other: never a number
// nor a text of ours.
struct Cell {
  enum class Kind { Number, Text, Other };
  Kind kind = Kind::Other;
  double number = 0.0;
  std::string text;
};

// The cells of one sheet, zero-based (A1 is row 0, column 0); a cell never written is absent.
class SheetCells {
 public:
  const Cell* at(int row, int col) const;
  void set(int row, int col, Cell cell);
  bool empty() const { return m_cells.empty(); }
  std::size_t size() const { return m_cells.size(); }

 private:
  std::map<std::pair<int, int>, Cell> m_cells;
};

// What a package's import gave: every sheet's name in the workbook's order, and the cells of
// the sheets asked for.
struct WorkbookCells {
  std::vector<std::string> sheetNames;
  std::map<std::string, SheetCells, std::less<>> sheets;

  bool hasSheet(std::string_view name) const;
  // The cells of a sheet asked for; nullptr when the workbook has no such sheet.
  const SheetCells* sheet(std::string_view name) const;
};

// "C7" for row 6, column 2.
std::string cellName(int row, int col);

// Thrown by the readers of cells: why the workbook cannot be opened, in French.
struct Unreadable {
  std::string reason;
};

enum class WorkbookFormat { Xlsx, Ods };

// At most this many cells are kept over all the sheets asked for: a lesson has a few thousand.
inline constexpr std::size_t kMaxKeptCells = 200000;

struct CellsRead {
  std::optional<WorkbookCells> cells;
  std::string reason;  // why the import failed, in French; empty when it succeeded
};

// Imports a package (already checked and repacked by WorkbookPackage) with liborcus, keeping
// the cells of the sheets named in `wanted` only.
CellsRead importCells(std::string_view package, WorkbookFormat format,
                      const std::vector<std::string>& wanted);

}  // namespace ocrelis::export_
