#include "core/routines/wave_encodings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

using namespace wave_encoding;

// Codes with the values G.711 gives them, as sox expands them too: the sign bit, the ends of the
// range, the smallest steps, and µ-law's two zeros.
TEST(WaveEncodings, CompandedCodesExpandAsG711Gives) {
  const struct {
    uint8_t code;
    int16_t mulaw, alaw;
  } cases[] = {
      {0x00, -32124, -5504}, {0x80, 32124, 5504}, {0xFF, 0, 848},     {0x7F, 0, -848},
      {0x7E, -8, -880},      {0xFE, 8, 880},      {0x55, -716, -8},   {0xD5, 716, 8},
      {0x2A, -5372, -32256}, {0xAA, 5372, 32256}, {0x70, -120, -688}, {0x0F, -16764, -6784},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kMuLawLinear[c.code], c.mulaw) << int(c.code);
    EXPECT_EQ(kALawLinear[c.code], c.alaw) << int(c.code);
  }
}

// Each half of the codes runs through its segments in one direction, and the halves mirror each
// other: a table that drops a segment or a sign breaks one of these.
TEST(WaveEncodings, EachSignsCodesRunMonotonouslyAndMirrorTheOthers) {
  for (int code = 0; code < 128; ++code) {
    EXPECT_EQ(kMuLawLinear[size_t(code | 0x80)], -kMuLawLinear[size_t(code)]) << code;
    EXPECT_EQ(kALawLinear[size_t(code | 0x80)], -kALawLinear[size_t(code)]) << code;
    if (code > 0) {
      EXPECT_GT(kMuLawLinear[size_t(code)], kMuLawLinear[size_t(code - 1)]) << code;
    }
  }
  // A-law inverts every other bit: its codes in magnitude order are those of code ^ 0x55.
  for (int magnitude = 1; magnitude < 128; ++magnitude)
    EXPECT_GT(kALawLinear[size_t(0x80 | (magnitude ^ 0x55))], kALawLinear[size_t(0x80 | ((magnitude - 1) ^ 0x55))])
        << magnitude;
  EXPECT_EQ(CompandedLinear(kMuLaw), &kMuLawLinear);
  EXPECT_EQ(CompandedLinear(kALaw), &kALawLinear);
  EXPECT_EQ(CompandedLinear(kPcm), nullptr);
}

TEST(WaveEncodings, CompressedEncodingsAreNamedAndThoseReadAreNot) {
  EXPECT_STREQ(CompressedEncodingName(0x0011), "IMA ADPCM");
  EXPECT_STREQ(CompressedEncodingName(0x0031), "GSM 6.10");
  EXPECT_STREQ(CompressedEncodingName(0x0002), "Microsoft ADPCM");
  for (const uint16_t read : {kPcm, kFloat, kALaw, kMuLaw, kExtensible, uint16_t(0x1234)})
    EXPECT_EQ(CompressedEncodingName(read), nullptr) << read;
}

TEST(WaveEncodings, TheContainersAreToldByTheirHeads) {
  const auto head = [](const std::string& bytes) {
    std::array<uint8_t, kContainerHeadSize> h{};
    std::memcpy(h.data(), bytes.data(), std::min(bytes.size(), h.size()));
    return h;
  };
  std::string wave64 = "riff" + std::string(12, '\0') + std::string(8, '\0') + "wave" + std::string(12, '\0');
  std::memcpy(wave64.data() + 4, kWave64RiffRest.data(), 12);
  std::memcpy(wave64.data() + 28, kWave64ChunkRest.data(), 12);
  const struct {
    std::string bytes;
    TContainer container;
    const char* name;
  } cases[] = {
      {std::string("RIFF\x24\0\0\0WAVE", 12), TContainer::Riff, nullptr},
      {std::string("RF64\xFF\xFF\xFF\xFFWAVE", 12), TContainer::Rf64, "RF64"},
      {std::string("BW64\xFF\xFF\xFF\xFFWAVE", 12), TContainer::Rf64, "BW64"},
      {wave64, TContainer::Wave64, "Wave64"},
      {std::string("RIFF\x24\0\0\0AVI ", 12), TContainer::None, nullptr},
      {std::string("RIFX\0\0\0\x24WAVE", 12), TContainer::None, nullptr},
  };
  for (const auto& c : cases) {
    const auto h = head(c.bytes);
    EXPECT_EQ(ContainerOf(h.data(), c.bytes.size()), c.container) << c.bytes;
    const char* name = LargeContainerName(h.data(), c.bytes.size());
    EXPECT_EQ(name ? std::string(name) : std::string(), c.name ? std::string(c.name) : std::string()) << c.bytes;
  }
  // A head cut short is no container, whatever its first bytes.
  EXPECT_EQ(ContainerOf(head(wave64).data(), 30), TContainer::None);
  EXPECT_EQ(ContainerOf(head("RIFF").data(), 4), TContainer::None);
}
