#pragma once

#include <QString>
#include <QStringList>

namespace ocrelis::app {

// The folders searched, in order, for a data folder such as "images": the working directory
// (a checkout started by ./run.sh), the executable's folder (a build tree), the installed
// share/ocrelis beside the executable's prefix, then the data folders of the platform
// (XDG_DATA_DIRS on Linux) under "ocrelis".
QStringList dataFolderCandidates(const QString& name, const QString& executableDir);

// The first candidate that holds `probeFile`; `name` itself (relative) when none does, so that
// the start-up's message names the folder it looked for.
QString findDataFolder(const QString& name, const QString& probeFile,
                       const QString& executableDir);

}  // namespace ocrelis::app
