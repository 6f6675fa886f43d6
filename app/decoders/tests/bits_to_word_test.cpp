// SPDX-License-Identifier: GPL-3.0-or-later
// Sampled bits to words.

#include "decoders/spi/bits_to_word_worker.h"

#include "decoders/tests/decoder_test_data.h"

#include <gtest/gtest.h>

namespace {

// Bit k sits at position first + step * k on a linear base, so sixteen bits with the defaults lie
// at 10, 20 and so on to 160.
TKXDataPtr ClockedBits(const std::vector<int16_t>& bits, int32_t first = 10, int32_t step = 10) {
  std::vector<int32_t> positions;
  for (size_t k = 0; k < bits.size(); ++k) positions.push_back(first + step * int32_t(k));
  return CustomOf(ArrayOf(vtBool16, bits), IndexData(positions, LinearBase()));
}

// A set bit is -1 and a clear one 0, as vtBool16 stores them. For size 8, element 0 takes shift 0
// with the least significant bit first and shift 7 otherwise.
std::vector<int16_t> BitsOf(uint32_t value, int32_t size, bool lsbFirst) {
  std::vector<int16_t> bits;
  for (int32_t j = 0; j < size; ++j) bits.push_back((value >> (lsbFirst ? j : size - 1 - j)) & 1 ? -1 : 0);
  return bits;
}

// The first eight bits are 10100001: 0xA1 read from the left, 1 + 4 + 128 = 0x85 read least
// significant first. The first section ends at 89, one sample before the second word's first bit
// at 90. No bit follows the second word, and its section ends at 159, one sample before its own
// last bit at 160.
TEST(BitsToWord, TheFirstWordsAndTheirSections) {
  const std::vector<int16_t> bits = {-1, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, -1};
  const ComPtr<TWorkerBitsToWord> worker = NewData<TWorkerBitsToWord>();
  const TKXDataPtr msb = worker->Process(ClockedBits(bits));
  EXPECT_EQ(Values(msb), (std::vector<double>{0xA1, 0x01}));
  EXPECT_EQ(Sections(msb->GetBase()), (std::vector<TSection64>{{10, 89}, {90, 159}}));
  worker->SetBitOrder(boLSBFirst);
  EXPECT_EQ(Values(worker->Process(ClockedBits(bits))), (std::vector<double>{0x85, 0x80}));
}

TEST(BitsToWord, WordsOfEverySizeInBothOrders) {
  struct TCase {
    int32_t Size;
    uint32_t Value;
  };
  for (const TCase& c : {TCase{2, 0x2}, TCase{8, 0xC5}, TCase{12, 0xABC}, TCase{16, 0x8001}, TCase{32, 0xDEADBEEF}})
    for (bool lsb : {false, true}) {
      const ComPtr<TWorkerBitsToWord> worker = NewData<TWorkerBitsToWord>();
      worker->SetWordSize(c.Size);
      worker->SetBitOrder(lsb ? boLSBFirst : boMSBFirst);
      // Two words and one bit short of a third, which is dropped.
      std::vector<int16_t> bits = BitsOf(c.Value, c.Size, lsb), second = BitsOf(~c.Value, c.Size, lsb);
      bits.insert(bits.end(), second.begin(), second.end());
      bits.insert(bits.end(), size_t(c.Size - 1), int16_t(-1));
      const TKXDataPtr words = worker->Process(ClockedBits(bits));
      // Shifting a 32-bit value by 32 is undefined in C++, so the full width has a mask of its
      // own. The mask also cuts ~c.Value down to the word: for size 2, ~0x2 becomes 0x1.
      const uint32_t mask = c.Size == 32 ? 0xFFFFFFFFu : (1u << c.Size) - 1;
      EXPECT_EQ(Values(words), (std::vector<double>{double(c.Value), double(~c.Value & mask)})) << c.Size << lsb;
      EXPECT_EQ(Sections(words->GetBase()).size(), 2u);
      const auto ranged = QueryAs<IKXDataRanged>(words);
      ASSERT_TRUE(ranged);
      EXPECT_EQ(ranged->GetMax(), double(mask));
    }
}

TEST(BitsToWord, WordSizesOutsideTwoToThirtyTwoAreRefused) {
  const ComPtr<TWorkerBitsToWord> worker = NewData<TWorkerBitsToWord>();
  worker->SetWordSize(12);
  // A refused size does not throw and leaves the 12 set before in force.
  for (int32_t refused : {1, 33, 0, -8}) {
    worker->SetWordSize(refused);
    EXPECT_EQ(worker->WordSize(), 12);
  }
  EXPECT_THROW(worker->Process(CustomOf(ArrayOf(vtBool16, std::vector<int16_t>{0}))), EKXDUnsupportedInputData);
}

}  // namespace
