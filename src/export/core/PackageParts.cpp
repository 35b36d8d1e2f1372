#include "export/core/PackageParts.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "export/core/WorkbookCells.h"

namespace ocrelis::export_ {

namespace {

constexpr std::string_view kSharedStringsType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
constexpr std::string_view kSharedStringsContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";

QXmlStreamReader readerOf(const std::string& bytes) {
  return QXmlStreamReader(
      QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

[[noreturn]] void damaged() { throw Unreadable{"le fichier est endommagé"}; }

PackagePart* find(std::vector<PackagePart>& parts, std::string_view name) {
  for (PackagePart& p : parts) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

std::string folderOf(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// Copies a start element, its namespace declarations and the given attributes.
void copyStart(QXmlStreamReader& in, QXmlStreamWriter& out,
               const QXmlStreamAttributes& attributes) {
  out.writeStartElement(in.namespaceUri().toString(), in.name().toString());
  for (const QXmlStreamNamespaceDeclaration& ns : in.namespaceDeclarations())
    out.writeNamespace(ns.namespaceUri().toString(), ns.prefix().toString());
  out.writeAttributes(attributes);
}

// The relationships part again, each absolute internal target made relative.
void resolveTargets(PackagePart& rels) {
  QXmlStreamReader in = readerOf(rels.bytes);
  QByteArray bytes;
  QXmlStreamWriter out(&bytes);
  bool changed = false;
  while (!in.atEnd()) {
    in.readNext();
    if (in.hasError()) break;
    if (!in.isStartElement() || in.name() != QLatin1String("Relationship")) {
      out.writeCurrentToken(in);
      continue;
    }
    QXmlStreamAttributes attributes = in.attributes();
    const bool external =
        attributes.value(QLatin1String("TargetMode")) == QLatin1String("External");
    for (QXmlStreamAttribute& a : attributes) {
      if (external || a.qualifiedName() != QLatin1String("Target")) continue;
      const std::string target = a.value().toString().toStdString();
      const std::string relative = relativeTarget(rels.name, target);
      if (relative == target) continue;
      a = QXmlStreamAttribute(a.qualifiedName().toString(), QString::fromStdString(relative));
      changed = true;
    }
    copyStart(in, out, attributes);
  }
  if (in.hasError()) damaged();
  if (changed) rels.bytes = bytes.toStdString();
}

// The target of the first relationship of a type ("…/officeDocument"), relative to the
// folder of the part the relationships belong to; empty when there is none.
std::string targetOfType(const PackagePart& rels, std::string_view typeEnd) {
  QXmlStreamReader in = readerOf(rels.bytes);
  while (!in.atEnd()) {
    in.readNext();
    if (!in.isStartElement() || in.name() != QLatin1String("Relationship")) continue;
    const QXmlStreamAttributes a = in.attributes();
    if (endsWith(a.value(QLatin1String("Type")).toString().toStdString(), typeEnd))
      return a.value(QLatin1String("Target")).toString().toStdString();
  }
  return {};
}

// The sheet with each inline text cell turned into a shared string cell, its text appended to
// `strings`. Unchanged when it has none.
void shareInlineStrings(PackagePart& sheet, std::vector<QString>& strings, std::size_t base) {
  QXmlStreamReader in = readerOf(sheet.bytes);
  QByteArray bytes;
  QXmlStreamWriter out(&bytes);
  while (!in.atEnd()) {
    in.readNext();
    if (in.hasError()) break;
    if (!in.isStartElement() || in.name() != QLatin1String("c") ||
        in.attributes().value(QLatin1String("t")) != QLatin1String("inlineStr")) {
      out.writeCurrentToken(in);
      continue;
    }
    QXmlStreamAttributes attributes;
    for (const QXmlStreamAttribute& a : in.attributes()) {
      if (a.qualifiedName() != QLatin1String("t")) attributes.append(a);
    }
    attributes.append(QStringLiteral("t"), QStringLiteral("s"));
    const QString ns = in.namespaceUri().toString();
    copyStart(in, out, attributes);
    // The text of the <t> runs of <is>, phonetic runs left out.
    QString text;
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !in.atEnd()) {
      in.readNext();
      if (in.isStartElement() && in.name() == QLatin1String("t")) {
        // Reads up to the run's end element.
        const QString run = in.readElementText();
        if (!phonetic) text += run;
      } else if (in.isStartElement()) {
        ++depth;
        if (in.name() == QLatin1String("rPh")) phonetic = true;
      } else if (in.isEndElement()) {
        --depth;
        if (in.name() == QLatin1String("rPh")) phonetic = false;
      }
    }
    if (in.hasError()) break;
    out.writeTextElement(ns, QStringLiteral("v"), QString::number(base + strings.size()));
    strings.push_back(text);
    out.writeEndElement();
  }
  if (in.hasError()) damaged();
  sheet.bytes = bytes.toStdString();
}

std::size_t sharedStringCount(const PackagePart& sst) {
  QXmlStreamReader in = readerOf(sst.bytes);
  std::size_t n = 0;
  int depth = 0;
  while (!in.atEnd()) {
    in.readNext();
    if (in.isStartElement() && ++depth == 2 && in.name() == QLatin1String("si")) ++n;
    if (in.isEndElement()) --depth;
  }
  if (in.hasError()) damaged();
  return n;
}

// The items, without a namespace of their own: they take the one of the part they go into.
std::string sharedStringItems(const std::vector<QString>& strings) {
  QByteArray bytes;
  QXmlStreamWriter out(&bytes);
  for (const QString& s : strings) {
    out.writeStartElement(QStringLiteral("si"));
    out.writeStartElement(QStringLiteral("t"));
    out.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    out.writeCharacters(s);
    out.writeEndElement();
    out.writeEndElement();
  }
  return bytes.toStdString();
}

void moveInlineStrings(std::vector<PackagePart>& parts) {
  PackagePart* root = find(parts, "_rels/.rels");
  if (!root) return;
  const std::string workbook = targetOfType(*root, "/officeDocument");
  const std::string folder = folderOf(workbook);
  const std::string workbookRelsName = folder + "_rels/" + workbook.substr(folder.size()) + ".rels";
  PackagePart* workbookRels = find(parts, workbookRelsName);
  if (workbook.empty() || !workbookRels) return;
  const std::string sstTarget = targetOfType(*workbookRels, "/sharedStrings");
  PackagePart* sst = sstTarget.empty() ? nullptr : find(parts, folder + sstTarget);
  const std::size_t base = sst ? sharedStringCount(*sst) : 0;

  std::vector<QString> strings;
  for (PackagePart& p : parts) {
    if (endsWith(p.name, ".xml") && p.bytes.find("inlineStr") != std::string::npos)
      shareInlineStrings(p, strings, base);
  }
  if (strings.empty()) return;
  const std::string items = sharedStringItems(strings);
  if (sst) {
    // Before the root's end tag, the last one of the part.
    const std::size_t end = sst->bytes.rfind("</");
    if (end == std::string::npos) damaged();
    sst->bytes.insert(end, items);
    return;
  }
  // A new part, with its relationship and its content type.
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  parts.push_back({folder + "ocrelisSharedStrings.xml", xml + items + "</sst>"});
  const std::size_t relsEnd = workbookRels->bytes.rfind("</");
  PackagePart* types = find(parts, "[Content_Types].xml");
  const std::size_t typesEnd = types ? types->bytes.rfind("</") : std::string::npos;
  if (relsEnd == std::string::npos || typesEnd == std::string::npos) damaged();
  workbookRels->bytes.insert(relsEnd, "<Relationship Id=\"rIdOcrelisStrings\" Type=\"" +
                                          std::string(kSharedStringsType) +
                                          "\" Target=\"ocrelisSharedStrings.xml\"/>");
  types->bytes.insert(typesEnd, "<Override PartName=\"/" + folder +
                                    "ocrelisSharedStrings.xml\" ContentType=\"" +
                                    std::string(kSharedStringsContentType) + "\"/>");
}

}  // namespace

std::string relativeTarget(std::string_view relsPart, std::string_view target) {
  if (target.empty() || target.front() != '/') return std::string(target);
  // The source part of "xl/_rels/workbook.xml.rels" is "xl/workbook.xml": its folder is "xl/".
  std::string_view folder = relsPart;
  const std::size_t rels = folder.rfind("_rels/");
  folder = rels == std::string_view::npos ? std::string_view() : folder.substr(0, rels);
  std::vector<std::string_view> from;
  for (std::size_t at = 0; at < folder.size();) {
    const std::size_t slash = folder.find('/', at);
    from.push_back(folder.substr(at, slash - at));
    at = slash == std::string_view::npos ? folder.size() : slash + 1;
  }
  std::string_view rest = target.substr(1);
  std::size_t shared = 0;
  while (shared < from.size()) {
    const std::string_view head = rest.substr(0, rest.find('/'));
    if (head != from[shared] || head.size() == rest.size()) break;
    rest.remove_prefix(head.size() + 1);
    ++shared;
  }
  std::string out;
  for (std::size_t i = shared; i < from.size(); ++i) out += "../";
  return out + std::string(rest);
}

void prepareXlsxParts(std::vector<PackagePart>& parts) {
  for (PackagePart& p : parts) {
    if (endsWith(p.name, ".rels")) resolveTargets(p);
  }
  moveInlineStrings(parts);
}

}  // namespace ocrelis::export_
