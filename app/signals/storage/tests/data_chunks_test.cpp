/*
 * Tests writing and reading of sample chunks, plain and enciphered, on an IFF stream held in
 * memory, and then the key-cipher registry by itself. The fixture gives each test a fresh stream
 * with one parent RIFF chunk, and the tests read samples back or look at the raw stored bytes. The
 * read routines take the buffer's capacity in count and return the stored number of samples there,
 * which may exceed what was copied.
 */
#include "signals/storage/data_chunks.h"
#include "signals/storage/key_ciphers.h"

#include "core/iff/enciphered_iff.h"
#include "core/iff/iff_exceptions.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

const TFourChars kData{"DATA"};
const TFourChars kCipherData{"CDAT"};

class DataChunksTest : public ::testing::Test {
 protected:
  DataChunksTest() : iff(NewObject<TIFFStream>(&memory, false, false)) {
    parent = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "TEST");
  }
  std::vector<uint8_t> Bytes(PChunkItem chunk) {
    std::vector<uint8_t> bytes(iff->GetChunkSize(chunk));
    // An empty chunk skips the read, because data() of an empty vector may be null.
    EXPECT_TRUE(bytes.empty() || iff->ReadChunkData(chunk, bytes.data(), uint32_t(bytes.size())));
    return bytes;
  }
  // Declared before iff, so it exists when the stream is built on it and is destroyed after the
  // iff pointer.
  TMemoryStream memory;
  ComPtr<TIFFStream> iff;
  PChunkItem parent = nullptr;
};

TEST_F(DataChunksTest, ConvertedSamplesRoundTripAndAShortBufferLearnsTheStoredCount) {
  std::vector<double> values(10000);
  // The values run from -1 to 0.99609375 in steps of 1/256. One 16-bit code is worth 2/65536 of
  // the range, so neighbours lie 128 codes apart and the results can be compared exactly.
  for (size_t i = 0; i < values.size(); ++i) values[i] = -1.0 + double(i % 512) / 256.0;  // on the 16-bit grid
  ASSERT_TRUE(WriteDataChunk(*iff, parent, kData, values.data(), 10000, dtFloat64, dtUInt16, -1.0, 1.0));
  // 10000 samples take two bytes each in the stored type, not the eight of the doubles in memory.
  EXPECT_EQ(iff->GetChunkSize(iff->FindChunkIn(parent, {kData})), 20000u);

  std::vector<double> back(5000, 99.0);
  // Goes in as the capacity of back and comes out as the stored count, so a caller can see that
  // 5000 was too small for 10000.
  int64_t count = 5000;
  ASSERT_TRUE(ReadDataChunk(*iff, parent, kData, back.data(), count, dtFloat64, dtUInt16, -1.0, 1.0));
  EXPECT_EQ(count, 10000);
  for (size_t i = 0; i < back.size(); ++i) ASSERT_EQ(back[i], values[i]) << i;
}

TEST_F(DataChunksTest, AWriteReplacesTheChunkOfTheSameId) {
  const int16_t first[] = {1, 2, 3, 4};
  const int16_t second[] = {7, 8};
  ASSERT_TRUE(WriteDataChunk(*iff, parent, kData, first, 4, dtInt16, dtInt16, 0, 0));
  ASSERT_TRUE(WriteDataChunk(*iff, parent, kData, second, 2, dtInt16, dtInt16, 0, 0));
  // A second chunk beside the first would make this 2. The shorter second write also shows,
  // through the count below, that nothing of the first is left.
  EXPECT_EQ(iff->GetChildCount(parent), 1);
  int16_t back[4] = {};
  int64_t count = 4;
  ASSERT_TRUE(ReadDataChunk(*iff, parent, kData, back, count, dtInt16, dtInt16, 0, 0));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(back[0], 7);
  EXPECT_EQ(back[1], 8);
}

TEST_F(DataChunksTest, FailuresAnswerFalseAndZeroCount) {
  int16_t buffer[4] = {};
  int64_t count = 4;
  // Nothing has been written yet, so the chunk to read does not exist.
  EXPECT_FALSE(ReadDataChunk(*iff, parent, kData, buffer, count, dtInt16, dtInt16, 0, 0));
  EXPECT_EQ(count, 0);
  // Integers of one width but other signedness have no conversion.
  const int16_t samples[] = {1, 2};
  EXPECT_FALSE(WriteDataChunk(*iff, parent, kData, samples, 2, dtInt16, dtUInt16, 0, 1));
  EXPECT_FALSE(WriteDataChunk(*iff, parent, kData, samples, -1, dtInt16, dtInt16, 0, 1));
  // 2^31 samples of two bytes make 2^32 bytes, one more than a 32-bit size can express.
  EXPECT_FALSE(WriteDataChunk(*iff, parent, kData, samples, int64_t(1) << 31, dtInt16, dtInt16, 0, 1));
}

// A record beyond the chunk format's 4 GiB cannot be written; callers that report errors learn
// it as an error, not as a record without samples. Only the size is looked at.
TEST_F(DataChunksTest, ASampleChunkBeyondFourGibibytesRaises) {
  const int16_t samples[] = {1, 2};
  EXPECT_THROW(WriteSampleChunk(*iff, parent, kData, samples, int64_t(1) << 31, dtInt16, dtInt16, 0, 1, {}), EIFFError);
  // 2^30 samples stored as four-byte floats reach 2^32 bytes as well, this time with a key given.
  EXPECT_THROW(WriteSampleChunk(*iff, parent, kData, samples, int64_t(1) << 30, dtFloat64, dtFloat32, 0, 1, "k"),
               EIFFError);
  EXPECT_FALSE(iff->FindChunkIn(parent, {kData}));
}

TEST_F(DataChunksTest, ShortEncipheredChunkIsXoredWithTheEncipheredFeedback) {
  const uint16_t samples[] = {0x0102, 0x0304, 0x0506};
  ASSERT_TRUE(WriteCipherDataChunk(*iff, parent, kCipherData, samples, 3, dtUInt16, dtUInt16, 0, 0, "secret"));
  const std::vector<uint8_t> stored = Bytes(iff->FindChunkIn(parent, {kCipherData}));
  // Three 16-bit samples are 6 bytes, less than one 8-byte block, so the whole chunk is a short
  // last part and is stored without padding.
  ASSERT_EQ(stored.size(), 6u);

  // Rebuilds the pad by hand. Eight bytes of 0xFF are enciphered to give the feedback, and
  // enciphering that feedback once more gives the bytes that are XORed with the samples.
  TChunkFileCipher reference;
  reference.InitKey(CipherKeyBytes("secret"));
  std::array<uint8_t, 8> feedback;
  feedback.fill(0xFF);
  reference.EncodeBlock(feedback.data(), feedback.data());
  std::array<uint8_t, 8> pad;
  reference.EncodeBlock(feedback.data(), pad.data());
  uint8_t plain[6];
  std::memcpy(plain, samples, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(stored[size_t(i)], uint8_t(plain[i] ^ pad[size_t(i)])) << i;

  uint16_t back[3] = {};
  int64_t count = 3;
  ASSERT_TRUE(ReadCipherDataChunk(*iff, parent, kCipherData, back, count, dtUInt16, dtUInt16, 0, 0, "secret"));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::memcmp(back, samples, 6), 0);
}

// The cipher chains whole 8-byte blocks; a buffer that ends inside one must still decipher it
// as a whole block, not as the chunk's short last part.
TEST_F(DataChunksTest, EncipheredChunkReadsIntoBuffersOfAnyCapacity) {
  std::vector<uint16_t> samples(10);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint16_t(0x1111 * (i + 1));
  ASSERT_TRUE(WriteCipherDataChunk(*iff, parent, kCipherData, samples.data(), 10, dtUInt16, dtUInt16, 0, 0, "key"));
  // Ten samples are 20 bytes, two blocks and a tail of 4 bytes. Capacities 1, 3 and 5 end inside a
  // whole block, 4 ends on a block edge, 9 inside the tail, 10 at its end and 12 beyond it.
  for (const int64_t capacity : {1, 3, 4, 5, 9, 10, 12}) {
    std::vector<uint16_t> back(size_t(capacity), 0);
    int64_t count = capacity;
    ASSERT_TRUE(ReadCipherDataChunk(*iff, parent, kCipherData, back.data(), count, dtUInt16, dtUInt16, 0, 0, "key"))
        << capacity;
    EXPECT_EQ(count, 10) << capacity;
    const size_t read = size_t(std::min<int64_t>(capacity, 10));
    for (size_t i = 0; i < read; ++i) EXPECT_EQ(back[i], samples[i]) << "capacity " << capacity << ", sample " << i;
  }
  // The same through a conversion: the stored codes become doubles.
  std::vector<double> values(3);
  int64_t count = 3;
  ASSERT_TRUE(
      ReadCipherDataChunk(*iff, parent, kCipherData, values.data(), count, dtFloat64, dtUInt16, 0, 65536, "key"));
  // A range of 0 to 65536 over 16-bit codes makes one step exactly 1, so each double equals its
  // stored code.
  EXPECT_EQ(values, (std::vector<double>{0x1111, 0x2222, 0x3333}));
}

TEST_F(DataChunksTest, EncipheredChunksSpanningBlocksRoundTripOnlyUnderTheirKey) {
  std::vector<float> values(20000);
  for (size_t i = 0; i < values.size(); ++i) values[i] = float(i) * 0.25f;
  ASSERT_TRUE(WriteCipherDataChunk(*iff, parent, kCipherData, values.data(), int64_t(values.size()), dtFloat32,
                                   dtFloat32, 0, 0, "k1"));
  std::vector<float> back(values.size());
  int64_t count = int64_t(back.size());
  ASSERT_TRUE(ReadCipherDataChunk(*iff, parent, kCipherData, back.data(), count, dtFloat32, dtFloat32, 0, 0, "k1"));
  EXPECT_EQ(back, values);
  // A different key still gives true, with wrong samples; the return value does not tell whether
  // the key matched. count still holds 20000 from the read before and serves again as the
  // capacity.
  ASSERT_TRUE(ReadCipherDataChunk(*iff, parent, kCipherData, back.data(), count, dtFloat32, dtFloat32, 0, 0, "k2"));
  EXPECT_NE(back, values);
  // Without a key the routines are the plain pair.
  ASSERT_TRUE(WriteCipherDataChunk(*iff, parent, kData, values.data(), 4, dtFloat32, dtFloat32, 0, 0, ""));
  const std::vector<uint8_t> plain = Bytes(iff->FindChunkIn(parent, {kData}));
  EXPECT_EQ(std::memcmp(plain.data(), values.data(), 16), 0);
}

TEST(KeyCiphers, MasksReportTheFirstFailingKind) {
  TKeyCipherList list;
  list.Add(0x2, KeyCipherClassOf<TKeyCipherQUWA>());
  QByteArray key("abc");
  EXPECT_EQ(list.Encrypt(key, 0x2), 0x2u);
  EXPECT_EQ(key, "abc");
  // No cipher is registered for 0x4, and that is reported in the same way as a cipher that fails.
  EXPECT_EQ(list.Encrypt(key, 0x4), 0x4u);
  EXPECT_EQ(list.Encrypt(key, 0), 0u);
  EXPECT_EQ(list.Decrypt(key, 0x6), 0x4u);  // highest bit first
}

TEST(KeyCiphers, SeveralKindsAreUndoneInReverseOrder) {
  // Decrypt accepts only its own letter at the end of the key, so a wrong order shows up as a
  // failure: in "kab" the cipher for 'a' would find 'b' last and refuse.
  struct Append : TCustomKeyCipher {
    explicit Append(char c) : c(c) {}
    bool Encrypt(QByteArray& key) override { return key.append(c), true; }
    bool Decrypt(QByteArray& key) override {
      if (!key.endsWith(c)) return false;
      key.chop(1);
      return true;
    }
    char c;
  };
  TKeyCipherList list;
  list.Add(0x1, [] { return std::make_unique<Append>('a'); });
  list.Add(0x8, [] { return std::make_unique<Append>('b'); });
  list.Add(0x8, [] { return std::make_unique<Append>('z'); });  // ignored: first wins
  QByteArray key("k");
  EXPECT_EQ(list.Encrypt(key, 0x9), 0u);
  EXPECT_EQ(key, "kab");
  EXPECT_EQ(list.Decrypt(key, 0x9), 0u);
  EXPECT_EQ(key, "k");
}

TEST(KeyCiphers, InfoTextsListKnownKindsThenOneUnknownMarker) {
  TKeyCipherInfo info;
  info.Add(0x2, {KXID_KEY_CIPHER_QUWA, KXID_KEY_CIPHER_QUWA_INFO});
  EXPECT_EQ(info.GetInfoKXIDs(0x6),
            (QList<uint32_t>{KXID_KEY_CIPHER_QUWA, KXID_KEY_CIPHER_QUWA_INFO, KXID_NO_CIPHER_INFO}));
  EXPECT_TRUE(info.GetInfoKXIDs(0).isEmpty());
  EXPECT_EQ(info.KindsWithInfo(), 0x2u);
}

}  // namespace
