#include "platform/CachedPortLister.h"

#include <algorithm>

#include "platform/QtPortLister.h"

#if !defined(_WIN32)
#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace ocrelis::platform {

#if defined(_WIN32)

std::optional<std::string> serialDeviceSignature(const std::string&, const std::string&,
                                                 const std::string&) {
  return std::nullopt;
}

#else

namespace {

// A device node: which one, its permissions and owner. Its times of last read and write move
// with every use of the tty and are left out; its ctime moves with chmod and chown.
std::string nodeText(const struct stat& st) {
  return std::to_string(st.st_ino) + ' ' + std::to_string(st.st_mode) + ' ' +
         std::to_string(st.st_uid) + ' ' + std::to_string(st.st_gid) + ' ' +
         std::to_string(st.st_rdev) + ' ' + std::to_string(st.st_ctim.tv_sec) + '.' +
         std::to_string(st.st_ctim.tv_nsec);
}

// A record file: written anew when udev has learnt more of the device.
std::string recordText(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "-";
  return std::to_string(st.st_ino) + ' ' + std::to_string(st.st_size) + ' ' +
         std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace

std::optional<std::string> serialDeviceSignature(const std::string& sysClassTty,
                                                 const std::string& dev,
                                                 const std::string& udevData) {
  DIR* dir = ::opendir(sysClassTty.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());

  std::string signature;
  for (const std::string& name : names) {
    char target[512];
    const ssize_t n = ::readlink((sysClassTty + '/' + name).c_str(), target, sizeof target);
    signature += name;
    signature += ' ';
    if (n > 0) signature.append(target, static_cast<std::size_t>(n));
    signature += " | ";
    struct stat node {};
    if (::stat((dev + '/' + name).c_str(), &node) == 0) {
      signature += nodeText(node);
      // The udev record of a character device is named c<major>:<minor>.
      signature += " | " + recordText(udevData + "/c" + std::to_string(major(node.st_rdev)) + ':' +
                                      std::to_string(minor(node.st_rdev)));
    } else {
      signature += '-';
    }
    signature += '\n';
  }
  return signature;
}

#endif

CachedPortLister::CachedPortLister(std::unique_ptr<PortLister> inner, Signature signature,
                                   std::chrono::milliseconds maxAge)
    : m_inner(std::move(inner)), m_signature(std::move(signature)), m_maxAge(maxAge) {}

std::vector<PortInfo> CachedPortLister::list() {
  std::lock_guard lock(m_mutex);
  // Taken before the listing, so that a change during it shows at the next call.
  std::optional<std::string> signature = m_signature();
  const auto now = Clock::now();
  if (signature && m_lastSignature && *signature == *m_lastSignature &&
      now - m_listedAt < m_maxAge) {
    return m_ports;
  }
  m_ports = m_inner->list();
  m_lastSignature = std::move(signature);
  m_listedAt = now;
  return m_ports;
}

std::unique_ptr<PortLister> makeSystemPortLister() {
  return std::make_unique<CachedPortLister>(std::make_unique<QtPortLister>());
}

}  // namespace ocrelis::platform
