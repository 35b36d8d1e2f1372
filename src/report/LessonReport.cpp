/*
 * Builds the lesson's ReportDocument from the application state and hands it to the report window.
 * lessonReport writes the header (date, instrument, wavelength), then one part for each section
 * lessonTexts gives: spectrum, calibration and kinetics, in that order. Each part redraws its
 * graph from the state on a figure sized here in millimetres, with the screen's looks at report
 * font sizes. It then turns the ready-made texts into table and line blocks.
 * LessonReport::imprimer_compte_rendu does this for the present moment and the last workbook's
 * name.
 */
#include "report/LessonReport.h"

#include <QFileInfo>

#include "calibration/LawGraph.h"
#include "calibration/core/LawPlot.h"
#include "calibration/core/ProportionalModel.h"
#include "core/AppState.h"
#include "kinetics/KineticsGraph.h"
#include "kinetics/core/KineticsModel.h"
#include "measure/SpectrumGraph.h"
#include "plot/Figure.h"
#include "plot/HoverCursor.h"
#include "report/ReportFigures.h"
#include "report/ReportWindow.h"
#include "report/core/ReportTexts.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "ui/WorkbookFolder.h"

namespace ocrelis::report {

namespace {

// Paper sizes, in millimetres: the page is 180 mm wide inside its margins.
constexpr double kSpectrumWidthMm = 110.0;
// The spectrum and law figures are 110 mm wide with their tables beside them: 180 mm less 110 mm
// and the painter's 5 mm gap leaves 65 mm for the table.
constexpr double kSpectrumHeightMm = 72.0;
constexpr double kLawWidthMm = 110.0;
constexpr double kLawHeightMm = 78.0;
constexpr double kKineticsWidthMm = 180.0;
constexpr double kKineticsHeightMm = 80.0;

// The screens' looks with a report's font sizes: the figures are printed at their own size.
constexpr measure::SpectrumStyle kSpectrumStyle{
    kSpectrumWidthMm / 25.4, kSpectrumHeightMm / 25.4, kFigureDpi, 4.0, 4.0, 5.0, 11.0, 4.0};
constexpr calibration::LawStyle kLawStyle{11.0, 5.0, 1.5, 60.0, 10.0, {0.16, 0.78}};
// The first two values are the figure's size in inches, by the same division as reportFigure: 180
// / 25.4 ≈ 7.09 and 80 / 25.4 ≈ 3.15.
constexpr kinetics::KineticsStyle kKineticsStyle{
    kKineticsWidthMm / 25.4, kKineticsHeightMm / 25.4, kFigureDpi, 1.2, 1.15, 5.0, 11.0, 4.0};

QString q(const std::string& text) { return QString::fromStdString(text); }

// Copies the header and rows as they are; widths stay empty, so the painter sizes the columns to
// their texts, at the default 9 pt.
ReportTable tableOf(const TextTable& table) {
  ReportTable out;
  for (const std::string& h : table.header) out.header << q(h);
  for (const auto& row : table.rows) {
    QStringList cells;
    for (const std::string& c : row) cells << q(c);
    out.rows.push_back(cells);
  }
  return out;
}

// Lines and remarks are pushed together, so remark i flags line i when the painter reads them.
ReportBlock linesBlock(const std::vector<ResultLine>& lines) {
  ReportBlock block;
  block.kind = ReportBlock::Kind::Lines;
  for (const ResultLine& line : lines) {
    block.lines << q(line.text);
    block.remarks.push_back(line.remark);
  }
  return block;
}

std::optional<ReportPart> spectrumPart(const core::AppState& state, const SpectrumTexts& texts,
                                       const ui::Pictures& pictures) {
  // Only the file name of the stored picture path is kept and looked up through pictures; with no
  // stored path it is « spectre_fond.png ».
  const QString name = QFileInfo(q(state.image_spectre_fond.value_or(""))).fileName();
  const QImage background(
      pictures.path(name.isEmpty() ? QStringLiteral("spectre_fond.png") : name));
  auto figure = reportFigure(kSpectrumWidthMm, kSpectrumHeightMm);
  plot::HoverCursor cursor(*figure);
  // When drawSpectrum returns false no part is made, and the report goes on without the spectrum.
  if (!measure::drawSpectrum(*figure, cursor, kSpectrumStyle, state.liste_longueurs_onde,
                             state.liste_absorbances_spectre, background))
    return std::nullopt;
  ReportPart part{QStringLiteral("Spectre d'absorbance"), {}};
  part.blocks.push_back(figureBlock(std::move(figure), kSpectrumWidthMm, tableOf(texts.table)));
  return part;
}

ReportPart calibrationPart(const core::AppState& state, const CalibrationTexts& texts) {
  calibration::LawPlot plan =
      calibration::planLawPlot(state.liste_concentrations, state.liste_absorbances, true, false);
  // An absorbance counts as the unknown's reading only above core::kNoValue, and only when
  // concentrationX gives a concentration for it with the law's k.
  const double ax = state.valeur_abs_cuveX.value();
  if (ax > core::kNoValue) {
    if (const auto cx = calibration::concentrationX(ax, plan.k))
      plan.xReading = calibration::DataPoint{*cx, ax};
  }
  // The equation is drawn with decimal commas, like the figure's ticks.
  plan.equation = decimalCommas(plan.equation);
  auto figure = reportFigure(kLawWidthMm, kLawHeightMm);
  plot::HoverCursor cursor(*figure);
  calibration::drawLawPlot(*figure, cursor, plan, kLawStyle, q(state.unite),
                           q(state.longueur_onde_selection));
  ReportPart part{QStringLiteral("Loi de Beer-Lambert"), {}};
  part.blocks.push_back(figureBlock(std::move(figure), kLawWidthMm, tableOf(texts.standards)));
  // The result lines block is left out when there are none.
  if (!texts.lines.empty()) part.blocks.push_back(linesBlock(texts.lines));
  return part;
}

ReportPart kineticsPart(const core::AppState& state, const KineticsTexts& texts) {
  // Without a model the curve stays empty, and drawKinetics gets an empty curve.
  const std::optional<kinetics::KineticsModel> model =
      kinetics::kineticsModel(state.liste_temps_min, state.liste_absorbance_cinetique);
  std::vector<QPointF> curve;
  if (model) {
    for (const auto& [t, a] : kinetics::modelCurve(*model)) curve.emplace_back(t, a);
  }
  auto figure = reportFigure(kKineticsWidthMm, kKineticsHeightMm);
  plot::HoverCursor cursor(*figure);
  const QString label = state.longueur_onde_selection.empty()
                            ? QStringLiteral("Absorbance")
                            : QStringLiteral("Absorbance à ") + q(state.longueur_onde_selection);
  // A run with no stored total duration is drawn over 20.
  kinetics::drawKinetics(*figure, cursor, kKineticsStyle, state.liste_temps_min,
                         state.liste_absorbance_cinetique, state.duree_totale.value_or(20), label,
                         curve);
  ReportPart part{QStringLiteral("Cinétique"), {}};
  part.blocks.push_back(figureBlock(std::move(figure)));
  ReportBlock settings;
  settings.kind = ReportBlock::Kind::Lines;
  QStringList joined;
  // All settings go on one line joined by « ; », as « a ; b ; c » for three; with none, the line
  // is empty but still added.
  for (const std::string& s : texts.settings) joined << q(s);
  settings.lines << joined.join(QStringLiteral(" ; "));
  part.blocks.push_back(std::move(settings));
  // Unlike the calibration's, this result lines block is added even when it is empty.
  part.blocks.push_back(linesBlock(texts.lines));
  return part;
}

}  // namespace

ReportDocument lessonReport(const core::AppState& state, const ui::Pictures& pictures,
                            const QDateTime& when, const QString& group) {
  ReportDocument doc;
  doc.title = QStringLiteral("Compte rendu de TP — Ocrelis");
  doc.group = group;
  doc.header.emplace_back(QStringLiteral("Date"),
                          reportLocale().toString(when, QStringLiteral("dddd d MMMM yyyy, HH:mm")));
  const std::string model = instrumentModelText(state.liste_longueurs_onde);
  doc.header.emplace_back(QStringLiteral("Instrument"),
                          model.empty() ? QStringLiteral("non connecté") : q(model));
  doc.header.emplace_back(QStringLiteral("Longueur d'onde"),
                          state.longueur_onde_selection.empty() ? QStringLiteral("non choisie")
                                                                : q(state.longueur_onde_selection));

  const LessonTexts texts = lessonTexts(state);
  // The spectrum comes only when lessonTexts has one and drawSpectrum drew it.
  if (texts.spectrum) {
    if (auto part = spectrumPart(state, *texts.spectrum, pictures))
      doc.parts.push_back(std::move(*part));
  }
  // The kept spectra, once the lesson holds them, come here, after the spectrum.
  if (texts.calibration) doc.parts.push_back(calibrationPart(state, *texts.calibration));
  if (texts.kinetics) doc.parts.push_back(kineticsPart(state, *texts.kinetics));
  // The kept runs' table and their across-runs results, once they exist, follow the kinetics.
  return doc;
}

// Builds the report for this moment, named after the last workbook, and passes it to
// openReportWindow with the main window.
void LessonReport::imprimer_compte_rendu() {
  ReportDocument doc = lessonReport(m_ctx.state, m_ctx.pictures, QDateTime::currentDateTime(),
                                    ui::lastWorkbookName());
  openReportWindow(m_ctx.dialogs, std::move(doc), &m_ctx.window);
}

}  // namespace ocrelis::report
