#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "session/core/Lesson.h"

namespace ocrelis::session {

// The session file: the magic "OCRELISS", the format version (u32), the payload's length
// (u32), the payload, and the payload's CRC-32 (u32); numbers little-endian, doubles as their
// IEEE bits, so every value reads back exactly. The encoding is canonical: a file the reader
// accepts is encoded again into the same bytes.
inline constexpr std::uint32_t kLessonFormatVersion = 1;
inline constexpr std::size_t kMaxLessonFileBytes = 16u << 20;

std::string encodeLesson(const Lesson& lesson);

// A session file is outside input: anything but a whole, valid lesson of this version is
// refused with the reason, and nothing of it is used.
struct LessonRead {
  std::optional<Lesson> lesson;
  std::string reason;  // why it was refused; empty when read
};
LessonRead decodeLesson(std::string_view bytes);
// The same, for a fuzzing entry point.
LessonRead decodeLesson(const std::uint8_t* data, std::size_t size);

// CRC-32 (IEEE 802.3, the one of zip and PNG).
std::uint32_t crc32(std::string_view bytes);

}  // namespace ocrelis::session
