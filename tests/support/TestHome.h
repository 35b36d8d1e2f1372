#pragma once

#include <QTemporaryDir>

namespace ocrelis::test {

// A home of its own for a whole test program, made before anything reads the environment:
// HOME and the XDG folders point into a temporary folder, so that nothing a test writes
// (a session file, a rescue workbook in Documents, settings) reaches the user's home. Children
// the tests start inherit it. The folder goes when the program ends.
class TestHome {
 public:
  TestHome();
  ~TestHome();
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

 private:
  QTemporaryDir m_dir;
};

}  // namespace ocrelis::test
