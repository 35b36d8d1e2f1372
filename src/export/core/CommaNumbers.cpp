#include "export/core/CommaNumbers.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace ocrelis::export_ {

bool holdsCommaNumbers(std::string_view worksheetXml) {
  QXmlStreamReader in(
      QByteArray::fromRawData(worksheetXml.data(), static_cast<qsizetype>(worksheetXml.size())));
  bool numberCell = false;
  while (!in.atEnd()) {
    in.readNext();
    if (!in.isStartElement()) continue;
    if (in.name() == QLatin1String("c")) {
      // A cell without a type is a number.
      const auto type = in.attributes().value(QLatin1String("t"));
      numberCell = type.isEmpty() || type == QLatin1String("n");
    } else if (numberCell && in.name() == QLatin1String("v")) {
      if (in.readElementText().contains(QLatin1Char(','))) return true;
      numberCell = false;
    }
  }
  // Malformed markup is the import's to refuse, with its own reason.
  return false;
}

}  // namespace ocrelis::export_
