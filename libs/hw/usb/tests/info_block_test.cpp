#include <zlib.h>

#include "devicemodel/crc32_mpeg2.h"
#include "test_signing.h"
#include "usb/authentication_settings.h"
#include "usb/fx2.h"
#include "usb/info_block.h"
#include "usb/rsa.h"
#include "test_hardware.h"
#include "usb_fixture.h"

namespace korvex::hw::usb_testing {
namespace {

constexpr uint32_t kEidt = 0x54444945;  // "EIDT"

RSA testKey() { return RSA(kTestModulus, "10001"); }

std::vector<uint8_t> decrypt(const std::vector<uint8_t>& payload, size_t capacity = 4096) {
  const RSA key = testKey();
  std::vector<uint8_t> out(capacity);
  size_t length = out.size();
  if (!key.publicDecrypt(payload.data(), payload.size(), out.data(), length)) return {};
  out.resize(length);
  return out;
}

// The stored block: CRC, size, signed payload.
std::vector<uint8_t> storedBlock(const std::vector<uint8_t>& payload, bool mpeg2 = true) {
  std::vector<uint8_t> block(payload.size() + 8, 0);
  const uint32_t size = static_cast<uint32_t>(block.size());
  for (int i = 0; i < 4; ++i) block[4 + i] = static_cast<uint8_t>(size >> (8 * i));
  std::copy(payload.begin(), payload.end(), block.begin() + 8);
  const uint32_t crc = mpeg2 ? crc32Mpeg2(block.data() + 4, block.size() - 4)
                             : static_cast<uint32_t>(crc32(0, block.data() + 4, static_cast<uInt>(block.size() - 4)));
  for (int i = 0; i < 4; ++i) block[i] = static_cast<uint8_t>(crc >> (8 * i));
  return block;
}

TEST(Rsa, ModulusLengthCountsSignificantDigits) {
  EXPECT_EQ(testKey().getModulusLength(), 32);
  EXPECT_EQ(RSA("00ABC", "3").getModulusLength(), 2);
  EXPECT_EQ(RSA("0FF", "3").getModulusLength(), 1);
  EXPECT_EQ(RSA("XYZ", "3").getModulusLength(), 0);
}

TEST(Rsa, MessagesOfEveryLengthComeBack) {
  for (size_t length : {1u, 11u, 21u, 22u, 64u, 200u}) {
    std::vector<uint8_t> message(length);
    for (size_t i = 0; i < length; ++i) message[i] = static_cast<uint8_t>(i * 31 + length);
    EXPECT_EQ(decrypt(signMessage(message)), message) << length;
  }
}

TEST(Rsa, PaddingNeedsEightNonZeroBytes) {
  const std::vector<uint8_t> part21(21, 0x44), part22(22, 0x44);
  EXPECT_EQ(decrypt(signBlock(part21, 8)), part21);
  EXPECT_TRUE(decrypt(signBlock(part22, 7)).empty());
  // A zero inside the padding ends it early: fewer than 8 bytes before it.
  std::vector<uint8_t> encoded = signBlock(part21, 8, 0x00);
  EXPECT_TRUE(decrypt(encoded).empty());
  // Nothing after the separator.
  EXPECT_TRUE(decrypt(signBlock({}, 29)).empty());
}

TEST(Rsa, TheFirstBlockTakesTheRemainderOfTheLength) {
  // 33 bytes: a 1-byte first block, then one of 32 bytes.
  std::vector<uint8_t> message(21, 0x31);
  std::vector<uint8_t> payload = signMessage(message);
  ASSERT_EQ(payload.size(), 32u);
  payload.insert(payload.begin(), 0x00);
  EXPECT_TRUE(decrypt(payload).empty());  // the value 0 is no valid block
  // A signature whose first block starts with a zero byte is stored one byte shorter.
  for (uint8_t fill = 1; fill < 255; ++fill) {
    const std::vector<uint8_t> block = signBlock(std::vector<uint8_t>(21, 0x31), 8, fill);
    if (block[0] != 0) continue;
    std::vector<uint8_t> shorter(block.begin() + 1, block.end());
    shorter.insert(shorter.end(), payload.begin() + 1, payload.end());
    ASSERT_EQ(shorter.size(), 63u);
    EXPECT_EQ(decrypt(shorter), std::vector<uint8_t>(42, 0x31));
    return;
  }
  GTEST_SKIP() << "no signature with a leading zero among the fills";
}

TEST(Rsa, RefusesWhatDoesNotFit) {
  const std::vector<uint8_t> payload = signMessage(std::vector<uint8_t>(42, 0x31));
  EXPECT_TRUE(decrypt(payload, 41).empty());
  EXPECT_EQ(decrypt(payload, 42).size(), 42u);
  const RSA incomplete(kTestModulus, nullptr);
  uint8_t out[64];
  size_t length = sizeof out;
  EXPECT_FALSE(incomplete.publicDecrypt(payload.data(), payload.size(), out, length));
  EXPECT_EQ(length, 0u);
  length = sizeof out;
  const RSA key = testKey();
  EXPECT_FALSE(key.publicDecrypt(nullptr, 32, out, length));
  length = 20;  // below k - 11
  EXPECT_FALSE(key.publicDecryptBlock(payload.data(), 32, out, length));
  length = sizeof out;
  EXPECT_FALSE(key.publicDecryptBlock(payload.data(), 33, out, length));
}

class InfoBlockTest : public UsbTest {
 protected:
  void SetUp() override {
    UsbTest::SetUp();
    plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX2);
    fx2 = std::make_unique<FX2>(openUsb());
  }

  void TearDown() override {
    fx2.reset();
    resetAuthenticationSettings();
    UsbTest::TearDown();
  }

  std::unique_ptr<FX2> fx2;
};

TEST_F(InfoBlockTest, ASignedBlockIsReadIntoItsChunkTree) {
  const std::vector<uint8_t> payload = signMessage(identityTree(22, 40123));
  setSpace(KORVEX_USB_SIM_SPACE_EEPROM, kInfoBlockAddress, storedBlock(payload));
  const InfoBlock tree = readInfoBlock(*fx2);
  ASSERT_TRUE(tree);
  const IffChunk* identity = tree->findChunk(kEidt);
  ASSERT_NE(identity, nullptr);
  ASSERT_EQ(identity->getSize(), 20u);
  EXPECT_EQ(identity->getData()[4] | identity->getData()[5] << 8, 40123);
}

TEST_F(InfoBlockTest, ATamperedBlockIsAbsent) {
  const std::vector<uint8_t> payload = signMessage(identityTree(22, 40123));
  const struct {
    const char* name;
    std::vector<uint8_t> block;
  } cases[] = {
      {"payload bit flipped, CRC redone",
       [&] {
         std::vector<uint8_t> tampered = payload;
         tampered[40] ^= 0x08;
         return storedBlock(tampered);
       }()},
      {"CRC wrong",
       [&] {
         std::vector<uint8_t> block = storedBlock(payload);
         block[0] ^= 1;
         return block;
       }()},
      {"zlib CRC on an FX2", storedBlock(payload, false)},
      {"signed with another key", storedBlock(signMessage(identityTree(22, 40123)))},
      {"no chunk tree inside", storedBlock(signMessage(std::vector<uint8_t>(30, 0x77)))},
  };
  for (const auto& c : cases) {
    if (std::string(c.name) == "signed with another key") {
      AuthenticationSettings other = getAuthenticationSettings();
      other.infoBlockModulus = "C3A5F0E1D2B4968778695A4B3C2D1E0F112233445566778899AABBCCDDEEFF01";
      setAuthenticationSettings(other);
    }
    setSpace(KORVEX_USB_SIM_SPACE_EEPROM, kInfoBlockAddress, c.block);
    EXPECT_FALSE(readInfoBlock(*fx2)) << c.name;
    resetAuthenticationSettings();
  }
}

TEST_F(InfoBlockTest, TheIdentityRecordNamesTheHardware) {
  const std::vector<uint8_t> tree = identityTree(35, 27182);
  const std::unique_ptr<IffChunk> root = IffChunk::create(tree.data(), static_cast<uint32_t>(tree.size()));
  ASSERT_TRUE(root);
  TestScopeFX2 scope(std::shared_ptr<FX2>(std::move(fx2)), 1);
  assignUsbVersionInfo(scope, nullptr);
  EXPECT_EQ(scope.getDeviceInfo().serialNumber, 0u);
  assignUsbVersionInfo(scope, root->findChunk(kEidt));
  EXPECT_EQ(scope.getDeviceInfo().productId, 35u);
  EXPECT_EQ(scope.getDeviceInfo().serialNumber, 27182u);
  EXPECT_EQ(scope.getDeviceInfo().pcbVersion[0], 2);
  EXPECT_EQ(scope.getDeviceInfo().pcbVersion[1], 0x0304);  // minor 3, revision 4
  const IffChunk shortRecord(kEidt, tree.data(), 10);
  assignUsbVersionInfo(scope, &shortRecord);
  EXPECT_EQ(scope.getDeviceInfo().serialNumber, 27182u);
}

TEST_F(InfoBlockTest, AnOversizedHeaderEndsTheRead) {
  setSpace(KORVEX_USB_SIM_SPACE_EEPROM, kInfoBlockAddress, {0, 0, 0, 0, 0x01, 0x10, 0, 0});  // 4097
  const uint64_t before = commandCount();
  EXPECT_FALSE(readInfoBlock(*fx2));
  EXPECT_EQ(commandCount(), before + 1);
  EXPECT_FALSE(readSignedBlock(*fx2, kInfoBlockAddress, 4096));
}

TEST_F(InfoBlockTest, PayloadsAreWrittenAndRecognised) {
  const std::vector<uint8_t> payload = signMessage(identityTree(22, 777));
  EXPECT_FALSE(isInfoBlockStored(*fx2, payload.data(), payload.size()));
  ASSERT_TRUE(writeInfoBlock(*fx2, payload.data(), payload.size()));
  EXPECT_TRUE(isInfoBlockStored(*fx2, payload.data(), payload.size()));
  EXPECT_TRUE(readInfoBlock(*fx2));
  std::vector<uint8_t> read(payload.size() + 50, 0xEE);
  size_t length = read.size();
  ASSERT_TRUE(readInfoBlockPayload(*fx2, read.data(), length));
  ASSERT_EQ(length, payload.size());
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), read.begin()));
  const std::vector<uint8_t> tooLong(4080, 1);
  const uint64_t before = commandCount();
  EXPECT_FALSE(isInfoBlockStored(*fx2, tooLong.data(), tooLong.size()));
  EXPECT_FALSE(writeInfoBlock(*fx2, tooLong.data(), tooLong.size()));
  EXPECT_EQ(commandCount(), before);
}

TEST(SignedLayout, TheDataBlocksDigestIsSigned) {
  const std::vector<uint8_t> data = identityTree(24, 5);
  std::vector<uint8_t> image = fx3Image(data);
  const InfoBlock tree = readInfoBlockFromImage(image.data(), image.size());
  ASSERT_TRUE(tree);
  EXPECT_NE(tree->findChunk(kEidt), nullptr);
  EXPECT_FALSE(readInfoBlockFromImage(image.data(), image.size() - 1));
  const EepromLayoutHeader header = EepromLayoutHeader::read(image.data() + EepromLayoutHeader::kAddress);
  image[header.dataOffset + 21] ^= 0x40;
  EXPECT_FALSE(readInfoBlockFromImage(image.data(), image.size()));
  const std::vector<uint8_t> unsigned_ = fx3Image(data, false);
  EXPECT_FALSE(readInfoBlockFromImage(unsigned_.data(), unsigned_.size()));
}

}  // namespace
}  // namespace korvex::hw::usb_testing
