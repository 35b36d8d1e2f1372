#pragma once

#include <string_view>

namespace ocrelis::platform {

// One line on stderr for a failure a technician may be asked about: the local time, what
// failed and why ("ocrelis: 2026-12-17 10:42:07 the link with the instrument is lost: ...").
// Nothing personal: callers give what failed, never a file path or a name. Any thread.
void logFailure(std::string_view what, std::string_view why);

}  // namespace ocrelis::platform
