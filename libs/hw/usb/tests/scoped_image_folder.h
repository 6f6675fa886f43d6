// SPDX-License-Identifier: GPL-3.0-or-later
// A temporary image folder named by the variable the image lookup reads
// first, for the scope of one test.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace korvex::hw::usb_testing {

class ScopedImageFolder {
 public:
  static constexpr const char* kVariable = "KORVEX_HW_IMAGE_PATH";

  ScopedImageFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvex-images-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::filesystem::filesystem_error("mkdtemp", std::error_code());
    folder_ = pattern;
    if (const char* old = std::getenv(kVariable)) oldValue_ = old;
    ::setenv(kVariable, folder_.c_str(), 1);
  }
  ~ScopedImageFolder() {
    if (oldValue_)
      ::setenv(kVariable, oldValue_->c_str(), 1);
    else
      ::unsetenv(kVariable);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  ScopedImageFolder(const ScopedImageFolder&) = delete;
  ScopedImageFolder& operator=(const ScopedImageFolder&) = delete;

  const std::filesystem::path& path() const { return folder_; }

  // Writes the file below the folder, making the folders it needs.
  void write(const std::filesystem::path& relative, const std::vector<uint8_t>& bytes) const {
    const std::filesystem::path file = folder_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

 private:
  std::filesystem::path folder_;
  std::optional<std::string> oldValue_;
};

}  // namespace korvex::hw::usb_testing
