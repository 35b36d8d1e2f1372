#include "export/core/VisibleSheets.h"

#include <algorithm>
#include <cmath>

#include "calibration/core/ConcentrationSyntax.h"
#include "core/AppState.h"
#include "export/core/WorkbookLayout.h"

namespace ocrelis::export_ {

namespace {

// More values than these are not a lesson's: a model has 8 wavelengths, a run of an hour at
// 5 s has 721 points.
constexpr int kMaxSpectrumColumns = 64;
constexpr int kMaxLongList = 100000;

std::string where(int row, int col, const char* sheet) {
  return "la cellule " + cellName(row, col) + " de la feuille « " + sheet + " »";
}

double number(const SheetCells& s, int row, int col, const char* sheet) {
  const Cell* c = s.at(row, col);
  const std::optional<double> v = c ? cellNumber(*c) : std::nullopt;
  if (!v) {
    if (c && c->kind == Cell::Kind::Number)
      throw Unreadable{where(row, col, sheet) + " n'est pas un nombre fini"};
    throw Unreadable{where(row, col, sheet) + " ne contient pas un nombre"};
  }
  return *v;
}

int whole(const SheetCells& s, int row, int col, const char* sheet, const char* what) {
  const double v = number(s, row, col, sheet);
  if (v != std::floor(v) || std::abs(v) > 1e9)
    throw Unreadable{where(row, col, sheet) + " ne contient pas " + what};
  return static_cast<int>(v);
}

bool filled(const SheetCells& s, int row, int col) { return s.at(row, col) != nullptr; }

}  // namespace

std::optional<double> cellNumber(const Cell& cell) {
  if (cell.kind == Cell::Kind::Number) {
    if (!std::isfinite(cell.number)) return std::nullopt;
    return cell.number;
  }
  if (cell.kind != Cell::Kind::Text) return std::nullopt;
  std::string text = cell.text;
  const std::size_t comma = text.find(',');
  if (comma != std::string::npos) {
    // One comma as the decimal separator, never beside a point (no thousands separators).
    if (text.find('.') != std::string::npos || text.find(',', comma + 1) != std::string::npos)
      return std::nullopt;
    text[comma] = '.';
  }
  return calibration::parseConcentration(text);
}

VisibleSpectrum readVisibleSpectrum(const SheetCells& s) {
  const char* const sheet = kSpectrumSheetName;
  VisibleSpectrum v;
  for (int col = kSpectrumFirstCol;
       filled(s, kSpectrumWavelengthRow, col) || filled(s, kSpectrumAbsorbanceRow, col); ++col) {
    if (col - kSpectrumFirstCol >= kMaxSpectrumColumns)
      throw Unreadable{"le spectre a plus de longueurs d'onde qu'un instrument"};
    if (!filled(s, kSpectrumWavelengthRow, col) || !filled(s, kSpectrumAbsorbanceRow, col))
      throw Unreadable{
          "les longueurs d'onde et les absorbances du spectre ne sont pas en même "
          "nombre (" +
          where(filled(s, kSpectrumWavelengthRow, col) ? kSpectrumAbsorbanceRow
                                                       : kSpectrumWavelengthRow,
                col, sheet) +
          " est vide)"};
    v.wavelengths.push_back(
        whole(s, kSpectrumWavelengthRow, col, sheet, "une longueur d'onde en nm entière"));
    v.absorbances.push_back(number(s, kSpectrumAbsorbanceRow, col, sheet));
  }
  return v;
}

VisibleLaw readVisibleLaw(const SheetCells& s) {
  const char* const sheet = kLawSheetName;
  VisibleLaw v;
  if (const Cell* title = s.at(kLawConcentrationRow, kLawTitleCol);
      title && title->kind == Cell::Kind::Text) {
    for (std::string_view unit : core::liste_unite) {
      if (title->text == "Concentration (" + std::string(unit) + ")") v.unit = std::string(unit);
    }
  }
  // Two values per column: a column with one of them is a pair that lost half of itself.
  const auto pairAt = [&](int col, std::vector<double>& cs, std::vector<double>& as) {
    const bool c = filled(s, kLawConcentrationRow, col);
    const bool a = filled(s, kLawAbsorbanceRow, col);
    if (c != a)
      throw Unreadable{"les concentrations et les absorbances ne sont pas en même nombre (" +
                       where(c ? kLawAbsorbanceRow : kLawConcentrationRow, col, sheet) +
                       " est vide)"};
    if (!c) return false;
    cs.push_back(number(s, kLawConcentrationRow, col, sheet));
    as.push_back(number(s, kLawAbsorbanceRow, col, sheet));
    return true;
  };
  for (int col = kLawFirstPairCol; col < kLawHiddenZeroCol; ++col)
    pairAt(col, v.concentrations, v.absorbances);
  // The hidden zero stands alone in J7; an absorbance under it is an eighth standard.
  if (filled(s, kLawAbsorbanceRow, kLawHiddenZeroCol))
    throw Unreadable{"il contient plus de 7 étalons"};
  for (int col = kLawFirstXCol;
       filled(s, kLawHeaderRow, col) || filled(s, kLawConcentrationRow, col) ||
       filled(s, kLawAbsorbanceRow, col);
       ++col) {
    if (col - kLawFirstXCol >= kMaxLongList) throw Unreadable{"l'historique de X est trop long"};
    if (!pairAt(col, v.xConcentrations, v.xAbsorbances))
      throw Unreadable{where(kLawConcentrationRow, col, sheet) + " est vide sous une mesure de X"};
  }
  return v;
}

VisibleKinetics readVisibleKinetics(const SheetCells& s) {
  const char* const sheet = kKineticsSheetName;
  VisibleKinetics v;
  for (int row = kKineticsFirstRow;
       filled(s, row, kKineticsTimeCol) || filled(s, row, kKineticsAbsorbanceCol); ++row) {
    if (row - kKineticsFirstRow >= kMaxLongList)
      throw Unreadable{"la cinétique a plus de points qu'une séance n'en mesure"};
    if (!filled(s, row, kKineticsTimeCol) || !filled(s, row, kKineticsAbsorbanceCol))
      throw Unreadable{
          "les temps et les absorbances de la cinétique ne sont pas en même nombre (" +
          where(row, filled(s, row, kKineticsTimeCol) ? kKineticsAbsorbanceCol : kKineticsTimeCol,
                sheet) +
          " est vide)"};
    const int t = whole(s, row, kKineticsTimeCol, sheet, "un temps entier en secondes");
    if (t < 0 || (!v.times.empty() && t <= v.times.back()))
      throw Unreadable{"les temps de la cinétique ne croissent pas (" +
                       where(row, kKineticsTimeCol, sheet) + ")"};
    v.times.push_back(t);
    v.absorbances.push_back(number(s, row, kKineticsAbsorbanceCol, sheet));
  }
  return v;
}

}  // namespace ocrelis::export_
