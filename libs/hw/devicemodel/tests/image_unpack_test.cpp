/*
 * Checks uncompressImage against images packed on the spot with zlib. Success returns the number
 * of bytes unpacked, and each kind of failure tested returns 0, so a caller needs one comparison
 * to tell them apart.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <vector>

#include "devicemodel/image_unpack.h"

namespace korvex::hw {
namespace {

// An image as the library carries them: zlib at the best compression.
struct Image {
  std::vector<uint8_t> plain;
  std::vector<uint8_t> packed;
};

// Builds a repeatable pattern, so failures can be reproduced. compress2 uses packedSize both ways:
// it goes in as the capacity from compressBound and comes out as the real length. The second
// resize cuts the vector to that length, which the truncation and trailer tests rely on.
Image makeImage(size_t size) {
  Image image;
  for (size_t i = 0; i < size; ++i) image.plain.push_back(static_cast<uint8_t>((i * 7) ^ (i >> 5)));
  uLongf packedSize = compressBound(size);
  image.packed.resize(packedSize);
  EXPECT_EQ(compress2(image.packed.data(), &packedSize, image.plain.data(), size, Z_BEST_COMPRESSION), Z_OK);
  image.packed.resize(packedSize);
  return image;
}

uint32_t unpack(const std::vector<uint8_t>& packed, std::vector<uint8_t>& output, int32_t method = 0) {
  return uncompressImage(packed.data(), static_cast<uint32_t>(packed.size()), output.data(),
                         static_cast<uint32_t>(output.size()), method);
}

TEST(UncompressImage, RoundTripsIntoAnExactBuffer) {
  const Image image = makeImage(5000);
  // These two bytes are the zlib header for the best compression level.
  EXPECT_EQ(image.packed[0], 0x78);
  EXPECT_EQ(image.packed[1], 0xDA);
  std::vector<uint8_t> output(image.plain.size());
  EXPECT_EQ(unpack(image.packed, output), image.plain.size());
  EXPECT_EQ(output, image.plain);
  std::vector<uint8_t> roomy(image.plain.size() + 100);
  // The result is the unpacked length, not the size of the buffer.
  EXPECT_EQ(unpack(image.packed, roomy), image.plain.size());
}

TEST(UncompressImage, UnknownMethodLeavesTheBufferUntouched) {
  const Image image = makeImage(100);
  std::vector<uint8_t> output(100, 0xAA);
  EXPECT_EQ(unpack(image.packed, output, 1), 0u);
  EXPECT_EQ(unpack(image.packed, output, -1), 0u);
  // The filler shows that an unknown method is refused before anything is written.
  EXPECT_EQ(output, std::vector<uint8_t>(100, 0xAA));
}

TEST(UncompressImage, BadInputGivesZero) {
  const Image image = makeImage(3000);
  std::vector<uint8_t> output(image.plain.size());
  // One byte too small gives 0, not the count of bytes that did fit.
  std::vector<uint8_t> shortOutput(image.plain.size() - 1);
  EXPECT_EQ(unpack(image.packed, shortOutput), 0u);

  std::vector<uint8_t> cut(image.packed.begin(), image.packed.begin() + image.packed.size() / 2);
  EXPECT_EQ(unpack(cut, output), 0u);

  std::vector<uint8_t> wrongTrailer = image.packed;
  // The last byte belongs to the zlib checksum. The data itself still unpacks in full, so only the
  // checksum can reveal the change.
  wrongTrailer.back() ^= 0x01;
  EXPECT_EQ(unpack(wrongTrailer, output), 0u);

  std::vector<uint8_t> noise(200);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 31 + 5);
  EXPECT_EQ(unpack(noise, output), 0u);

  // A header that asks for a preset dictionary.
  const std::vector<uint8_t> wantsDictionary = {0x78, 0xBB, 0, 0, 0, 1, 0x03, 0x00};
  EXPECT_EQ(unpack(wantsDictionary, output), 0u);

  EXPECT_EQ(uncompressImage(image.packed.data(), 0, output.data(), static_cast<uint32_t>(output.size()), 0), 0u);
  EXPECT_EQ(uncompressImage(nullptr, 100, output.data(), static_cast<uint32_t>(output.size()), 0), 0u);
  EXPECT_EQ(uncompressImage(image.packed.data(), static_cast<uint32_t>(image.packed.size()), nullptr, 100, 0), 0u);
}

// The longest cuts lose only part of the checksum, when all 400 bytes could already be out. They
// must still give 0.
TEST(UncompressImage, EveryTruncationFailsCleanly) {
  const Image image = makeImage(400);
  std::vector<uint8_t> output(image.plain.size());
  for (size_t length = 0; length < image.packed.size(); ++length) {
    std::vector<uint8_t> cut(image.packed.begin(), image.packed.begin() + length);
    EXPECT_EQ(unpack(cut, output), 0u) << length;
  }
}

}  // namespace
}  // namespace korvex::hw
