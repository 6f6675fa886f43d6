#include "file_reader.h"

#include <filesystem>
#include <fstream>

namespace korvex::hw {

namespace {

template <typename Container>
Container readWhole(const std::string& path) {
  // A directory opens and seeks to a size that is no content; it would be
  // allocated before the read fails.
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored)) {
    throw std::ios_base::failure(path + ": not a regular file");
  }
  std::ifstream file;
  file.exceptions(std::ios::failbit | std::ios::badbit);
  file.open(path, std::ios::binary);
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  file.seekg(0, std::ios::beg);
  Container content(static_cast<size_t>(size), 0);
  if (size > 0) file.read(reinterpret_cast<char*>(content.data()), size);
  return content;
}

}  // namespace

std::string readFileText(const std::string& path) { return readWhole<std::string>(path); }

std::vector<uint8_t> readFileBytes(const std::string& path) { return readWhole<std::vector<uint8_t>>(path); }

}  // namespace korvex::hw
