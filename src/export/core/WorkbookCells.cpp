#include "export/core/WorkbookCells.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <stdexcept>
#include <unordered_map>

#include "export/core/IgnoredStyles.h"

namespace ocrelis::export_ {

const Cell* SheetCells::at(int row, int col) const {
  const auto it = m_cells.find({row, col});
  return it == m_cells.end() ? nullptr : &it->second;
}

void SheetCells::set(int row, int col, Cell cell) { m_cells[{row, col}] = std::move(cell); }

bool WorkbookCells::hasSheet(std::string_view name) const {
  return std::find(sheetNames.begin(), sheetNames.end(), name) != sheetNames.end();
}

const SheetCells* WorkbookCells::sheet(std::string_view name) const {
  const auto it = sheets.find(name);
  return it == sheets.end() ? nullptr : &it->second;
}

std::string cellName(int row, int col) {
  std::string letters;
  for (int c = col + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row + 1);
}

namespace {

namespace ss = orcus::spreadsheet;

// Thrown from inside the import when the workbook holds more cells than a lesson can.
struct TooManyCells : std::runtime_error {
  TooManyCells() : std::runtime_error("too many cells") {}
};

// The strings of the workbook: the shared strings of a .xlsx, every text cell of a .ods.
class Strings final : public ss::iface::import_shared_strings {
 public:
  std::size_t append(std::string_view s) override {
    m_strings.emplace_back(s);
    return m_strings.size() - 1;
  }
  std::size_t add(std::string_view s) override {
    const auto it = m_index.find(std::string(s));
    if (it != m_index.end()) return it->second;
    const std::size_t id = append(s);
    m_index.emplace(m_strings.back(), id);
    return id;
  }
  void set_segment_font(std::size_t) override {}
  void set_segment_bold(bool) override {}
  void set_segment_italic(bool) override {}
  void set_segment_font_name(std::string_view) override {}
  void set_segment_font_size(double) override {}
  void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                              ss::color_elem_t) override {}
  void append_segment(std::string_view s) override { m_segments += s; }
  std::size_t commit_segments() override {
    const std::size_t id = append(m_segments);
    m_segments.clear();
    return id;
  }
  const std::string* get(std::size_t id) const {
    return id < m_strings.size() ? &m_strings[id] : nullptr;
  }

 private:
  std::vector<std::string> m_strings;
  std::unordered_map<std::string, std::size_t> m_index;
  std::string m_segments;
};

// Cells as they arrive; string cells keep their index until every string is known.
struct Pending {
  Cell cell;
  std::optional<std::size_t> stringId;
};

class Sheet;

// The cached result of a formula cell stands for the cell.
class Formula final : public ss::iface::import_formula {
 public:
  explicit Formula(Sheet& sheet) : m_sheet(sheet) {}
  void set_position(ss::row_t row, ss::col_t col) override {
    m_row = row;
    m_col = col;
    m_cell = Cell{};
  }
  void set_formula(ss::formula_grammar_t, std::string_view) override {}
  void set_shared_formula_index(std::size_t) override {}
  void set_result_string(std::string_view value) override {
    m_cell = Cell{Cell::Kind::Text, 0.0, std::string(value)};
  }
  void set_result_value(double value) override { m_cell = Cell{Cell::Kind::Number, value, {}}; }
  void set_result_bool(bool) override { m_cell = Cell{}; }
  void set_result_empty() override { m_cell = Cell{}; }
  void commit() override;

 private:
  Sheet& m_sheet;
  ss::row_t m_row = 0;
  ss::col_t m_col = 0;
  Cell m_cell;
};

// An array formula's cached results stand for the cells of its range, as a formula's do.
// liborcus dereferences what get_array_formula() gives, whose default is null.
class ArrayFormula final : public ss::iface::import_array_formula {
 public:
  explicit ArrayFormula(Sheet& sheet) : m_sheet(sheet) {}
  void set_range(const ss::range_t& range) override { m_range = range; }
  void set_formula(ss::formula_grammar_t, std::string_view) override {}
  // The positions are offsets within the range.
  void set_result_string(ss::row_t row, ss::col_t col, std::string_view value) override {
    result(row, col, Cell{Cell::Kind::Text, 0.0, std::string(value)});
  }
  void set_result_value(ss::row_t row, ss::col_t col, double value) override {
    result(row, col, Cell{Cell::Kind::Number, value, {}});
  }
  void set_result_bool(ss::row_t row, ss::col_t col, bool) override { result(row, col, {}); }
  void set_result_empty(ss::row_t row, ss::col_t col) override { result(row, col, {}); }
  void commit() override { m_range = {}; }

 private:
  void result(ss::row_t row, ss::col_t col, Cell cell);

  Sheet& m_sheet;
  ss::range_t m_range{};
};

class Sheet final : public ss::iface::import_sheet {
 public:
  // A sheet not asked for is read (the import cannot skip it) but keeps nothing.
  Sheet(bool kept, std::size_t& budget)
      : m_kept(kept), m_budget(budget), m_formula(*this), m_arrayFormula(*this) {}

  ss::iface::import_formula* get_formula() override { return &m_formula; }
  ss::iface::import_array_formula* get_array_formula() override { return &m_arrayFormula; }
  void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override {
    put(row, col, {Cell{Cell::Kind::Text, 0.0, std::string(s)}, std::nullopt});
  }
  void set_string(ss::row_t row, ss::col_t col, ss::string_id_t id) override {
    put(row, col, {Cell{Cell::Kind::Text, 0.0, {}}, id});
  }
  void set_value(ss::row_t row, ss::col_t col, double value) override {
    put(row, col, {Cell{Cell::Kind::Number, value, {}}, std::nullopt});
  }
  void set_bool(ss::row_t row, ss::col_t col, bool) override { put(row, col, {}); }
  void set_date_time(ss::row_t row, ss::col_t col, int, int, int, int, int, double) override {
    put(row, col, {});
  }
  void set_format(ss::row_t, ss::col_t, std::size_t) override {}
  void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, std::size_t) override {}
  void fill_down_cells(ss::row_t row, ss::col_t col, ss::row_t count) override {
    const auto it = m_cells.find(key(row, col));
    if (it == m_cells.end()) return;
    const Pending source = it->second;
    for (ss::row_t r = 1; r < count; ++r) put(row + r, col, source);
  }
  ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

  void put(ss::row_t row, ss::col_t col, Pending cell) {
    if (!m_kept || row < 0 || col < 0) return;
    auto [it, added] = m_cells.try_emplace(key(row, col), std::move(cell));
    if (!added) return;
    if (m_budget == 0) throw TooManyCells();
    --m_budget;
  }
  SheetCells resolve(const Strings& strings) const {
    SheetCells out;
    for (const auto& [k, pending] : m_cells) {
      Cell cell = pending.cell;
      if (pending.stringId) {
        const std::string* s = strings.get(*pending.stringId);
        if (s)
          cell.text = *s;
        else
          cell.kind = Cell::Kind::Other;
      }
      out.set(static_cast<int>(k >> 32), static_cast<int>(k & 0xFFFFFFFFu), std::move(cell));
    }
    return out;
  }

 private:
  static std::uint64_t key(ss::row_t row, ss::col_t col) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) |
           static_cast<std::uint32_t>(col);
  }

  bool m_kept;
  std::size_t& m_budget;
  Formula m_formula;
  ArrayFormula m_arrayFormula;
  std::map<std::uint64_t, Pending> m_cells;
};

void Formula::commit() { m_sheet.put(m_row, m_col, {m_cell, std::nullopt}); }

void ArrayFormula::result(ss::row_t row, ss::col_t col, Cell cell) {
  const long r = static_cast<long>(m_range.first.row) + row;
  const long c = static_cast<long>(m_range.first.column) + col;
  if (row < 0 || col < 0 || r > m_range.last.row || c > m_range.last.column) return;
  m_sheet.put(static_cast<ss::row_t>(r), static_cast<ss::col_t>(c),
              {std::move(cell), std::nullopt});
}

class Settings final : public ss::iface::import_global_settings {
 public:
  void set_origin_date(int, int, int) override {}
  void set_default_formula_grammar(ss::formula_grammar_t grammar) override { m_grammar = grammar; }
  ss::formula_grammar_t get_default_formula_grammar() const override { return m_grammar; }
  void set_character_set(orcus::character_set_t) override {}

 private:
  ss::formula_grammar_t m_grammar = ss::formula_grammar_t::unknown;
};

// The cell references of a .xlsx ("C7", "$C$7", "A1:B2"), zero-based.
class References final : public ss::iface::import_reference_resolver {
 public:
  ss::src_address_t resolve_address(std::string_view address) override {
    if (const std::size_t bang = address.rfind('!'); bang != std::string_view::npos)
      address.remove_prefix(bang + 1);
    ss::src_address_t out{0, 0, 0};
    std::size_t i = 0;
    long col = 0;
    long row = 0;
    if (i < address.size() && address[i] == '$') ++i;
    const std::size_t letters = i;
    for (; i < address.size() && address[i] >= 'A' && address[i] <= 'Z' && col <= 16384; ++i)
      col = col * 26 + (address[i] - 'A' + 1);
    if (i < address.size() && address[i] == '$') ++i;
    const std::size_t digits = i;
    for (; i < address.size() && address[i] >= '0' && address[i] <= '9' && row <= 1048576; ++i)
      row = row * 10 + (address[i] - '0');
    if (i == letters || i == digits || i != address.size() || col == 0 || row == 0 || col > 16384 ||
        row > 1048576)
      throw std::invalid_argument("not a cell reference");
    out.row = static_cast<ss::row_t>(row - 1);
    out.column = static_cast<ss::col_t>(col - 1);
    return out;
  }
  ss::src_range_t resolve_range(std::string_view range) override {
    const std::size_t colon = range.find(':');
    if (colon == std::string_view::npos) {
      const ss::src_address_t a = resolve_address(range);
      return {a, a};
    }
    return {resolve_address(range.substr(0, colon)), resolve_address(range.substr(colon + 1))};
  }
};

class Factory final : public ss::iface::import_factory {
 public:
  explicit Factory(const std::vector<std::string>& wanted) : m_wanted(wanted) {}

  ss::iface::import_global_settings* get_global_settings() override { return &m_settings; }
  ss::iface::import_shared_strings* get_shared_strings() override { return &m_strings; }
  ss::iface::import_styles* get_styles() override { return &m_styles; }
  ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override {
    return &m_references;
  }
  ss::iface::import_sheet* append_sheet(ss::sheet_t, std::string_view name) override {
    const bool kept = std::find(m_wanted.begin(), m_wanted.end(), name) != m_wanted.end() &&
                      std::find(m_names.begin(), m_names.end(), name) == m_names.end();
    m_names.emplace_back(name);
    m_sheets.push_back(std::make_unique<Sheet>(kept, m_budget));
    return m_sheets.back().get();
  }
  ss::iface::import_sheet* get_sheet(std::string_view name) override {
    for (std::size_t i = 0; i < m_names.size(); ++i) {
      if (m_names[i] == name) return m_sheets[i].get();
    }
    return nullptr;
  }
  ss::iface::import_sheet* get_sheet(ss::sheet_t index) override {
    if (index < 0 || static_cast<std::size_t>(index) >= m_sheets.size()) return nullptr;
    return m_sheets[static_cast<std::size_t>(index)].get();
  }
  void finalize() override {}

  WorkbookCells result() const {
    WorkbookCells out;
    out.sheetNames = m_names;
    for (std::size_t i = 0; i < m_names.size(); ++i) {
      if (std::find(m_wanted.begin(), m_wanted.end(), m_names[i]) == m_wanted.end()) continue;
      out.sheets.try_emplace(m_names[i], m_sheets[i]->resolve(m_strings));
    }
    return out;
  }

 private:
  const std::vector<std::string>& m_wanted;
  Settings m_settings;
  Strings m_strings;
  References m_references;
  IgnoredStyles m_styles;
  std::vector<std::string> m_names;
  std::vector<std::unique_ptr<Sheet>> m_sheets;
  std::size_t m_budget = kMaxKeptCells;
};

}  // namespace

CellsRead importCells(std::string_view package, WorkbookFormat format,
                      const std::vector<std::string>& wanted) {
  CellsRead r;
  Factory factory(wanted);
  // liborcus 0.17 is not safe to call from two threads at once (readers running together crash
  // inside read_stream, likely on what it builds at first use): one import at a time, while
  // the package check before it and the lesson after it stay parallel.
  static std::mutex importing;
  const std::lock_guard one(importing);
  try {
    if (format == WorkbookFormat::Xlsx) {
      orcus::orcus_xlsx filter(&factory);
      filter.read_stream(package);
    } else {
      orcus::orcus_ods filter(&factory);
      filter.read_stream(package);
    }
    r.cells = factory.result();
  } catch (const TooManyCells&) {
    r.reason = "il contient plus de cellules qu'une séance n'en remplit";
  } catch (const std::bad_alloc&) {
    r.reason = "la mémoire manque pour le lire";
  } catch (const std::exception&) {
    // liborcus reports a malformed part, a bad reference or a broken archive alike.
    r.reason = "son contenu est endommagé";
  }
  return r;
}

}  // namespace ocrelis::export_
