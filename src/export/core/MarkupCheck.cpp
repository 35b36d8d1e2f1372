#include "export/core/MarkupCheck.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace ocrelis::export_ {

namespace {

const QLatin1String kTableNs("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QLatin1String kOfficeNs("urn:oasis:names:tc:opendocument:xmlns:office:1.0");

[[noreturn]] void refuse(std::string reason) { throw Unreadable{std::move(reason)}; }

[[noreturn]] void tooManyCells() {
  refuse("il contient plus de cellules qu'une séance n'en remplit");
}

bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// A repetition count as a spreadsheet writes it; none when it is not a whole number. Capped,
// never overflowing: only whether it reaches the sheet's edge matters.
std::optional<long> countOf(QStringView text) {
  if (text.isEmpty()) return std::nullopt;
  long n = 0;
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    n = std::min(n * 10 + (c.unicode() - '0'), 1L << 40);
  }
  return n;
}

// The rows and columns of an A1-style range ("B40:B40", "$A$1:$C$3", "D7"); none when it is
// not one.
std::optional<std::pair<long, long>> rangeSize(QStringView ref) {
  const auto corner = [](QStringView a) -> std::optional<std::pair<long, long>> {
    qsizetype i = 0;
    long col = 0, row = 0;
    if (i < a.size() && a[i] == QLatin1Char('$')) ++i;
    const qsizetype letters = i;
    for (; i < a.size() && a[i] >= QLatin1Char('A') && a[i] <= QLatin1Char('Z'); ++i)
      col = std::min(col * 26 + (a[i].unicode() - 'A' + 1), 1L << 40);
    if (i == letters) return std::nullopt;
    if (i < a.size() && a[i] == QLatin1Char('$')) ++i;
    const auto digits = countOf(a.mid(i));
    if (!digits || *digits == 0) return std::nullopt;
    row = *digits;
    return std::pair{row, col};
  };
  const qsizetype colon = ref.indexOf(QLatin1Char(':'));
  const auto first = corner(colon < 0 ? ref : ref.left(colon));
  const auto last = colon < 0 ? first : corner(ref.mid(colon + 1));
  if (!first || !last) return std::nullopt;
  return std::pair{std::abs(last->first - first->first) + 1,
                   std::abs(last->second - first->second) + 1};
}

// The markup written again, straight into the bytes liborcus gets: UTF-8, every text and
// attribute value escaped, no declaration other than the XML one.
class Markup {
 public:
  explicit Markup(std::size_t size) { m_out.reserve(size + size / 8 + 64); }
  void declaration() { m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"; }
  void open(QStringView name) {
    closeStart();
    m_out += '<';
    utf8(name);
    m_open = true;
  }
  void attribute(QStringView name, QStringView value) {
    m_out += ' ';
    utf8(name);
    m_out += "=\"";
    escaped(value, true);
    m_out += '"';
  }
  void close(QStringView name) {
    closeStart();
    m_out += "</";
    utf8(name);
    m_out += '>';
  }
  void text(QStringView text) {
    closeStart();
    escaped(text, false);
  }
  std::string take() { return std::move(m_out); }

 private:
  void closeStart() {
    if (m_open) m_out += '>';
    m_open = false;
  }
  void utf8(QStringView s) {
    const QByteArray b = s.toUtf8();
    m_out.append(b.constData(), static_cast<std::size_t>(b.size()));
  }
  void escaped(QStringView s, bool attribute) {
    qsizetype from = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
      const char16_t c = s[i].unicode();
      const char* entity = nullptr;
      switch (c) {
        case u'&':
          entity = "&amp;";
          break;
        case u'<':
          entity = "&lt;";
          break;
        case u'>':
          entity = "&gt;";
          break;
        case u'"':
          entity = attribute ? "&quot;" : nullptr;
          break;
        case u'\t':
          entity = attribute ? "&#9;" : nullptr;
          break;
        case u'\n':
          entity = attribute ? "&#10;" : nullptr;
          break;
        case u'\r':
          entity = "&#13;";
          break;
        default:
          break;
      }
      if (!entity) continue;
      utf8(s.mid(from, i - from));
      m_out += entity;
      from = i + 1;
    }
    utf8(s.mid(from));
  }

  std::string m_out;
  bool m_open = false;
};

// The cells an .ods table's repetitions make, followed while its content is copied.
struct OdsTables {
  struct Row {
    long repeat = 1;
    long column = 0;
    long filled = 0;  // cells with content, repetitions counted
  };
  struct Cell {
    long repeat = 1;
    bool filled = false;
  };
  std::vector<long> rowOfTable;
  std::vector<long> columnOfTable;  // the table's column declarations
  std::vector<Row> rows;
  std::vector<Cell> cells;
};

class PartCopy {
 public:
  PartCopy(WorkbookFormat format, std::size_t& elements, std::size_t& cells,
           const std::atomic<bool>* cancel)
      : m_ods(format == WorkbookFormat::Ods),
        m_elements(elements),
        m_cells(cells),
        m_cancel(cancel) {}

  std::string copy(const std::string& bytes) {
    QXmlStreamReader in(
        QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    Markup out(bytes.size());
    int depth = 0;
    bool started = false;
    while (!in.atEnd()) {
      switch (in.readNext()) {
        case QXmlStreamReader::StartDocument:
          out.declaration();
          started = true;
          break;
        case QXmlStreamReader::StartElement:
          if (!started) {
            out.declaration();
            started = true;
          }
          if (++depth > kMaxMarkupDepth) refuse("son contenu est imbriqué trop profondément");
          if (++m_elements > kMaxMarkupElements) refuse("son contenu est trop volumineux");
          if ((m_elements & 0xFFF) == 0 && m_cancel && m_cancel->load())
            refuse("la lecture a été annulée");
          start(in, out);
          break;
        case QXmlStreamReader::EndElement:
          if (m_ods) odsEnd(in);
          --depth;
          out.close(in.qualifiedName());
          break;
        case QXmlStreamReader::Characters:
          if (depth == 0) break;
          if (m_ods && !m_ods_cells.cells.empty() && !in.isWhitespace())
            m_ods_cells.cells.back().filled = true;
          // CDATA as the text it stands for.
          out.text(in.text());
          break;
        default:
          // No document type (its entities are the classic attacks), comment or instruction.
          break;
      }
    }
    if (in.hasError()) refuse("le fichier est endommagé");
    return out.take();
  }

 private:
  void start(QXmlStreamReader& in, Markup& out) {
    const QXmlStreamAttributes attributes = in.attributes();
    if (attributes.size() > static_cast<qsizetype>(kMaxAttributes))
      refuse("son contenu est trop volumineux");
    out.open(in.qualifiedName());
    for (const QXmlStreamNamespaceDeclaration& ns : in.namespaceDeclarations()) {
      const QString prefix = ns.prefix().toString();
      out.attribute(prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix,
                    ns.namespaceUri());
    }
    if (m_ods && !m_ods_cells.cells.empty()) m_ods_cells.cells.back().filled = true;
    const bool table = m_ods && in.namespaceUri() == kTableNs;
    const QStringView name = in.name();
    if (table) odsStart(name, attributes);
    bool arrayFormula = false;
    if (!m_ods && name == QLatin1String("f"))
      arrayFormula = attributes.value(QLatin1String("t")) == QLatin1String("array");
    for (const QXmlStreamAttribute& a : attributes) {
      if (a.value().size() > static_cast<qsizetype>(kMaxAttributeChars))
        refuse("son contenu est trop volumineux");
      QString value = a.value().toString();
      if (table && a.namespaceUri() == kTableNs) value = odsAttribute(name, a.name(), value);
      if (arrayFormula && a.qualifiedName() == QLatin1String("ref")) {
        const auto size = rangeSize(a.value());
        if (!size) refuse("le fichier est endommagé");
        count(size->first, size->second);
      }
      out.attribute(a.qualifiedName(), value);
    }
  }

  // Adds rows x columns cells with content to the package's count.
  void count(long rows, long columns) {
    const long capped = std::min(rows, kSheetRows) * std::min(columns, kSheetColumns);
    m_cells += static_cast<std::size_t>(capped);
    if (m_cells > kMaxRepeatedCells) tooManyCells();
  }

  void odsStart(QStringView name, const QXmlStreamAttributes& attributes) {
    OdsTables& t = m_ods_cells;
    if (name == QLatin1String("table")) {
      t.rowOfTable.push_back(0);
      t.columnOfTable.push_back(0);
    } else if (name == QLatin1String("table-column")) {
      const long column = t.columnOfTable.empty() ? 0 : t.columnOfTable.back();
      const auto n = countOf(attributes.value(kTableNs, QLatin1String("number-columns-repeated")));
      m_columnRepeat = std::clamp(n.value_or(1), 1L, std::max(1L, kSheetColumns - column));
      if (!t.columnOfTable.empty()) t.columnOfTable.back() += m_columnRepeat;
    } else if (name == QLatin1String("table-row")) {
      const long row = t.rowOfTable.empty() ? 0 : t.rowOfTable.back();
      const auto n = countOf(attributes.value(kTableNs, QLatin1String("number-rows-repeated")));
      t.rows.push_back({std::clamp(n.value_or(1), 1L, std::max(1L, kSheetRows - row)), 0, 0});
    } else if (name == QLatin1String("table-cell") || name == QLatin1String("covered-table-cell")) {
      const long column = t.rows.empty() ? 0 : t.rows.back().column;
      const auto n = countOf(attributes.value(kTableNs, QLatin1String("number-columns-repeated")));
      const bool valued =
          attributes.hasAttribute(QString(kOfficeNs), QStringLiteral("value-type")) ||
          attributes.hasAttribute(QString(kTableNs), QStringLiteral("formula"));
      t.cells.push_back(
          {std::clamp(n.value_or(1), 1L, std::max(1L, kSheetColumns - column)), valued});
    }
  }

  // The value written for a table attribute: repetitions and spans within the sheet.
  QString odsAttribute(QStringView element, QStringView attribute, const QString& value) const {
    const OdsTables& t = m_ods_cells;
    const bool cell =
        element == QLatin1String("table-cell") || element == QLatin1String("covered-table-cell");
    if (cell && attribute == QLatin1String("number-columns-repeated"))
      return QString::number(t.cells.back().repeat);
    if (element == QLatin1String("table-row") && attribute == QLatin1String("number-rows-repeated"))
      return QString::number(t.rows.back().repeat);
    if (element == QLatin1String("table-column") &&
        attribute == QLatin1String("number-columns-repeated"))
      return QString::number(m_columnRepeat);
    if (cell && (attribute == QLatin1String("number-columns-spanned") ||
                 attribute == QLatin1String("number-matrix-columns-spanned")))
      return QString::number(std::clamp(countOf(value).value_or(1), 1L, kSheetColumns));
    if (cell && (attribute == QLatin1String("number-rows-spanned") ||
                 attribute == QLatin1String("number-matrix-rows-spanned")))
      return QString::number(std::clamp(countOf(value).value_or(1), 1L, kSheetRows));
    return value;
  }

  void odsEnd(QXmlStreamReader& in) {
    if (in.namespaceUri() != kTableNs) return;
    OdsTables& t = m_ods_cells;
    const QStringView name = in.name();
    if (name == QLatin1String("table")) {
      if (!t.rowOfTable.empty()) t.rowOfTable.pop_back();
      if (!t.columnOfTable.empty()) t.columnOfTable.pop_back();
    } else if ((name == QLatin1String("table-cell") ||
                name == QLatin1String("covered-table-cell")) &&
               !t.cells.empty()) {
      const OdsTables::Cell cell = t.cells.back();
      t.cells.pop_back();
      if (!t.rows.empty()) {
        t.rows.back().column += cell.repeat;
        if (cell.filled) t.rows.back().filled += cell.repeat;
      }
      // A cell inside another's content (a shape's table) fills the outer one.
      if (!t.cells.empty()) t.cells.back().filled = true;
    } else if (name == QLatin1String("table-row") && !t.rows.empty()) {
      const OdsTables::Row row = t.rows.back();
      t.rows.pop_back();
      if (row.filled > 0) count(row.repeat, row.filled);
      if (!t.rowOfTable.empty()) t.rowOfTable.back() += row.repeat;
    }
  }

  bool m_ods;
  std::size_t& m_elements;
  std::size_t& m_cells;
  const std::atomic<bool>* m_cancel;
  OdsTables m_ods_cells;
  long m_columnRepeat = 1;
};

}  // namespace

void checkMarkupParts(std::vector<PackagePart>& parts, WorkbookFormat format,
                      const std::atomic<bool>* cancel) {
  std::size_t elements = 0;
  std::size_t cells = 0;
  for (PackagePart& p : parts) {
    if (!endsWith(p.name, ".xml") && !endsWith(p.name, ".rels")) continue;
    p.bytes = PartCopy(format, elements, cells, cancel).copy(p.bytes);
  }
}

}  // namespace ocrelis::export_
