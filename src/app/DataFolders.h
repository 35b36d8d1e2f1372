#pragma once

#include <QString>
#include <QStringList>

namespace ocrelis::app {

// The file, in each of our data folders ("images", "fonts"), that marks it as the one Ocrelis
// installed: a folder of the same name that a user (or a pupil) made holds no such file.
inline constexpr const char* kDataFolderMark = "ocrelis-data.txt";

// Where our data folders may be.
struct DataPlaces {
  QString executableDir;   // the running program's folder
  QString installDataDir;  // the configured prefix's share folder ("/usr/local/share")
  QString buildDir;        // the build tree the program was built in
  QString sourceDir;       // that build tree's sources
};

// The places of this build: its install prefix and its trees, with `executableDir`.
DataPlaces builtInDataPlaces(const QString& executableDir);

// The folders searched, in order, for a data folder such as "images": beside the executable,
// share/ocrelis of the executable's prefix, share/ocrelis of the configured prefix, and, for a
// program run from its build tree, the source tree. Never the working directory: started from
// a menu, it is the user's home, where an "images" folder may be anything.
QStringList dataFolderCandidates(const QString& name, const DataPlaces& places);

// The first candidate that holds kDataFolderMark; `name` itself (relative) when none does, so
// that the start-up's message names the folder it looked for.
QString findDataFolder(const QString& name, const DataPlaces& places);

}  // namespace ocrelis::app
