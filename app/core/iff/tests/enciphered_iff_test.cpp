/*
 * Exercises the chunk-file cipher on three levels: single 8-byte blocks, whole buffers, and the
 * search through a key list for the key that fits some data. Block and digest results are compared
 * with fixed hex vectors, so a change of the byte form shows even when encoding and decoding still
 * agree with each other. Encode and Decode each build their own cipher, so no cipher state passes
 * between them. The key list is shared state that outlives a test, which is why the fixture
 * releases it.
 */
#include "core/iff/enciphered_iff.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/resources/tests/app_environment.h"

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

TEST(ChunkFileCipher, BlowfishBlocksMatchThePublishedVectors) {
  const struct {
    const char *key, *plain, *cipher;
  } vectors[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
  };
  // One cipher object serves all the vectors, so each InitRawKey must fully replace the key before
  // it.
  TChunkFileCipher cipher;
  for (const auto& v : vectors) {
    cipher.InitRawKey(Hex(v.key));
    uint8_t out[8], back[8];
    cipher.EncodeBlock(reinterpret_cast<const uint8_t*>(Hex(v.plain).constData()), out);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out), 8), Hex(v.cipher)) << v.key;
    cipher.DecodeBlock(out, back);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(back), 8), Hex(v.plain)) << v.key;
  }
}

TEST(ChunkFileCipher, RipeMD256MatchesThePublishedDigests) {
  const struct {
    const char *text, *digest;
  } vectors[] = {
      {"", "02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"},
      {"abc", "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"},
      {"message digest", "87e971759a1ce47a514d5c914c392c9018c7c46bc14465554afcdf54a5070c0e"},
      {"abcdefghijklmnopqrstuvwxyz", "649d3034751ea216776bf9a18acc81bc7896118a5197968782dd1fd97d8d5133"},
  };
  for (const auto& v : vectors) EXPECT_EQ(RipeMD256(QByteArray(v.text)).toHex(), QByteArray(v.digest)) << v.text;
}

QByteArray Encode(const QByteArray& key, const QByteArray& plain) {
  TChunkFileCipher cipher;
  cipher.InitKey(key);
  QByteArray out(plain.size(), '\0');
  cipher.EncodeBuffer(plain.constData(), out.data(), plain.size());
  return out;
}

QByteArray Decode(const QByteArray& key, const QByteArray& data, std::initializer_list<int> pieces = {}) {
  TChunkFileCipher cipher;
  cipher.InitKey(key);
  QByteArray out(data.size(), '\0');
  int done = 0;
  // With pieces {8, 16} and 100 bytes the calls cover offsets 0 to 7, 8 to 23 and 24 to 99. The
  // pieces must not add up to more than the data, since the last call takes what remains as its
  // length.
  for (int n : pieces) {  // whole blocks per call continue one stream
    cipher.DecodeBuffer(data.constData() + done, out.data() + done, n);
    done += n;
  }
  cipher.DecodeBuffer(data.constData() + done, out.data() + done, data.size() - done);
  return out;
}

TEST(ChunkFileCipher, RoundTripsEveryLengthAndDecodesPrefixes) {
  // The lengths lie on and beside multiples of the 8-byte block; 4099 is 512 blocks and a tail of
  // 3 bytes.
  for (int size : {0, 1, 7, 8, 9, 16, 17, 100, 4099}) {
    QByteArray plain(size, '\0');
    for (int i = 0; i < size; ++i) plain[i] = static_cast<char>(i * 31 + 7);
    const QByteArray encoded = Encode("secret", plain);
    if (size >= 8) {
      EXPECT_NE(encoded.left(8), plain.left(8)) << size;
    }
    EXPECT_EQ(Decode("secret", encoded), plain) << size;
    if (size >= 24) {
      EXPECT_EQ(Decode("secret", encoded, {8, 16}), plain) << size;
    }
    // A prefix deciphers without the bytes behind it, so a key can be tried on the start of a file
    // alone.
    if (size >= 16) {
      EXPECT_EQ(Decode("secret", encoded.left(16)), plain.left(16)) << size;
    }
    if (size >= 8) {
      EXPECT_NE(Decode("Secret", encoded), plain) << size;
    }
  }
}

class CipherKeys : public AppEnvironmentTest {
 protected:
  void TearDown() override {
    ReleaseCipherKeyList();
    AppEnvironmentTest::TearDown();
  }
};

TEST_F(CipherKeys, ListIsAbsentByDefaultAndComesFromTheSettings) {
  ReleaseCipherKeyList();
  EXPECT_EQ(CipherKeyList(), nullptr);
  // Released again so that the second lookup starts from the settings written below, not from the
  // null answer before.
  ReleaseCipherKeyList();
  FinalizeAppIni();
  // Key2 stands before Key1 on purpose: the list follows the order of the lines, not the names.
  WriteFile(ConfigIni(), "[CipherKeys]\nKey2=first\nKey1=second\n");
  const QStringList* keys = CipherKeyList();
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(*keys, (QStringList{"first", "second"}));
}

TEST_F(CipherKeys, FindCipherKeyTakesTheFirstKeyThatGivesTheExpectedStart) {
  // The length is given because the zero bytes in the size field would end a C string early.
  const QByteArray plain("RIFF\x10\0\0\0TESTabcd", 16);
  const QByteArray encoded = Encode("right", plain);
  uint8_t dest[16] = {};
  SetCipherKeyList({});
  EXPECT_EQ(FindCipherKey(encoded.constData(), dest, 16, "RIFF", 4), QString());
  SetCipherKeyList({"wrong", "right", "also wrong"});
  EXPECT_EQ(FindCipherKey(encoded.constData(), dest, 16, "RIFF", 4), QStringLiteral("right"));
  EXPECT_EQ(QByteArray(reinterpret_cast<char*>(dest), 16), plain);
  // A null destination asks for the key alone.
  EXPECT_EQ(FindCipherKey(encoded.constData(), nullptr, 16, "RIFF", 4), QStringLiteral("right"));
  EXPECT_EQ(FindCipherKey(encoded.constData(), nullptr, 7, "RIFF", 4), QString());  // less than a block
  SetCipherKeyList({"wrong", "also wrong"});
  EXPECT_EQ(FindCipherKey(encoded.constData(), nullptr, 16, "RIFF", 4), QString());
}

}  // namespace
