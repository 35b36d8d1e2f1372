/*
 * Writes a lesson record to a hidden worksheet through the xlsxwriter library and reads it back
 * from a workbook's parsed cells. Writing goes one item column at a time through ColumnWriter,
 * which keeps only the first library error. Reading builds one ColumnReader that maps the labels
 * of row 1 to columns; its typed accessors throw Unreadable with a French reason naming the cell,
 * and readLessonSheet turns that into the result's reason. Doubles pass through exactText on the
 * way out and exactDouble or exactAbsorbance on the way in, so a value comes back as the same
 * double.
 */
#include "export/core/LessonSheet.h"

#include <charconv>
#include <cmath>
#include <map>
#include <vector>

namespace ocrelis::export_ {

namespace {

// Longer lists than these are not a lesson's.
constexpr std::size_t kMaxListLength = 100000;
// Bounds both the instrument's wavelength list and the spectrum read back.
constexpr std::size_t kMaxWavelengths = 64;

// The item's index in kLessonItems, which is also where writeLessonSheet put its label in row 1,
// so the values land under their own label.
lxw_col_t columnOf(LessonItem item) {
  for (std::size_t i = 0; i < kLessonItems.size(); ++i) {
    if (kLessonItems[i].item == item) return static_cast<lxw_col_t>(i);
  }
  return 0;
}

// Writes one item's column, row by row from row 2.
class ColumnWriter {
 public:
  // m_row starts at 1, the spreadsheet's row 2, and each call moves down one row, even one that
  // writes nothing.
  ColumnWriter(lxw_worksheet* ws, LessonItem item) : m_ws(ws), m_col(columnOf(item)) {}
  void number(double v) { add(worksheet_write_number(m_ws, m_row++, m_col, v, nullptr)); }
  void text(const std::string& s) {
    // An empty text is an empty cell: the writer library refuses an empty string.
    if (s.empty())
      ++m_row;
    else
      add(worksheet_write_string(m_ws, m_row++, m_col, s.c_str(), nullptr));
  }
  void blank() { ++m_row; }
  lxw_error error() const { return m_error; }

 private:
  // Keeps the first failure only; later cells are still attempted.
  void add(lxw_error e) {
    if (e != LXW_NO_ERROR && m_error == LXW_NO_ERROR) m_error = e;
  }
  lxw_worksheet* m_ws;
  lxw_col_t m_col;
  lxw_row_t m_row = 1;
  lxw_error m_error = LXW_NO_ERROR;
};

// Reads the items' columns, found by their labels in row 1.
class ColumnReader {
 public:
  // Only the first 256 columns of row 1 are scanned, and non-text cells are skipped. try_emplace
  // keeps the leftmost column with a given label, so a later duplicate label is ignored.
  explicit ColumnReader(const SheetCells& cells) : m_cells(cells) {
    for (int col = 0; col < 256; ++col) {
      const Cell* c = cells.at(0, col);
      if (!c || c->kind != Cell::Kind::Text) continue;
      for (const LessonItemColumn& column : kLessonItems) {
        if (c->text == column.label) m_columns.try_emplace(column.item, col);
      }
    }
  }
  bool has(LessonItem item) const { return m_columns.count(item) != 0; }

  // The cell of slot `index` (0 for row 2), nullptr when empty.
  const Cell* at(LessonItem item, std::size_t index) const {
    // missing() throws, so an end iterator is never dereferenced.
    const auto it = m_columns.find(item);
    if (it == m_columns.end()) missing(item);
    return m_cells.at(static_cast<int>(index) + 1, it->second);
  }
  // The length of a list: its cells down to the first empty one.
  std::size_t length(LessonItem item, std::size_t max) const {
    // Counts filled cells down to the first empty one and throws as soon as the count passes max.
    // With max 64, a 65th filled cell makes n 65 and the error names slot 64, the first one over
    // the limit.
    std::size_t n = 0;
    while (at(item, n)) {
      if (++n > max) bad(item, n - 1, "une liste plus longue qu'une séance n'en fait");
    }
    return n;
  }
  int whole(LessonItem item, std::size_t index) const {
    const Cell* c = at(item, index);
    // The 1e9 bound keeps the cast to int from overflowing; 2.5, infinity or a text cell are
    // refused.
    if (!c || c->kind != Cell::Kind::Number || !std::isfinite(c->number) ||
        c->number != std::floor(c->number) || std::abs(c->number) > 1e9)
      bad(item, index, "un nombre entier");
    return static_cast<int>(c->number);
  }
  std::optional<int> optionalWhole(LessonItem item, std::size_t index) const {
    if (!at(item, index)) return std::nullopt;
    return whole(item, index);
  }
  // An empty cell reads as an empty text, matching ColumnWriter::text, which leaves the cell
  // empty. A number cell is accepted and turned back into its plain text.
  std::string text(LessonItem item, std::size_t index) const {
    const Cell* c = at(item, index);
    if (!c) return {};
    if (c->kind == Cell::Kind::Number) return core::plainNumberText(c->number);
    if (c->kind != Cell::Kind::Text) bad(item, index, "un texte");
    return c->text;
  }
  double exact(LessonItem item, std::size_t index) const {
    // Going through text() accepts both text and number cells; an empty cell gives an empty text,
    // which exactDouble refuses.
    const std::optional<double> v = exactDouble(text(item, index));
    if (!v) bad(item, index, "un nombre");
    return *v;
  }
  core::Absorbance absorbance(LessonItem item, std::size_t index) const {
    const std::optional<core::Absorbance> a = exactAbsorbance(text(item, index));
    if (!a) bad(item, index, "une absorbance");
    return *a;
  }
  [[noreturn]] void bad(LessonItem item, std::size_t index, const char* want) const {
    const int col = m_columns.at(item);
    throw Unreadable{"la cellule " + cellName(static_cast<int>(index) + 1, col) +
                     " de la feuille « Ocrelis » ne contient pas " + want};
  }
  [[noreturn]] static void missing(LessonItem item) {
    for (const LessonItemColumn& column : kLessonItems) {
      if (column.item == item)
        throw Unreadable{std::string("la feuille « Ocrelis » n'a plus sa colonne « ") +
                         column.label + " »"};
    }
    throw Unreadable{"la feuille « Ocrelis » est incomplète"};
  }

 private:
  const SheetCells& m_cells;
  std::map<LessonItem, int> m_columns;
};

// Counts the list first (throwing when too long), then reads each slot with read, which may throw
// on a bad cell.
template <typename T, typename Read>
std::vector<T> list(const ColumnReader& in, LessonItem item, std::size_t max, Read read) {
  std::vector<T> out;
  const std::size_t n = in.length(item, max);
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(read(i));
  return out;
}

}  // namespace

std::string exactText(double value) { return core::plainNumberText(value); }
std::string exactText(const core::Absorbance& a) { return core::plainNumberText(a); }

// from_chars must consume the whole text, so "1.5x", "1,5" and "" give nullopt, as do infinities
// and NaN.
std::optional<double> exactDouble(std::string_view text) {
  double v = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return {};
  return v;
}

std::optional<core::Absorbance> exactAbsorbance(std::string_view text) {
  // Checked before parsing so that "0" means a zeroed absorbance; "0.0" still reads as
  // measured(0.0).
  if (text == "0") return core::Absorbance::zeroed();
  const std::optional<double> v = exactDouble(text);
  if (!v) return {};
  return core::Absorbance::measured(*v);
}

lxw_error writeLessonSheet(lxw_workbook* wb, const LessonRecord& l) {
  lxw_worksheet* ws = workbook_add_worksheet(wb, kLessonSheetName);
  // A null worksheet is reported as this error, whatever the library's cause.
  if (!ws) return LXW_ERROR_SHEETNAME_ALREADY_USED;
  worksheet_hide(ws);
  lxw_error error = LXW_NO_ERROR;
  const auto add = [&](lxw_error e) {
    if (e != LXW_NO_ERROR && error == LXW_NO_ERROR) error = e;
  };
  // Every column gets width 24, then row 1 gets each item's label in kLessonItems order.
  add(worksheet_set_column(ws, 0, static_cast<lxw_col_t>(kLessonItems.size() - 1), 24, nullptr));
  for (std::size_t i = 0; i < kLessonItems.size(); ++i) {
    add(worksheet_write_string(ws, 0, static_cast<lxw_col_t>(i), kLessonItems[i].label, nullptr));
  }
  // A fresh writer per item, so each column starts again at row 2; its first error joins the
  // sheet's.
  const auto column = [&](LessonItem item, auto fill) {
    ColumnWriter w(ws, item);
    fill(w);
    add(w.error());
  };
  column(LessonItem::Version, [&](ColumnWriter& w) { w.number(kLessonSheetVersion); });
  column(LessonItem::ModelWavelengths, [&](ColumnWriter& w) {
    for (int nm : l.liste_longueurs_onde) w.number(nm);
  });
  column(LessonItem::SelectedWavelength,
         [&](ColumnWriter& w) { w.text(l.longueur_onde_selection); });
  column(LessonItem::Spectrum, [&](ColumnWriter& w) {
    for (const auto& a : l.liste_absorbances_spectre) w.text(exactText(a));
  });
  column(LessonItem::Unit, [&](ColumnWriter& w) { w.text(l.unite); });
  column(LessonItem::Entries, [&](ColumnWriter& w) {
    for (const std::string& s : l.saisies) w.text(s);
  });
  column(LessonItem::Concentrations, [&](ColumnWriter& w) {
    // An unset concentration still takes its row, keeping slot i on the same row as its entry and
    // absorbance.
    for (const auto& c : l.concentrations) c ? w.text(exactText(*c)) : w.blank();
  });
  column(LessonItem::Absorbances, [&](ColumnWriter& w) {
    for (const auto& a : l.absorbances) a ? w.text(exactText(*a)) : w.blank();
  });
  column(LessonItem::PairConcentrations, [&](ColumnWriter& w) {
    for (double c : l.liste_concentrations) w.text(exactText(c));
  });
  column(LessonItem::PairAbsorbances, [&](ColumnWriter& w) {
    for (const auto& a : l.liste_absorbances) w.text(exactText(a));
  });
  column(LessonItem::XAbsorbance, [&](ColumnWriter& w) { w.text(exactText(l.valeur_abs_cuveX)); });
  column(LessonItem::XConcentration,
         [&](ColumnWriter& w) { w.text(exactText(l.valeur_concentration_cuveX)); });
  column(LessonItem::XText, [&](ColumnWriter& w) {
    // The enum is stored as its integer; readLessonSheet accepts only 0, 1 or 2.
    w.number(static_cast<double>(static_cast<int>(l.texte_concentration_cuveX)));
  });
  column(LessonItem::XHistoryAbsorbances, [&](ColumnWriter& w) {
    for (const auto& a : l.liste_valeur_abs_cuveX) w.text(exactText(a));
  });
  column(LessonItem::XHistoryConcentrations, [&](ColumnWriter& w) {
    for (double c : l.liste_valeur_concentration_cuveX) w.text(exactText(c));
  });
  column(LessonItem::XAdd, [&](ColumnWriter& w) { w.number(l.ajouter_valeur_cuveX ? 1 : 0); });
  column(LessonItem::KineticsEntries, [&](ColumnWriter& w) {
    w.text(l.delai_saisie);
    w.text(l.intervalle_saisie);
    w.text(l.duree_totale_saisie);
  });
  column(LessonItem::KineticsSettings, [&](ColumnWriter& w) {
    // Delay, interval and total duration in that fixed order, an empty cell for an unset one, read
    // back by optionalWhole.
    for (const auto* s : {&l.delai, &l.intervalle, &l.duree_totale}) *s ? w.number(**s) : w.blank();
  });
  column(LessonItem::KineticsTimes, [&](ColumnWriter& w) {
    for (int t : l.liste_temps) w.number(t);
  });
  column(LessonItem::KineticsAbsorbances, [&](ColumnWriter& w) {
    for (const auto& a : l.liste_absorbance_cinetique) w.text(exactText(a));
  });
  return error;
}

LessonSheetRead readLessonSheet(const SheetCells& cells) {
  LessonSheetRead r;
  try {
    const ColumnReader in(cells);
    // A sheet named "Ocrelis" without the version label is not one this code wrote.
    if (!in.has(LessonItem::Version))
      throw Unreadable{"la feuille « Ocrelis » n'est pas celle d'un classeur de séance"};
    const int version = in.whole(LessonItem::Version, 0);
    // A newer version is refused before anything else is read, since its columns may mean
    // something else.
    if (version > kLessonSheetVersion)
      throw Unreadable{"il a été écrit par une version plus récente d'Ocrelis"};
    if (version < 1) in.bad(LessonItem::Version, 0, "un numéro de version");

    LessonRecord l;
    using I = LessonItem;
    l.liste_longueurs_onde =
        list<int>(in, I::ModelWavelengths, kMaxWavelengths,
                  [&](std::size_t i) { return in.whole(I::ModelWavelengths, i); });
    l.longueur_onde_selection = in.text(I::SelectedWavelength, 0);
    l.liste_absorbances_spectre =
        list<core::Absorbance>(in, I::Spectrum, kMaxWavelengths,
                               [&](std::size_t i) { return in.absorbance(I::Spectrum, i); });
    l.unite = in.text(I::Unit, 0);
    // The standards' slots are read by index over the fixed size of saisies, not as a list, so an
    // empty slot between filled ones is kept as an empty entry.
    for (std::size_t i = 0; i < l.saisies.size(); ++i) {
      l.saisies[i] = in.text(I::Entries, i);
      if (in.at(I::Concentrations, i)) l.concentrations[i] = in.exact(I::Concentrations, i);
      if (in.at(I::Absorbances, i)) l.absorbances[i] = in.absorbance(I::Absorbances, i);
    }
    // An eighth slot is an eighth standard.
    for (I item : {I::Entries, I::Concentrations, I::Absorbances}) {
      // A filled cell just past the last slot in any of the three columns means one standard too
      // many.
      if (in.at(item, l.saisies.size())) throw Unreadable{"il contient plus de 7 étalons"};
    }
    const std::size_t maxPairs = l.saisies.size();
    // The pair lists are counted against kMaxListLength first so that too many pairs gives this
    // reason, not the generic long-list one; they can never hold more pairs than there are
    // standards.
    if (in.length(I::PairConcentrations, kMaxListLength) > maxPairs ||
        in.length(I::PairAbsorbances, kMaxListLength) > maxPairs)
      throw Unreadable{"il contient plus de 7 étalons"};
    l.liste_concentrations = list<double>(in, I::PairConcentrations, maxPairs, [&](std::size_t i) {
      return in.exact(I::PairConcentrations, i);
    });
    l.liste_absorbances =
        list<core::Absorbance>(in, I::PairAbsorbances, maxPairs,
                               [&](std::size_t i) { return in.absorbance(I::PairAbsorbances, i); });
    l.valeur_abs_cuveX = in.absorbance(I::XAbsorbance, 0);
    l.valeur_concentration_cuveX = in.exact(I::XConcentration, 0);
    const int form = in.whole(I::XText, 0);
    // Anything outside the enum's three values is refused before the cast.
    if (form < 0 || form > 2) in.bad(I::XText, 0, "0, 1 ou 2");
    l.texte_concentration_cuveX = static_cast<XConcentrationText>(form);
    l.liste_valeur_abs_cuveX = list<core::Absorbance>(
        in, I::XHistoryAbsorbances, kMaxListLength,
        [&](std::size_t i) { return in.absorbance(I::XHistoryAbsorbances, i); });
    l.liste_valeur_concentration_cuveX =
        list<double>(in, I::XHistoryConcentrations, kMaxListLength,
                     [&](std::size_t i) { return in.exact(I::XHistoryConcentrations, i); });
    const int add = in.whole(I::XAdd, 0);
    // Only 0 or 1; 2 is refused rather than read as true.
    if (add != 0 && add != 1) in.bad(I::XAdd, 0, "0 ou 1");
    l.ajouter_valeur_cuveX = add == 1;
    l.delai_saisie = in.text(I::KineticsEntries, 0);
    l.intervalle_saisie = in.text(I::KineticsEntries, 1);
    l.duree_totale_saisie = in.text(I::KineticsEntries, 2);
    // An empty cell reads as nullopt, as writeLessonSheet writes an unset setting.
    l.delai = in.optionalWhole(I::KineticsSettings, 0);
    l.intervalle = in.optionalWhole(I::KineticsSettings, 1);
    l.duree_totale = in.optionalWhole(I::KineticsSettings, 2);
    l.liste_temps = list<int>(in, I::KineticsTimes, kMaxListLength,
                              [&](std::size_t i) { return in.whole(I::KineticsTimes, i); });
    l.liste_absorbance_cinetique = list<core::Absorbance>(
        in, I::KineticsAbsorbances, kMaxListLength,
        [&](std::size_t i) { return in.absorbance(I::KineticsAbsorbances, i); });
    // The lesson is set only once every item has been read; on any Unreadable it stays empty and
    // only the reason is filled.
    r.lesson = std::move(l);
  } catch (const Unreadable& e) {
    r.reason = e.reason;
  }
  return r;
}

}  // namespace ocrelis::export_
