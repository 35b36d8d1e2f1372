#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ocrelis::platform {

// The file system calls of a durable write, one by one: the real ones by default, and a
// seam where a test records their order (a kill cannot show a missing flush: the page cache
// survives it). Each returns false with errno (GetLastError on Windows) telling why.
class FileSteps {
 public:
  using Handle = std::intptr_t;
  static constexpr Handle kNoFile = -1;

  virtual ~FileSteps() = default;
  // Creates `path` afresh for writing: exclusively, never through a link, for the user alone.
  virtual Handle create(const std::filesystem::path& path);
  // Opens an existing file (written by a library) to flush it.
  virtual Handle reopen(const std::filesystem::path& path);
  virtual bool write(Handle file, std::string_view bytes);
  // The data and the size on the disk.
  virtual bool flush(Handle file);
  virtual bool close(Handle file);
  // With `replace` false an existing `to` is refused, atomically.
  virtual bool rename(const std::filesystem::path& from, const std::filesystem::path& to,
                      bool replace);
  // The folder's entries (the rename) on the disk.
  virtual bool flushFolder(const std::filesystem::path& folder);
  // False when there was nothing to remove as well.
  virtual bool remove(const std::filesystem::path& path);
  // The text of the last failure's error code.
  virtual std::string lastError() const;
};

// The real calls.
FileSteps& systemFileSteps();

// Replaces `target` with `bytes` so that a power cut leaves either the old file or the new one,
// whole: the bytes go to a temporary file of the same folder (any file of that name removed
// first, then created exclusively, mode 0600), which is flushed to the disk, renamed over the
// target, and the folder is flushed so that the rename itself is on the disk.
// False, with the step that failed, when any step fails; the target is then untouched.
bool writeFileDurably(const std::filesystem::path& target, std::string_view bytes,
                      std::string* reason, FileSteps& steps = systemFileSteps());

// The same discipline for a temporary file already written (by a library): it is flushed,
// renamed to `target` (never over an existing one unless `replace`), and the folder flushed.
// The temporary file is removed when a step before the rename fails.
bool commitFileDurably(const std::filesystem::path& temporary, const std::filesystem::path& target,
                       bool replace, std::string* reason, FileSteps& steps = systemFileSteps());

// The temporary file that writeFileDurably uses for `target`.
std::filesystem::path temporaryPathFor(const std::filesystem::path& target);

}  // namespace ocrelis::platform
