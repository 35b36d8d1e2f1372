#pragma once

namespace ocrelis::platform {

// Qt's application object sets the C library's locale from the environment (setlocale(LC_ALL,
// "")), so under fr_FR every printf and strtod of ours or of a library uses a decimal comma:
// the workbook writer library formats its numbers with printf and would write "0,12" into the
// file. Called right after the application object is made and before any thread of ours
// starts, this gives the process back the "C" numbers; QLocale::system() reads the environment,
// not setlocale, so the screens keep their French forms.
void useCNumbersProcessWide();

// True when the C library's numbers on this thread use a decimal point.
bool cNumbersInEffect();

// The "C" numbers on this thread for the scope's life, whatever the process's locale: around a
// library that formats numbers with printf, so that a plugin calling setlocale(LC_ALL, "")
// later cannot bring the comma back. The other categories stay the thread's.
class CNumbersOnThisThread {
 public:
  CNumbersOnThisThread();
  ~CNumbersOnThisThread();
  CNumbersOnThisThread(const CNumbersOnThisThread&) = delete;
  CNumbersOnThisThread& operator=(const CNumbersOnThisThread&) = delete;

  // False when the thread's locale could not be changed (then cNumbersInEffect() tells).
  bool ok() const { return m_ok; }

 private:
  void* m_previous = nullptr;
  void* m_locale = nullptr;
  int m_windowsMode = 0;
  bool m_ok = false;
};

}  // namespace ocrelis::platform
