/*
 * Checks TCRC and the FlexRay CRCs in two ways: against fixed check values, and against Boost for
 * random polynomials, initial values and buffers. Boost serves as the reference with no final XOR
 * and no reflection, so both sides take the most significant bit first. The random engine has a
 * fixed seed and is passed by reference through the widths in turn, so the data of each width
 * depends on the calls before it.
 */
#include "decoders/crc/kx_crcs.h"

#include "core/objects/exception.h"

#include <boost/crc.hpp>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

const uint8_t kCrcCheckInput[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

// Width 64 is handled apart because shifting a 64-bit value by 64 is undefined; width 3 gives 0x7.
uint64_t WidthOnes(int width) { return width >= 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1; }

// Boost's own CRC of the leading bits of a buffer, fed one bit at a time.
template <std::size_t W>
uint64_t BoostCrcOfBits(uint64_t poly, uint64_t init, const std::vector<uint8_t>& bytes, int64_t bits) {
  boost::crc_basic<W> crc(poly, init, 0, false, false);
  // The top bit of each byte goes first: bit 9 is in byte 1, shifted right by 6.
  for (int64_t i = 0; i < bits; ++i) crc.process_bit((bytes[i >> 3] >> (7 - (i & 7))) & 1);
  return crc.checksum();
}

template <std::size_t W>
void CompareWidthWithBoost(std::mt19937_64& rng) {
  SCOPED_TRACE(testing::Message() << "width " << W);
  for (int round = 0; round < 8; ++round) {
    const uint64_t poly = rng() & WidthOnes(W), init = rng() & WidthOnes(W);
    std::vector<uint8_t> bytes(1 + rng() % 40);
    for (uint8_t& b : bytes) b = uint8_t(rng());
    const TCRC crc(poly, W, init);
    boost::crc_basic<W> whole(poly, init, 0, false, false);
    whole.process_bytes(bytes.data(), bytes.size());
    EXPECT_EQ(crc.Calculate(bytes.data(), int64_t(bytes.size())), uint64_t(whole.checksum()));
    // For 3 bytes this gives 17 to 23 bits, so the last byte is used in part but never whole.
    const int64_t bits = int64_t(8 * (bytes.size() - 1) + 1 + rng() % 7);  // ends inside the last byte
    EXPECT_EQ(crc.Calculate(bytes.data(), int64_t(bytes.size()), bits), BoostCrcOfBits<W>(poly, init, bytes, bits))
        << bits << " bits";
  }
}

}  // namespace

TEST(KxCRCs, FlexRayCrcsGiveTheCatalogueCheckValues) {
  EXPECT_EQ(TCRC(0x385, 11, 0x1A).Calculate(kCrcCheckInput, 9), 0x5A3u);
  EXPECT_EQ(FlexRayFrameCRCChannelA().Calculate(kCrcCheckInput, 9), 0x7979BDu);
  EXPECT_EQ(FlexRayFrameCRCChannelB().Calculate(kCrcCheckInput, 9), 0x1F23B8u);
  EXPECT_EQ(FlexRayHeaderCRC().Calculate(kCrcCheckInput, 9), 0x5A3u);
}

TEST(KxCRCs, EveryWidthMatchesBoostOnBytesAndOnBitsEndingInsideAByte) {
  std::mt19937_64 rng(89);
  CompareWidthWithBoost<1>(rng);
  CompareWidthWithBoost<3>(rng);
  CompareWidthWithBoost<4>(rng);
  CompareWidthWithBoost<7>(rng);
  CompareWidthWithBoost<8>(rng);
  CompareWidthWithBoost<11>(rng);
  CompareWidthWithBoost<15>(rng);
  CompareWidthWithBoost<16>(rng);
  CompareWidthWithBoost<24>(rng);
  CompareWidthWithBoost<32>(rng);
  CompareWidthWithBoost<40>(rng);
  CompareWidthWithBoost<63>(rng);
  CompareWidthWithBoost<64>(rng);
}

TEST(KxCRCs, TheBitFormPacksTheLowBitsLeftAligned) {
  // The 20 bits 0xABCDE are the bytes AB CD E0 of which 20 bits are fed.
  const uint8_t packed[] = {0xAB, 0xCD, 0xE0};
  // The 12 bits above the lowest 20 are set in the argument, so they must not affect the result.
  EXPECT_EQ(FlexRayHeaderCRC().Calculate(0xFFFABCDEu, 20), FlexRayHeaderCRC().Calculate(packed, 3, 20));
  const TCRC narrow(0x3, 3, 0x5);
  // The five bits 11011 of 0x1B, moved to the top of a byte, are 0xD8; the CRC is narrower than
  // the input.
  EXPECT_EQ(narrow.Calculate(0x1Bu, 5), BoostCrcOfBits<3>(0x3, 0x5, {0xD8}, 5));
}

TEST(KxCRCs, NoInputGivesTheInitialValueAndUnsupportedWidthsAreRefused) {
  EXPECT_EQ(TCRC(0x5D6DCB, 24, 0x123456).Calculate(nullptr, 0), 0x123456u);
  EXPECT_EQ(TCRC(0x3, 4, 0x9).Calculate(nullptr, 0), 0x9u);
  EXPECT_EQ(TCRC(0x42F0E1EBA9EA3693, 64, ~uint64_t(0)).Calculate(nullptr, 0), ~uint64_t(0));
  for (int width : {0, 65, -1}) EXPECT_THROW(TCRC(1, width, 0), Exception) << width;
  EXPECT_NE(FlexRayFrameCRCChannelA().Calculate(kCrcCheckInput, 9),
            FlexRayFrameCRCChannelB().Calculate(kCrcCheckInput, 9));
}
