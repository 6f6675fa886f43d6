#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "usb/embedded_image.h"
#include "usb/image_lookup.h"
#include "usb/tests/scoped_image_folder.h"

namespace korvex::hw::usb_testing {
namespace {

std::vector<uint8_t> imageBytes(const std::string& text) { return {text.begin(), text.end()}; }

const std::vector<uint8_t> kFx2HexText = imageBytes(":0300000002000FEC\r\n:00000001FF\r\n");
const std::vector<uint8_t> kFx2BinaryRecords{0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x0F,
                                             0xEC, 0x00, 0x00, 0x00, 0x01, 0xFF};
// Header, one section of one word at 0x40000000, the terminating section and the checksum.
const std::vector<uint8_t> kFx3BootImage{'C',  'Y',  0x1C, 0xB0, 1, 0, 0, 0, 0, 0,    0,    0x40, 0x78, 0x56,
                                         0x34, 0x12, 0,    0,    0, 0, 0, 0, 0, 0x40, 0x78, 0x56, 0x34, 0x12};

std::vector<uint8_t> fpgaPlaceholder(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + 7);
  return bytes;
}

// Each test gets a fresh folder, so the lookup's once-read files are new to it.
class ImageFolder : public ::testing::Test {
 protected:
  void writeImage(const std::filesystem::path& relative, const std::vector<uint8_t>& bytes) {
    images.write(relative, bytes);
  }

  ScopedImageFolder images;
  const std::filesystem::path& folder = images.path();
};

TEST_F(ImageFolder, FoundFileGivesItsBytesForEveryKind) {
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {kImageQV5Firmware, kFx2HexText},       {kImageQV4Firmware, kFx2BinaryRecords},
      {kImageQV6Firmware, kFx3BootImage},     {kImageQV6Fpga, fpgaPlaceholder(455308)},
      {kImageQV6MainController, kFx2HexText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeImage(c.name, c.bytes);
    ::testing::internal::CaptureStderr();
    const ImageDescriptor image = findImage(c.name);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(image.uncompressedSize, c.bytes.size());
    EXPECT_EQ(unpackImage(image), c.bytes);
  }
}

TEST_F(ImageFolder, MissingFileGivesABrokenImageSilently) {
  writeImage("qv5-fpga.bin", fpgaPlaceholder(64));
  ::testing::internal::CaptureStderr();
  const ImageDescriptor image = findImage(kImageQV5Fpga);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_THROW(unpackImage(image), std::runtime_error);
}

TEST_F(ImageFolder, RefusedFileGivesABrokenImageAndALineNamingIt) {
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* why;
  } cases[] = {
      {kImageQV5Fpga, {}, "is empty"},
      {kImageQV4Firmware, std::vector<uint8_t>(256 * 1024 + 1, ':'), "is larger than"},
      {kImageQV6Fpga, fpgaPlaceholder(16 * 1024 * 1024 + 1), "is larger than"},
      {kImagePD3Firmware, imageBytes("MZ\x90 no records"), "is no FX2 firmware"},
      // Records, but the loader would never reach an end record.
      {kImageKX450Firmware, imageBytes(":0300000002000FEC\n"), "is no FX2 firmware"},
      {kImageQV6FirmwareAlternative, std::vector<uint8_t>(kFx3BootImage.begin() + 2, kFx3BootImage.end()),
       "is no FX3 boot image"},
      {kImageQV6ChannelController, kFx2BinaryRecords, "is no Intel HEX text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = folder / c.name;
    writeImage(c.name, c.bytes);
    ::testing::internal::CaptureStderr();
    const ImageDescriptor image = findImage(c.name);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(path.string() + " " + c.why), std::string::npos) << errors;
    EXPECT_THROW(unpackImage(image), std::runtime_error);
  }
}

TEST_F(ImageFolder, UnreadableFileIsRefused) {
  const std::filesystem::path path = folder / kImageQV3Fpga8;
  std::filesystem::create_directories(path);
  ::testing::internal::CaptureStderr();
  const ImageDescriptor image = findImage(kImageQV3Fpga8);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(path.string() + " cannot be read"), std::string::npos);
  EXPECT_THROW(unpackImage(image), std::runtime_error);
}

TEST_F(ImageFolder, FileIsReadOnceAndInstalledImagesComeFirst) {
  const std::vector<uint8_t> first = fpgaPlaceholder(100);
  writeImage(kImagePD3Fpga, first);
  EXPECT_EQ(unpackImage(findImage(kImagePD3Fpga)), first);
  writeImage(kImagePD3Fpga, fpgaPlaceholder(200));
  EXPECT_EQ(unpackImage(findImage(kImagePD3Fpga)), first);

  // An installed empty image hides the file until it is removed.
  installImage(kImagePD3Fpga, {0, nullptr, 0});
  EXPECT_TRUE(unpackImage(findImage(kImagePD3Fpga)).empty());
  removeImage(kImagePD3Fpga);
  EXPECT_EQ(unpackImage(findImage(kImagePD3Fpga)), first);
}

TEST_F(ImageFolder, DataFoldersAreSearchedUserFirst) {
  ::unsetenv(ScopedImageFolder::kVariable);
  const char* names[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS"};
  std::optional<std::string> old[2];
  for (int i = 0; i < 2; ++i)
    if (const char* value = std::getenv(names[i])) old[i] = value;
  ::setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
  const std::string dataFolders = "relative:" + (folder / "local").string() + ":" + (folder / "system").string();
  ::setenv("XDG_DATA_DIRS", dataFolders.c_str(), 1);
  writeImage(std::filesystem::path("home/Lumetra/firmware") / kImageKX450Fpga, fpgaPlaceholder(1));
  writeImage(std::filesystem::path("local/Lumetra/firmware") / kImageKX450Fpga, fpgaPlaceholder(2));
  writeImage(std::filesystem::path("system/Lumetra/firmware") / kImageKX450Fpga, fpgaPlaceholder(3));
  writeImage(std::filesystem::path("local/Lumetra/firmware") / kImageQV3FpgaStart, fpgaPlaceholder(4));
  writeImage(std::filesystem::path("system/Lumetra/firmware") / kImageQV3FpgaStart, fpgaPlaceholder(5));
  writeImage(std::filesystem::path("system/Lumetra/firmware") / kImageQV3Fpga16, fpgaPlaceholder(6));
  EXPECT_EQ(unpackImage(findImage(kImageKX450Fpga)), fpgaPlaceholder(1));
  EXPECT_EQ(unpackImage(findImage(kImageQV3FpgaStart)), fpgaPlaceholder(4));
  EXPECT_EQ(unpackImage(findImage(kImageQV3Fpga16)), fpgaPlaceholder(6));
  for (int i = 0; i < 2; ++i)
    if (old[i])
      ::setenv(names[i], old[i]->c_str(), 1);
    else
      ::unsetenv(names[i]);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
