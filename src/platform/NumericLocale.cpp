#include "platform/NumericLocale.h"

#include <locale.h>

#include <clocale>
#include <cstring>

namespace ocrelis::platform {

void useCNumbersProcessWide() { std::setlocale(LC_NUMERIC, "C"); }

bool cNumbersInEffect() {
  const std::lconv* conv = std::localeconv();
  return conv && conv->decimal_point && std::strcmp(conv->decimal_point, ".") == 0;
}

#ifdef _WIN32

CNumbersOnThisThread::CNumbersOnThisThread() {
  // Windows has no uselocale: a per-thread locale, set back at the end.
  m_windowsMode = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
  const char* current = std::setlocale(LC_NUMERIC, nullptr);
  static thread_local char saved[128];
  saved[0] = '\0';
  if (current) std::strncat(saved, current, sizeof saved - 1);
  m_previous = saved;
  m_ok = std::setlocale(LC_NUMERIC, "C") != nullptr;
}

CNumbersOnThisThread::~CNumbersOnThisThread() {
  if (m_previous) std::setlocale(LC_NUMERIC, static_cast<const char*>(m_previous));
  _configthreadlocale(m_windowsMode);
}

#else

CNumbersOnThisThread::CNumbersOnThisThread() {
  // The thread's locale with its numbers made "C": its text handling (LC_CTYPE) unchanged.
  const locale_t base = duplocale(uselocale(static_cast<locale_t>(nullptr)));
  if (base == static_cast<locale_t>(nullptr)) return;
  const locale_t numbers = newlocale(LC_NUMERIC_MASK, "C", base);
  if (numbers == static_cast<locale_t>(nullptr)) {
    freelocale(base);
    return;
  }
  m_locale = numbers;
  m_previous = uselocale(numbers);
  m_ok = true;
}

CNumbersOnThisThread::~CNumbersOnThisThread() {
  if (!m_ok) return;
  uselocale(static_cast<locale_t>(m_previous));
  freelocale(static_cast<locale_t>(m_locale));
}

#endif

}  // namespace ocrelis::platform
