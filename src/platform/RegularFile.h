#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace ocrelis::platform {

// Whether `path` itself (never what a link points to) is a regular file.
bool isRegularFile(const std::filesystem::path& path);

// The bytes of a file of one of our folders, as outside input: a regular file only, opened
// without following a link and without waiting (a FIFO named like our files would block the
// reader for good), at most `maxBytes` (a link to /dev/zero would be read without end). Empty,
// with the reason in English, otherwise.
std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string* reason);

}  // namespace ocrelis::platform
