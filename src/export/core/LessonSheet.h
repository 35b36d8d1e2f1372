#pragma once

#include <xlsxwriter.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/Absorbance.h"
#include "export/core/LessonRecord.h"
#include "export/core/WorkbookCells.h"

// The hidden sheet "Ocrelis": what the visible sheets cannot hold for the workbook to open
// again as the lesson it was. One labelled column per item: its label in row 1, its values
// from row 2 down, in the order of kLessonItems; the reader finds an item by its label, so a
// column moved by a spreadsheet is still found.
//
// Doubles are written as texts in their shortest exact form (the writer library rounds a
// number cell to 16 digits) and an absorbance that a measurement replaced by zero as the
// whole number "0"; whole numbers are number cells, texts text cells, an empty slot an empty
// cell.
namespace ocrelis::export_ {

inline constexpr const char* kLessonSheetName = "Ocrelis";
inline constexpr int kLessonSheetVersion = 1;

enum class LessonItem {
  Version,
  ModelWavelengths,
  SelectedWavelength,
  Spectrum,
  Unit,
  Entries,
  Concentrations,
  Absorbances,
  PairConcentrations,
  PairAbsorbances,
  XAbsorbance,
  XConcentration,
  XText,
  XHistoryAbsorbances,
  XHistoryConcentrations,
  XAdd,
  KineticsEntries,
  KineticsSettings,
  KineticsTimes,
  KineticsAbsorbances,
};

struct LessonItemColumn {
  LessonItem item;
  const char* label;
};

inline constexpr std::array<LessonItemColumn, 20> kLessonItems = {{
    {LessonItem::Version, "Classeur de séance Ocrelis, version"},
    {LessonItem::ModelWavelengths, "Longueurs d'onde de l'instrument (nm)"},
    {LessonItem::SelectedWavelength, "Longueur d'onde choisie"},
    {LessonItem::Spectrum, "Spectre : absorbances"},
    {LessonItem::Unit, "Unité"},
    {LessonItem::Entries, "Cuves : saisies des concentrations"},
    {LessonItem::Concentrations, "Cuves : concentrations"},
    {LessonItem::Absorbances, "Cuves : absorbances"},
    {LessonItem::PairConcentrations, "Couples : concentrations"},
    {LessonItem::PairAbsorbances, "Couples : absorbances"},
    {LessonItem::XAbsorbance, "X : absorbance (-1 sans valeur)"},
    {LessonItem::XConcentration, "X : concentration (-1 sans valeur)"},
    {LessonItem::XText, "X : texte affiché (0 aucun, 1 ou 2 décimales)"},
    {LessonItem::XHistoryAbsorbances, "Historique de X : absorbances"},
    {LessonItem::XHistoryConcentrations, "Historique de X : concentrations"},
    {LessonItem::XAdd, "X : ajouter à l'historique (1 oui, 0 non)"},
    {LessonItem::KineticsEntries, "Cinétique : réglages affichés (s, s, min)"},
    {LessonItem::KineticsSettings, "Cinétique : réglages de la mesure (s, s, min)"},
    {LessonItem::KineticsTimes, "Cinétique : temps (s)"},
    {LessonItem::KineticsAbsorbances, "Cinétique : absorbances"},
}};

// The exact texts of the hidden sheet, and their reading back (nullopt for anything else).
std::string exactText(double value);
std::string exactText(const core::Absorbance& a);
std::optional<double> exactDouble(std::string_view text);
std::optional<core::Absorbance> exactAbsorbance(std::string_view text);

// Adds the hidden sheet, last. The workbook must already have a visible sheet.
lxw_error writeLessonSheet(lxw_workbook* wb, const LessonRecord& lesson);

// The lesson as the hidden sheet holds it, or the reason (in French) why it cannot be read.
struct LessonSheetRead {
  std::optional<LessonRecord> lesson;
  std::string reason;
};
LessonSheetRead readLessonSheet(const SheetCells& cells);

}  // namespace ocrelis::export_
