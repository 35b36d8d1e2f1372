/*
 * Replaces a file all or nothing: the bytes go to the target's name plus ".tmp", are flushed to
 * the disk and renamed over the target. On POSIX the folder is then flushed too; on Windows the
 * rename is asked to write through. One of two implementations is chosen at compile time. A
 * failing step before the rename deletes the temporary file and, when a reason string is given,
 * fills it with the step and the system's error.
 */
#include "session/core/DurableFile.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ocrelis::session {

// The suffix is appended to the whole name, so "lecon.ocs" gives "lecon.ocs.tmp" in the same
// folder, and the rename stays within one file system.
std::filesystem::path temporaryPathFor(const std::filesystem::path& target) {
  std::filesystem::path tmp = target;
  tmp += ".tmp";
  return tmp;
}

#ifdef _WIN32

bool writeFileDurably(const std::filesystem::path& target, std::string_view bytes,
                      std::string* reason) {
  const std::filesystem::path tmp = temporaryPathFor(target);
  const auto fail = [&](const char* step) {
    if (reason)
      *reason = std::string(step) + " failed (error " + std::to_string(GetLastError()) + ")";
    DeleteFileW(tmp.c_str());
    return false;
  };
  // Share mode 0 keeps other openers out while writing, and CREATE_ALWAYS truncates a temporary
  // file left from an earlier run.
  HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail("creating the temporary file");
  DWORD written = 0;
  // A short write fails like an error, through the written count, and the buffers are flushed
  // before the rename can expose the file.
  const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size() && FlushFileBuffers(h);
  // The handle is closed on both paths before the outcome is checked, since the rename and the
  // deletion both need it closed.
  CloseHandle(h);
  if (!ok) return fail("writing the temporary file");
  // Write-through: the rename is on the disk when the call returns.
  if (!MoveFileExW(tmp.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return fail("renaming the temporary file");
  }
  return true;
}

#else

namespace {

bool writeAll(int fd, std::string_view bytes) {
  // write may take fewer bytes than offered, so the loop continues from where it stopped; EINTR
  // retries, and any other error returns false with errno left for the caller.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool writeFileDurably(const std::filesystem::path& target, std::string_view bytes,
                      std::string* reason) {
  const std::filesystem::path tmp = temporaryPathFor(target);
  const auto fail = [&](const char* step, int fd = -1) {
    // errno is saved first because close and unlink may change it.
    const int error = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    if (reason) *reason = std::string(step) + ": " + std::strerror(error);
    return false;
  };
  // 0600 gives only the owner read and write; O_TRUNC drops anything left in an old temporary
  // file.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail("creating the temporary file");
  if (!writeAll(fd, bytes)) return fail("writing the temporary file", fd);
  // The data and the file's size, before the rename makes them the session file.
  if (::fdatasync(fd) != 0) return fail("flushing the temporary file", fd);
  // close is already attempted here, so no descriptor is passed to fail.
  if (::close(fd) != 0) return fail("closing the temporary file");
  if (::rename(tmp.c_str(), target.c_str()) != 0) return fail("renaming the temporary file");
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    if (reason) *reason = std::string("opening the folder: ") + std::strerror(errno);
    return false;
  }
  const bool synced = ::fsync(dir) == 0;
  // errno is saved before close, which could change it.
  const int error = errno;
  ::close(dir);
  if (!synced) {
    if (reason) *reason = std::string("flushing the folder: ") + std::strerror(error);
    return false;
  }
  return true;
}

#endif

}  // namespace ocrelis::session
