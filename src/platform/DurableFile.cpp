#include "platform/DurableFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ocrelis::platform {

namespace fs = std::filesystem;

fs::path temporaryPathFor(const fs::path& target) {
  fs::path tmp = target;
  tmp += ".tmp";
  return tmp;
}

#ifdef _WIN32

namespace {

HANDLE handleOf(FileSteps::Handle file) { return reinterpret_cast<HANDLE>(file); }

FileSteps::Handle openFile(const fs::path& path, DWORD disposition) {
  // A reparse point (a link) is opened as itself, not followed.
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  return h == INVALID_HANDLE_VALUE ? FileSteps::kNoFile : reinterpret_cast<FileSteps::Handle>(h);
}

}  // namespace

FileSteps::Handle FileSteps::create(const fs::path& path) { return openFile(path, CREATE_NEW); }

FileSteps::Handle FileSteps::reopen(const fs::path& path) { return openFile(path, OPEN_EXISTING); }

bool FileSteps::write(Handle file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = bytes.size() > 1u << 30 ? 1u << 30 : static_cast<DWORD>(bytes.size());
    if (!WriteFile(handleOf(file), bytes.data(), chunk, &written, nullptr) || written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool FileSteps::flush(Handle file) { return FlushFileBuffers(handleOf(file)) != 0; }

bool FileSteps::close(Handle file) { return CloseHandle(handleOf(file)) != 0; }

bool FileSteps::rename(const fs::path& from, const fs::path& to, bool replace) {
  // Write-through: the rename is on the disk when the call returns.
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  return MoveFileExW(from.c_str(), to.c_str(), flags) != 0;
}

bool FileSteps::flushFolder(const fs::path&) { return true; }  // the rename wrote through

bool FileSteps::remove(const fs::path& path) { return DeleteFileW(path.c_str()) != 0; }

std::string FileSteps::lastError() const {
  return std::system_category().message(static_cast<int>(GetLastError()));
}

#else

FileSteps::Handle FileSteps::create(const fs::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

FileSteps::Handle FileSteps::reopen(const fs::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
}

bool FileSteps::write(Handle file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(static_cast<int>(file), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool FileSteps::flush(Handle file) {
#if defined(__linux__)
  return ::fdatasync(static_cast<int>(file)) == 0;
#else
  return ::fsync(static_cast<int>(file)) == 0;
#endif
}

bool FileSteps::close(Handle file) { return ::close(static_cast<int>(file)) == 0; }

bool FileSteps::rename(const fs::path& from, const fs::path& to, bool replace) {
  if (replace) return ::rename(from.c_str(), to.c_str()) == 0;
#if defined(__linux__)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A file system without the no-replace rename: a hard link is refused over an existing name.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

bool FileSteps::flushFolder(const fs::path& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const bool synced = ::fsync(dir) == 0;
  const int error = errno;
  ::close(dir);
  errno = error;
  return synced;
}

bool FileSteps::remove(const fs::path& path) { return ::unlink(path.c_str()) == 0; }

std::string FileSteps::lastError() const { return std::strerror(errno); }

#endif

FileSteps& systemFileSteps() {
  static FileSteps steps;
  return steps;
}

namespace {

bool failed(FileSteps& steps, const char* step, std::string* reason) {
  if (reason) *reason = std::string(step) + ": " + steps.lastError();
  return false;
}

// The temporary file goes whole or not at all: renamed, then the folder flushed.
bool renameAndFlushFolder(const fs::path& temporary, const fs::path& target, bool replace,
                          std::string* reason, FileSteps& steps) {
  if (!steps.rename(temporary, target, replace)) {
    failed(steps, "renaming the temporary file", reason);
    steps.remove(temporary);
    return false;
  }
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!steps.flushFolder(folder)) return failed(steps, "flushing the folder", reason);
  return true;
}

// Flushes and closes an open temporary file; on failure it is closed and removed.
bool flushAndClose(FileSteps::Handle file, const fs::path& temporary, std::string* reason,
                   FileSteps& steps) {
  if (!steps.flush(file)) {
    failed(steps, "flushing the temporary file", reason);
    steps.close(file);
    steps.remove(temporary);
    return false;
  }
  if (!steps.close(file)) {
    failed(steps, "closing the temporary file", reason);
    steps.remove(temporary);
    return false;
  }
  return true;
}

}  // namespace

bool writeFileDurably(const fs::path& target, std::string_view bytes, std::string* reason,
                      FileSteps& steps) {
  const fs::path temporary = temporaryPathFor(target);
  // Whatever holds the name goes first (a planted link, a leftover of another mode): the file
  // is then made afresh, so it is never a link's target and never has a mode other than ours.
  steps.remove(temporary);
  const FileSteps::Handle file = steps.create(temporary);
  if (file == FileSteps::kNoFile) return failed(steps, "creating the temporary file", reason);
  if (!steps.write(file, bytes)) {
    failed(steps, "writing the temporary file", reason);
    steps.close(file);
    steps.remove(temporary);
    return false;
  }
  // The data and the file's size, before the rename makes them the target.
  return flushAndClose(file, temporary, reason, steps) &&
         renameAndFlushFolder(temporary, target, true, reason, steps);
}

bool commitFileDurably(const fs::path& temporary, const fs::path& target, bool replace,
                       std::string* reason, FileSteps& steps) {
  const FileSteps::Handle file = steps.reopen(temporary);
  if (file == FileSteps::kNoFile) {
    failed(steps, "opening the temporary file", reason);
    steps.remove(temporary);
    return false;
  }
  return flushAndClose(file, temporary, reason, steps) &&
         renameAndFlushFolder(temporary, target, replace, reason, steps);
}

}  // namespace ocrelis::platform
