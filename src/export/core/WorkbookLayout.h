#pragma once

// The cells of the visible data tables, zero-based (row 5 is the sheet's row 6, column 2 its
// column C): the writer puts the data there and the reader takes them back from there. The
// result blocks beside the charts are WorkbookResults'.
namespace ocrelis::export_ {

inline constexpr const char* kSpectrumSheetName = "Spectre d'absorbance";
inline constexpr const char* kLawSheetName = "Loi_de_Beer_Lambert";
inline constexpr const char* kKineticsSheetName = "Cinétique";

// Spectrum: the wavelengths in row 6 and the absorbances in row 7, from column C.
inline constexpr int kSpectrumWavelengthRow = 5;
inline constexpr int kSpectrumAbsorbanceRow = 6;
inline constexpr int kSpectrumFirstCol = 2;

// Law: the cuvette numbers in row 6, the concentrations in row 7 and the absorbances in
// row 8; the pairs packed in C..I, the hidden zero in J7, the X history from column K; the
// concentration title "Concentration (unit)" in B7.
inline constexpr int kLawHeaderRow = 5;
inline constexpr int kLawConcentrationRow = 6;
inline constexpr int kLawAbsorbanceRow = 7;
inline constexpr int kLawTitleCol = 1;
inline constexpr int kLawFirstPairCol = 2;
inline constexpr int kLawHiddenZeroCol = 9;
inline constexpr int kLawFirstXCol = 10;

// Kinetics: the times in column B and the absorbances in column C, from row 7.
inline constexpr int kKineticsFirstRow = 6;
inline constexpr int kKineticsTimeCol = 1;
inline constexpr int kKineticsAbsorbanceCol = 2;

}  // namespace ocrelis::export_
