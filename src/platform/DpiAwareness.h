#pragma once

namespace ocrelis::platform {

// Declares the process system-DPI aware (Windows only; nothing elsewhere). Must run before
// the first window exists. Its result is deliberately ignored.
void declareSystemDpiAware();

}  // namespace ocrelis::platform
