#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "classresults/core/ClassRows.h"

// The class's result from the groups counted: mean, standard deviation and type-A uncertainty,
// and the comparison of every group and of the mean with a reference value.
namespace ocrelis::classresults {

inline constexpr const char* kNoUncertainty = "incertitude non calculable";

// Mean, s with n − 1, u = s/√n, U = 2u; s and u from two values on.
struct Statistics {
  std::size_t n = 0;
  double mean = 0.0;
  std::optional<double> s;
  std::optional<double> u;
  std::optional<double> expanded() const {
    return u ? std::optional<double>(2.0 * *u) : std::nullopt;
  }
};
Statistics statistics(const std::vector<double>& values);

// z = |x − reference| / u; none without a usable u.
std::optional<double> zScore(double value, double reference, std::optional<double> u);

// Compatible when z ≤ 2.
bool compatible(double z);
// "z = 1.35 : compatible", "z = 3.10 : non compatible".
std::string zText(double z);

// En = |x − reference| / U, U the expanded uncertainty as the group's box states it; none
// without a usable U.
std::optional<double> enScore(double value, double reference, std::optional<double> expanded);
// A group is compatible when En ≤ 1: the reference lies within C_X ± U.
bool compatibleEn(double en);
// "0.68 : compatible (z = 1.35)", the curriculum's z beside.
std::string enText(double en, std::optional<double> z);
// What a "non compatible" group may mean, for its remark: a solution or a reading to check,
// never a U that is narrow.
inline constexpr const char* kNotCompatibleRemark =
    "la référence est hors de C_X ± U : vérifier les solutions (étalons, dilution de X) et la "
    "lecture de X ; un U étroit n'est pas une faute";

// A reference value typed with its unit, the prepared concentration.
struct Reference {
  double value = 0.0;
  std::string unit = "mol/L";
};

// A reference typed in the entry: a number with a point or a comma, blanks around it; none
// for anything else, for a value that is not finite or not above 0.
std::optional<double> parseReference(const std::string& text);

struct ClassResult {
  ClassRows rows;
  Statistics cx;  // of the counted groups' C_X, in rows.frame.unit
  Statistics k;   // of their k, in the inverse unit
  // In the class unit; none without a reference or with one of another kind of unit.
  std::optional<double> reference;
  std::optional<double> zMean;  // of the mean, with u = s/√n
};

// The rows, their z, and the statistics of the counted ones.
ClassResult classResult(const std::vector<GroupFile>& files,
                        const std::optional<Reference>& reference);

// "C_X = (5.320 ± 0.040)·10⁻⁶ mol/L (n = 12, U = 2u)" from two values on, as the result box
// writes a value with its uncertainty; "C_X = 5.320·10⁻⁶ mol/L (n = 1) : incertitude non
// calculable" below; "C_X : aucun groupe compté" for none.
std::string classResultText(const std::string& name, const Statistics& s, const std::string& unit);

// "s = 0.060·10⁻⁶ mol/L, u = s/√n = 0.020·10⁻⁶ mol/L" in the power of ten of the result's
// text; empty below two values.
std::string spreadText(const Statistics& s, const std::string& unit);

}  // namespace ocrelis::classresults
