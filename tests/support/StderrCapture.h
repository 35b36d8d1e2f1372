#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace ocrelis::test {

// What the program writes on std::cerr while it lives (the lines a technician would read).
class StderrCapture {
 public:
  StderrCapture() : m_old(std::cerr.rdbuf(m_text.rdbuf())) {}
  ~StderrCapture() { std::cerr.rdbuf(m_old); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  std::string text() const { return m_text.str(); }

 private:
  std::ostringstream m_text;
  std::streambuf* m_old;
};

}  // namespace ocrelis::test
