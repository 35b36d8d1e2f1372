/*
 * Lays a ReportDocument out on a paged device's pages and paints it with QCPPainter. Layout::run
 * goes down the page with one cursor, m_y: the header, then each part kept whole on one page, then
 * the optional conclusion box and the footer. Every step measures its height and moves m_y whether
 * it paints or not. paintReport therefore runs it once without a painter to count the pages, then
 * again with one, writing « page n / total » in each footer. Lengths are device pixels, converted
 * from millimetres and points by Units.
 */
#include <qcustomplot.h>

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <algorithm>
#include <cmath>

#include "plot/Figure.h"
#include "plot/PlotCanvas.h"
#include "report/ReportDocument.h"

namespace ocrelis::report {

namespace {

constexpr double kMarginMm = 15.0;
// A band at the bottom of the paintable area holds the footer; parts are fitted above it.
constexpr double kFooterMm = 6.0;
constexpr double kPartGapMm = 5.0;
constexpr double kBlockGapMm = 2.5;
constexpr double kSideGapMm = 5.0;
constexpr double kCellPadMm = 1.0;
constexpr double kMinConclusionMm = 35.0;
constexpr double kRuleStepMm = 8.0;
const QColor kTitleColour(0x00, 0x70, 0xc0);
const QColor kHeaderFill(0xe8, 0xee, 0xf4);
const QColor kGridColour(0x80, 0x80, 0x80);
const QColor kRuleColour(0xc8, 0xc8, 0xc8);

// Every length of the page in the device's own pixels, from millimetres and points.
class Units {
 public:
  // The vertical resolution serves both directions: at 600 dpi, 15 mm gives 600 × 15 / 25.4 ≈ 354
  // px.
  explicit Units(const QPagedPaintDevice& device) : m_dpi(device.logicalDpiY()) {}
  double mm(double v) const { return v * m_dpi / 25.4; }
  // Point sizes become pixels only where the font is measured or painted on the device.
  QFont font(double pt, bool bold = false, bool italic = false) const {
    QFont f;
    f.setPointSizeF(pt);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
  }

 private:
  double m_dpi;
};

class Layout {
 public:
  // m_bottom is computed with m_u, which is declared before it among the fields and so is built
  // first.
  Layout(QPagedPaintDevice& device, const ReportDocument& doc)
      : m_device(device),
        m_doc(doc),
        m_u(device),
        m_width(device.width()),
        m_bottom(device.height() - m_u.mm(kFooterMm)) {}

  // Lays the report out, painting when a painter is given; returns the number of pages.
  int run(QCPPainter* painter, int pageCount) {
    m_painter = painter;
    m_pageCount = pageCount;
    m_page = 1;
    m_y = 0.0;
    header();
    for (const ReportPart& part : m_doc.parts) {
      // Parts are never split. One that does not fit below what is already on the page starts a
      // new page, and one taller than a page is still painted whole from the top of its page.
      const double height = partHeight(part);
      if (m_y > 0.0 && m_y + height > m_bottom) newPage();
      paintPart(part);
      m_y += m_u.mm(kPartGapMm);
    }
    // The conclusion takes what is left on the last page, then that page gets its footer.
    if (m_doc.conclusion) conclusion();
    footer();
    return m_page;
  }

 private:
  // Closes the current page with its footer before counting the next; the device only turns a page
  // when painting, so the dry pass just counts.
  void newPage() {
    footer();
    if (m_painter) m_device.newPage();
    ++m_page;
    m_y = 0.0;
  }

  void footer() {
    if (!m_painter) return;
    const QFont f = m_u.font(8.0);
    m_painter->setFont(f);
    m_painter->setPen(Qt::darkGray);
    const QRectF at(0, m_bottom, m_width, m_u.mm(kFooterMm));
    // In the painting pass m_pageCount is the dry pass's result, so the second of three pages
    // reads « page 2 / 3 ».
    m_painter->drawText(at, Qt::AlignRight | Qt::AlignBottom,
                        QStringLiteral("Ocrelis — page %1 / %2").arg(m_page).arg(m_pageCount));
    m_painter->setPen(Qt::black);
  }

  // Height of the text wrapped at width, measured on the device; the 1e6 height leaves wrapping as
  // the only limit.
  double textHeight(const QString& text, const QFont& font, double width) const {
    const QFontMetricsF metrics(font, &m_device);
    return metrics
        .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                      text)
        .height();
  }

  void drawText(const QRectF& rect, const QString& text, const QFont& font,
                int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop) {
    // Does nothing in the dry pass; callers move m_y by textHeight either way, which keeps both
    // passes in step.
    if (!m_painter) return;
    m_painter->setFont(font);
    m_painter->drawText(rect, flags, text);
  }

  void header() {
    const QFont title = m_u.font(16.0, true);
    const double th = textHeight(m_doc.title, title, m_width);
    if (m_painter) m_painter->setPen(kTitleColour);
    drawText(QRectF(0, m_y, m_width, th), m_doc.title, title);
    if (m_painter) m_painter->setPen(Qt::black);
    m_y += th + m_u.mm(2.0);

    std::vector<std::pair<QString, QString>> items;
    // The group always comes first, even when its name is empty.
    items.emplace_back(m_doc.groupLabel, m_doc.group);
    items.insert(items.end(), m_doc.header.begin(), m_doc.header.end());
    const QFont label = m_u.font(10.0, true);
    const QFont value = m_u.font(10.0);
    const double half = m_width / 2.0;
    // Header items go two to a row, each in half the width: five items fill rows of two, two and
    // one, and a row is as tall as its tallest value or one label line.
    for (std::size_t i = 0; i < items.size(); i += 2) {
      double rowHeight = 0.0;
      for (std::size_t j = i; j < std::min(items.size(), i + 2); ++j) {
        const double x = (j - i) * half;
        const QString name = items[j].first + QStringLiteral(" : ");
        const QFontMetricsF metrics(label, &m_device);
        const double nameWidth = metrics.horizontalAdvance(name);
        drawText(QRectF(x, m_y, nameWidth + 1, metrics.height()), name, label);
        // The value wraps in what the half leaves after its label, less 2 mm before the next
        // column.
        const double h = textHeight(items[j].second, value, half - nameWidth - m_u.mm(2));
        drawText(QRectF(x + nameWidth, m_y, half - nameWidth - m_u.mm(2), h), items[j].second,
                 value);
        rowHeight = std::max({rowHeight, h, metrics.height()});
      }
      m_y += rowHeight + m_u.mm(0.8);
    }
    m_y += m_u.mm(1.5);
    rule(m_y);
    m_y += m_u.mm(kPartGapMm);
  }

  void rule(double y, const QColor& colour = kGridColour) {
    if (!m_painter) return;
    m_painter->setPen(QPen(colour, m_u.mm(0.25)));
    m_painter->drawLine(QPointF(0, y), QPointF(m_width, y));
    m_painter->setPen(Qt::black);
  }

  QFont partTitleFont() const { return m_u.font(13.0, true); }

  // Must add up exactly as paintPart moves m_y, so that the fit check in run sees the height the
  // part will take.
  double partHeight(const ReportPart& part) {
    double h = textHeight(part.title, partTitleFont(), m_width) + m_u.mm(1.5);
    for (const ReportBlock& block : part.blocks) h += blockHeight(block) + m_u.mm(kBlockGapMm);
    return h;
  }

  void paintPart(const ReportPart& part) {
    const double th = textHeight(part.title, partTitleFont(), m_width);
    if (m_painter) m_painter->setPen(kTitleColour);
    drawText(QRectF(0, m_y, m_width, th), part.title, partTitleFont());
    if (m_painter) m_painter->setPen(Qt::black);
    m_y += th + m_u.mm(1.5);
    for (const ReportBlock& block : part.blocks) {
      const double h = blockHeight(block);
      paintBlock(block, m_y);
      m_y += h + m_u.mm(kBlockGapMm);
    }
  }

  // Figure width, and the table's beside it.
  std::pair<double, double> figureWidths(const ReportBlock& block) const {
    // A 110 mm figure on a 180 mm page leaves its table 180 − 110 − 5 = 65 mm. With no width
    // given, a figure with a table takes 60 % (108 mm) and the table 67 mm; a figure alone takes
    // the whole width.
    const bool side = !block.table.header.isEmpty();
    double figure = block.widthMm > 0.0 ? m_u.mm(block.widthMm) : m_width;
    if (side && block.widthMm <= 0.0) figure = m_width * 0.6;
    figure = std::min(figure, m_width);
    const double table = side ? std::max(0.0, m_width - figure - m_u.mm(kSideGapMm)) : 0.0;
    return {figure, table};
  }

  double figureHeight(const ReportBlock& block, double width) const {
    const QSize px = block.figure->pixelSize();
    // Keeps the figure's own aspect: a 110 × 72 mm figure drawn 110 mm wide stands 72 mm tall. An
    // empty figure counts 0.
    return px.width() > 0 ? width * px.height() / px.width() : 0.0;
  }

  double blockHeight(const ReportBlock& block) {
    switch (block.kind) {
      case ReportBlock::Kind::Figure: {
        if (!block.figure) return 0.0;
        const auto [fw, tw] = figureWidths(block);
        double h = figureHeight(block, fw);
        // A figure block is as tall as the taller of the figure and the table beside it.
        if (tw > 0.0) h = std::max(h, tableHeight(block.table, tw));
        return h;
      }
      case ReportBlock::Kind::Table:
        return tableHeight(block.table, m_width);
      case ReportBlock::Kind::Lines:
        return linesHeight(block, m_width);
    }
    return 0.0;
  }

  void paintBlock(const ReportBlock& block, double y) {
    switch (block.kind) {
      case ReportBlock::Kind::Figure: {
        if (!block.figure) return;
        const auto [fw, tw] = figureWidths(block);
        paintFigure(*block.figure, QRectF(0, y, fw, figureHeight(block, fw)));
        if (tw > 0.0) paintTable(block.table, QPointF(fw + m_u.mm(kSideGapMm), y), tw);
        return;
      }
      case ReportBlock::Kind::Table:
        paintTable(block.table, QPointF(0, y), m_width);
        return;
      case ReportBlock::Kind::Lines:
        paintLines(block, y, m_width);
        return;
    }
  }

  QString lineText(const ReportBlock& block, qsizetype i) const {
    // A line past the end of remarks counts as no remark.
    const bool remark = static_cast<std::size_t>(i) < block.remarks.size() &&
                        block.remarks[static_cast<std::size_t>(i)];
    return remark ? QStringLiteral("Remarque : ") + block.lines[i] : block.lines[i];
  }

  QFont lineFont(const ReportBlock& block, qsizetype i) const {
    const bool remark = static_cast<std::size_t>(i) < block.remarks.size() &&
                        block.remarks[static_cast<std::size_t>(i)];
    // A remark is italic and never bold, whatever the block's bold.
    return m_u.font(block.fontPt, block.bold && !remark, remark);
  }

  double linesHeight(const ReportBlock& block, double width) const {
    double h = 0.0;
    for (qsizetype i = 0; i < block.lines.size(); ++i)
      h += textHeight(lineText(block, i), lineFont(block, i), width) + m_u.mm(0.6);
    return h;
  }

  void paintLines(const ReportBlock& block, double y, double width) {
    for (qsizetype i = 0; i < block.lines.size(); ++i) {
      const QFont font = lineFont(block, i);
      const QString text = lineText(block, i);
      const double h = textHeight(text, font, width);
      drawText(QRectF(0, y, width, h), text, font);
      y += h + m_u.mm(0.6);
    }
  }

  // Explicit weights when the table gives them; else each column as wide as its widest text,
  // the room left shared out, or, when the texts are too wide, the widest columns wrapped.
  std::vector<double> columnWidths(const ReportTable& table, double width) const {
    const auto n = static_cast<std::size_t>(table.header.size());
    std::vector<double> out(n, 0.0);
    if (n == 0) return out;
    if (!table.widths.empty()) {
      std::vector<double> weights = table.widths;
      // Missing weights repeat the last one: {1, 2} for three columns becomes {1, 2, 2}, and 100
      // px splits into 20, 40, 40.
      weights.resize(n, weights.back());
      double total = 0.0;
      for (double w : weights) total += w;
      for (std::size_t c = 0; c < n; ++c) out[c] = total > 0.0 ? width * weights[c] / total : 0.0;
      return out;
    }
    // Each natural width holds a cell's padding on both sides and one pixel more.
    const double pad = 2 * m_u.mm(kCellPadMm) + 1.0;
    const QFontMetricsF bold(m_u.font(table.fontPt, true), &m_device);
    const QFontMetricsF plain(m_u.font(table.fontPt), &m_device);
    for (std::size_t c = 0; c < n; ++c) {
      // A header wraps at its blanks: its longest word is what it needs.
      for (const QString& word : table.header[static_cast<qsizetype>(c)].split(QLatin1Char(' ')))
        out[c] = std::max(out[c], bold.horizontalAdvance(word) + pad);
      for (const QStringList& row : table.rows)
        if (static_cast<qsizetype>(c) < row.size())
          out[c] = std::max(out[c], plain.horizontalAdvance(row[static_cast<qsizetype>(c)]) + pad);
    }
    double total = 0.0;
    for (double w : out) total += w;
    // When everything fits, the room left is shared equally: 20 and 30 in 100 become 45 and 55.
    if (total <= width) {
      for (double& w : out) w += (width - total) / static_cast<double>(n);
      return out;
    }
    // Too wide: the widest column (a remark, most often) keeps at least a quarter of the width
    // and wraps there; the others come down to a common width in the rest until they fit.
    const auto widestAt =
        static_cast<std::size_t>(std::max_element(out.begin(), out.end()) - out.begin());
    const double others = total - out[widestAt];
    // The widest column shrinks to what the others leave, but not below a quarter of the width:
    // with 10, 70, 80 in 100, the 80 becomes max(20, 25) = 25, leaving 75.
    out[widestAt] = std::min(out[widestAt], std::max(width - others, width / 4.0));
    const double rest = width - out[widestAt];
    if (others <= rest) return out;
    // Otherwise a common cap is sought, and narrower columns that fit under an even share of what
    // remains keep their width. In the same case 10 fits under 75 / 2, then 70 exceeds 65 / 1, so
    // the cap is 65 and the widths are 10, 65, 25.
    std::vector<double> sorted;
    for (std::size_t c = 0; c < n; ++c)
      if (c != widestAt) sorted.push_back(out[c]);
    std::sort(sorted.begin(), sorted.end());
    double cap = sorted.empty() ? rest : sorted.back();
    double fixed = 0.0;
    for (std::size_t k = 0; k < sorted.size(); ++k) {
      const std::size_t wider = sorted.size() - k;
      cap = (rest - fixed) / static_cast<double>(wider);
      if (cap <= sorted[k]) break;
      fixed += sorted[k];
    }
    for (std::size_t c = 0; c < n; ++c)
      if (c != widestAt) out[c] = std::min(out[c], cap);
    return out;
  }

  double rowHeight(const ReportTable& table, const QStringList& cells,
                   const std::vector<double>& widths, bool bold) const {
    const QFont font = m_u.font(table.fontPt, bold);
    double h = QFontMetricsF(font, &m_device).height();
    // Cells with no column are ignored; each cell wraps within its column less the padding, and a
    // row is at least one line tall.
    for (qsizetype c = 0; c < cells.size() && static_cast<std::size_t>(c) < widths.size(); ++c)
      h = std::max(h, textHeight(cells[c], font, widths[c] - 2 * m_u.mm(kCellPadMm)));
    return h + 2 * m_u.mm(kCellPadMm);
  }

  double tableHeight(const ReportTable& table, double width) const {
    // Without a header a table has no height and is not painted, so a side table needs one.
    if (table.header.isEmpty()) return 0.0;
    const std::vector<double> widths = columnWidths(table, width);
    double h = rowHeight(table, table.header, widths, true);
    for (const QStringList& row : table.rows) h += rowHeight(table, row, widths, false);
    return h;
  }

  void paintTable(const ReportTable& table, QPointF at, double width) {
    if (!m_painter || table.header.isEmpty()) return;
    const std::vector<double> widths = columnWidths(table, width);
    const double pad = m_u.mm(kCellPadMm);
    double y = at.y();
    // Each row is outlined on its own, with a line between columns. Its height is that of its
    // tallest cell, texts are centred vertically in it, and missing cells are left blank.
    const auto paintRow = [&](const QStringList& cells, bool head) {
      const double h = rowHeight(table, cells, widths, head);
      double x = at.x();
      if (head) m_painter->fillRect(QRectF(at.x(), y, width, h), kHeaderFill);
      m_painter->setPen(QPen(kGridColour, m_u.mm(0.2)));
      m_painter->drawRect(QRectF(at.x(), y, width, h));
      const QFont font = m_u.font(table.fontPt, head);
      for (std::size_t c = 0; c < widths.size(); ++c) {
        if (c > 0) {
          m_painter->setPen(QPen(kGridColour, m_u.mm(0.2)));
          m_painter->drawLine(QPointF(x, y), QPointF(x, y + h));
        }
        m_painter->setPen(Qt::black);
        const QString text =
            static_cast<qsizetype>(c) < cells.size() ? cells[static_cast<qsizetype>(c)] : QString();
        drawText(QRectF(x + pad, y + pad, widths[c] - 2 * pad, h - 2 * pad), text, font,
                 Qt::TextWordWrap | Qt::AlignVCenter | Qt::AlignLeft);
        x += widths[c];
      }
      y += h;
    };
    paintRow(table.header, true);
    for (const QStringList& row : table.rows) paintRow(row, false);
  }

  void paintFigure(plot::Figure& figure, const QRectF& target) {
    if (!m_painter) return;
    const QSize px = figure.pixelSize();
    if (px.isEmpty()) return;
    m_painter->save();
    const QCPPainter::PainterModes modes = m_painter->modes();
    m_painter->translate(target.topLeft());
    // The canvas paints at its own pixel size, and this scale maps that size onto the target
    // rectangle in each direction.
    m_painter->scale(target.width() / px.width(), target.height() / px.height());
    // As the plotting library's own PDF export: vectors, no cached labels, no hairlines.
    m_painter->setModes(QCPPainter::pmVectorized | QCPPainter::pmNoCaching |
                        QCPPainter::pmNonCosmetic);
    figure.canvas().toPainter(m_painter, px.width(), px.height());
    // The painter's modes are put back by hand once the canvas is drawn.
    m_painter->setModes(modes);
    m_painter->restore();
  }

  void conclusion() {
    const QFont title = partTitleFont();
    const double th = textHeight(QStringLiteral("Conclusion"), title, m_width);
    // The room is what is left below the title; under 35 mm there is no conclusion at all.
    const double room = m_bottom - m_y - th - m_u.mm(1.5);
    if (room < m_u.mm(kMinConclusionMm)) return;
    if (m_painter) m_painter->setPen(kTitleColour);
    drawText(QRectF(0, m_y, m_width, th), QStringLiteral("Conclusion"), title);
    m_y += th + m_u.mm(1.5);
    // The dry pass stops here, having counted the title's height.
    if (!m_painter) return;
    // The box stops 2 mm short of the room and is ruled every 8 mm, each rule inset 3 mm and none
    // within 2 mm of its bottom.
    const QRectF box(0, m_y, m_width, room - m_u.mm(2));
    m_painter->setPen(QPen(kGridColour, m_u.mm(0.3)));
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(box);
    // Ruled for handwriting.
    m_painter->setPen(QPen(kRuleColour, m_u.mm(0.2)));
    for (double y = box.top() + m_u.mm(kRuleStepMm); y < box.bottom() - m_u.mm(2);
         y += m_u.mm(kRuleStepMm))
      m_painter->drawLine(QPointF(box.left() + m_u.mm(3), y), QPointF(box.right() - m_u.mm(3), y));
    m_painter->setPen(Qt::black);
    m_y = box.bottom();
  }

  QPagedPaintDevice& m_device;
  const ReportDocument& m_doc;
  Units m_u;
  double m_width;
  double m_bottom;
  QCPPainter* m_painter = nullptr;
  int m_pageCount = 1;
  int m_page = 1;
  double m_y = 0.0;
};

}  // namespace

// Fills a Figure block; the table beside it is only drawn when given with a header.
ReportBlock figureBlock(std::shared_ptr<plot::Figure> figure, double widthMm, ReportTable side) {
  ReportBlock block;
  block.kind = ReportBlock::Kind::Figure;
  block.figure = std::move(figure);
  block.widthMm = widthMm;
  block.table = std::move(side);
  return block;
}

// 15 mm margins on A4 portrait leave the 180 mm width the figures are sized against.
void setUpReportPage(QPagedPaintDevice& device) {
  device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                   QPageLayout::Millimeter));
}

int paintReport(QPagedPaintDevice& device, const ReportDocument& document) {
  // A first pass without painting counts the pages for the footers.
  Layout dry(device, document);
  // The dry run's own footers are never painted, so its page count of 1 shows nowhere.
  const int pages = dry.run(nullptr, 1);
  QCPPainter painter;
  // A device the painter cannot begin on gives 0 pages.
  if (!painter.begin(&device)) return 0;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // A fresh Layout for painting, on the same device, so its measures match the dry run's.
  Layout layout(device, document);
  const int painted = layout.run(&painter, pages);
  painter.end();
  return painted;
}

}  // namespace ocrelis::report
