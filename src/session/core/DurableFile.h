#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ocrelis::session {

// Replaces `target` with `bytes` so that a power cut leaves either the old file or the new one,
// whole: the bytes go to a temporary file of the same folder, which is flushed to the disk,
// renamed over the target, and the folder is flushed so that the rename itself is on the disk.
// False, with the step that failed, when any step fails; the target is then untouched.
bool writeFileDurably(const std::filesystem::path& target, std::string_view bytes,
                      std::string* reason);

// The temporary file that writeFileDurably uses for `target`.
std::filesystem::path temporaryPathFor(const std::filesystem::path& target);

}  // namespace ocrelis::session
