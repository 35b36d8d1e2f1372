#include "Invariant.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace ocrelis::fuzz {

void invariantFailed(const char* what, std::string_view detail) {
  std::fprintf(stderr, "INVARIANT FAILED: %s", what);
  if (!detail.empty()) {
    std::fprintf(stderr, " [");
    for (unsigned char c : detail.substr(0, 200)) {
      if (c >= 0x20 && c < 0x7F)
        std::fputc(c, stderr);
      else
        std::fprintf(stderr, "\\x%02X", c);
    }
    std::fprintf(stderr, "]");
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

}  // namespace ocrelis::fuzz
