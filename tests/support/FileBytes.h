#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ocrelis::test {

// The whole content of a file, "" when it cannot be read.
inline std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace ocrelis::test
