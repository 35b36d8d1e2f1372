#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/DurableFile.h"

namespace ocrelis::test {

// The real file system calls, each written down as it is made ("flush", "rename a.tmp a"...),
// with file names only, so a test reads the order of a durable write.
class RecordingFileSteps final : public platform::FileSteps {
 public:
  std::vector<std::string> calls;

  Handle create(const std::filesystem::path& p) override {
    return note("create " + name(p), FileSteps::create(p));
  }
  Handle reopen(const std::filesystem::path& p) override {
    return note("reopen " + name(p), FileSteps::reopen(p));
  }
  bool write(Handle f, std::string_view bytes) override {
    return note("write", FileSteps::write(f, bytes));
  }
  bool flush(Handle f) override { return note("flush", FileSteps::flush(f)); }
  bool close(Handle f) override { return note("close", FileSteps::close(f)); }
  bool rename(const std::filesystem::path& from, const std::filesystem::path& to,
              bool replace) override {
    return note("rename " + name(from) + " " + name(to), FileSteps::rename(from, to, replace));
  }
  bool flushFolder(const std::filesystem::path& folder) override {
    return note("flush folder " + name(folder), FileSteps::flushFolder(folder));
  }
  bool remove(const std::filesystem::path& p) override {
    return note("remove " + name(p), FileSteps::remove(p));
  }

 private:
  static std::string name(const std::filesystem::path& p) { return p.filename().string(); }
  template <typename T>
  T note(std::string call, T result) {
    calls.push_back(std::move(call));
    return result;
  }
};

}  // namespace ocrelis::test
