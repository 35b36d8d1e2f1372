#include "platform/RegularFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ocrelis::platform {

bool isRegularFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::regular;
}

namespace {

std::optional<std::string> refuse(std::string* reason, std::string why) {
  if (reason) *reason = std::move(why);
  return std::nullopt;
}

}  // namespace

#ifdef _WIN32

std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string* reason) {
  if (!isRegularFile(path)) return refuse(reason, "not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse(reason, "cannot be opened");
  std::string bytes(maxBytes + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > maxBytes) return refuse(reason, "larger than " + std::to_string(maxBytes));
  return bytes;
}

#else

std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string* reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return refuse(reason, errno == ELOOP ? std::string("a link, not a regular file")
                                         : std::string(std::strerror(errno)));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return refuse(reason, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return refuse(reason, "not a regular file");
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
    return refuse(reason, "larger than " + std::to_string(maxBytes) + " bytes");
  // The file may grow while it is read: never more than the bound plus one byte.
  std::string bytes;
  char buffer[65536];
  while (bytes.size() <= maxBytes) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return refuse(reason, std::strerror(errno));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  if (bytes.size() > maxBytes)
    return refuse(reason, "larger than " + std::to_string(maxBytes) + " bytes");
  return bytes;
}

#endif

}  // namespace ocrelis::platform
