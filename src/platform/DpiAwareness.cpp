#include "platform/DpiAwareness.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace ocrelis::platform {

void declareSystemDpiAware() {
#ifdef _WIN32
  // SetProcessDpiAwareness lives in shcore.dll (Windows 8.1+); load it dynamically so the
  // program still starts on systems without it. 1 = PROCESS_SYSTEM_DPI_AWARE.
  if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
    using Fn = long(__stdcall*)(int);
    // Through void* because FARPROC's type says nothing of the real signature.
    void* proc = reinterpret_cast<void*>(GetProcAddress(shcore, "SetProcessDpiAwareness"));
    if (auto fn = reinterpret_cast<Fn>(proc)) {
      (void)fn(1);
    }
  }
#endif
}

}  // namespace ocrelis::platform
