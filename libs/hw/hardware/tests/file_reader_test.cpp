/*
 * Each test writes its input into a temporary folder and checks that both readers return the exact
 * bytes, or throw for a path that cannot be read as a file.
 */
#include "hardware/file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ios>
#include <string>

namespace korvex::hw {
namespace {

class FileReader : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the path keeps the tests of this fixture apart, so one TearDown cannot
    // remove the files of another.
    folder = std::filesystem::temp_directory_path() /
             ("korvex-hw-file-reader-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string write(const std::string& name, const std::string& content) {
    const std::string path = (folder / name).string();
    // The temporary stream closes at the end of this statement, so the content is on file before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  std::filesystem::path folder;
};

TEST_F(FileReader, ReadsAWholeFile) {
  // The explicit length is needed: without it the string would end at the zero byte, after "ab".
  const std::string content("ab\0\r\ncd", 7);
  const std::string path = write("data.bin", content);
  EXPECT_EQ(readFileText(path), content);
  EXPECT_EQ(readFileBytes(path), std::vector<uint8_t>(content.begin(), content.end()));
  EXPECT_TRUE(readFileBytes(write("empty.bin", "")).empty());
}

TEST_F(FileReader, WhatIsNoReadableFileRaisesTheStreamFailure) {
  for (const std::string& path : {folder.string(), (folder / "missing.hex").string()}) {
    EXPECT_THROW(readFileText(path), std::ios_base::failure) << path;
    EXPECT_THROW(readFileBytes(path), std::ios_base::failure) << path;
  }
}

}  // namespace
}  // namespace korvex::hw
