#pragma once

#include <cstdint>

namespace ocrelis::platform {

// Whether a process of this computer with that id runs (a process we may not signal runs too).
bool processIsRunning(std::int64_t pid);

}  // namespace ocrelis::platform
