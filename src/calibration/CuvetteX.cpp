#include "calibration/CuvetteX.h"

#include "ui/Canvas.h"
#include "ui/Look.h"

namespace ocrelis::calibration {

namespace {
const QColor kLine{0x64, 0x64, 0x64};  // #646464
const QColor kText{0x40, 0x40, 0x40};  // #404040
// Column 1 of the table frame, 4 px right of the 850-px table canvas.
constexpr int kColumnX = 850 + 4;
}  // namespace

CuvetteX::CuvetteX(ui::AppContext context, Calibration& calibration,
                   measure::AbsorbanceMeasurement& measurement, QWidget& tableFrame)
    : m_ctx(std::move(context)), m_cal(calibration), m_measurement(measurement) {
  m_canvas = new ui::Canvas(90, 130, Qt::white, 2, kLine, &tableFrame);
  m_canvas->setObjectName(QStringLiteral("canvas_tableauX"));
  m_canvas->move(kColumnX, 0);
  const QFont bold14 = m_ctx.look.roboto(14, true);
  m_concentration = m_canvas->addText({}, bold14, kText, {45, 70}, ui::Anchor::Centre,
                                      {QStringLiteral("affichage_concentration_cuveX")});
  m_absorbance = m_canvas->addText({}, bold14, kText, {45, 112}, ui::Anchor::Centre,
                                   {QStringLiteral("affichage_abs_cuveX")});
}

void CuvetteX::blankTexts() {
  m_concentration->setText({});
  m_absorbance->setText({});
}

}  // namespace ocrelis::calibration
