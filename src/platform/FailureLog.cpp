#include "platform/FailureLog.h"

#include <ctime>
#include <iostream>
#include <mutex>
#include <string>

namespace ocrelis::platform {

void logFailure(std::string_view what, std::string_view why) {
  static std::mutex mutex;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::string line = std::string("ocrelis: ") + stamp + " " + std::string(what);
  if (!why.empty()) line += ": " + std::string(why);
  line += '\n';
  std::lock_guard lock(mutex);
  std::cerr << line << std::flush;
}

}  // namespace ocrelis::platform
