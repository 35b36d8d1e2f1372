#pragma once

#include <QString>
#include <filesystem>

namespace ocrelis::platform {

// The one conversion between a file name as Qt holds it and as the standard library opens it:
// the system's file-name encoding (UTF-8 on Qt 6 Unix, QFile::encodeName), wide characters on
// Windows. Never through toStdString() or a narrow string on Windows, where a pupil's accented
// user name would not survive it.
std::filesystem::path toPath(const QString& name);
QString fromPath(const std::filesystem::path& path);

}  // namespace ocrelis::platform
