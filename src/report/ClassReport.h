#pragma once

#include <QDateTime>

#include "report/ReportDocument.h"

namespace ocrelis::classresults {
class ClassResultsWindow;
}

namespace ocrelis::report {

// The class's report, from the window « Résultats de la classe » as it stands: the groups'
// table as the window writes it (counted or not, with the remark), the graph, the class's
// result and its z against the reference. One A4 page for a class of twelve groups.
ReportDocument classReport(const classresults::ClassResultsWindow& window, const QDateTime& when);

}  // namespace ocrelis::report
