#include "platform/PathText.h"

#include <QFile>

namespace ocrelis::platform {

#ifdef _WIN32
// Compiled only where a Qt Windows build exists (not in this repository's CI).
std::filesystem::path toPath(const QString& name) { return {name.toStdWString()}; }
QString fromPath(const std::filesystem::path& path) {
  return QString::fromStdWString(path.wstring());
}
#else
std::filesystem::path toPath(const QString& name) {
  const QByteArray bytes = QFile::encodeName(name);
  return {std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))};
}
QString fromPath(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
#endif

}  // namespace ocrelis::platform
