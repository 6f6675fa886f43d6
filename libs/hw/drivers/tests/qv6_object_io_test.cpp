// SPDX-License-Identifier: GPL-3.0-or-later
// The QV6 family's service codes with their argument shapes, the controller
// flash update and the info-block compare and write.
#include <gtest/gtest.h>

#include <cstring>

#include "drivers/tests/qv6_driver_fixture.h"
#include "usb/info_block.h"

namespace korvex::hw::usb_testing {
namespace {

// Sends service codes through objectIo to a scope built over the simulated board and checks the
// status, the returned size and the data. Each test first points scope at the object from build()
// and then calls io, which passes its arguments on unchanged. The read codes share one table of
// argument shapes; the other tests look at the order of the checks, at written values and at
// refused input. Where the effect of a write is checked, it is read back through another code or
// from the simulated EEPROM.
class Qv6ObjectIoTest : public Qv6DriverTest {
 protected:
  uint32_t io(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) {
    return scope->objectIo(code, input, inputSize, output, outputSize);
  }
  // Not owned: it points at the object that build() returns by reference. It is null until a test
  // assigns it, so io must not be called before that.
  HardwareOscilloscopeQV6* scope = nullptr;
};

TEST_F(Qv6ObjectIoTest, ReadCodesCheckTheirOutputSizes) {
  scope = &build();
  struct Case {
    uint32_t code;
    uint32_t size;     // required output size
    bool atLeast;      // larger outputs are taken and shrunk
    uint32_t written;  // size after the call
  };
  const Case cases[] = {{0x40007, 1, false, 1}, {0x4000D, 4, true, 4},  {0x4000E, 1, false, 1}, {0x4000F, 1, false, 1},
                        {0x50002, 1, false, 1}, {0x50003, 2, false, 2}, {0x50004, 2, false, 2}, {0x5000A, 1, false, 1},
                        {0x5000B, 4, false, 4}, {0x5001B, 4, false, 4}};
  // Five calls per code: the exact size, one byte less, one byte more, a null output, and an input
  // the code does not take. size is argument and result at once, so it is set again before each of
  // the first four.
  for (const Case& c : cases) {
    uint8_t out[16] = {};
    uint32_t size = c.size;
    EXPECT_EQ(io(c.code, nullptr, 0, out, &size), kIoDone) << std::hex << c.code;
    EXPECT_EQ(size, c.written) << std::hex << c.code;
    size = c.size - 1;
    EXPECT_EQ(io(c.code, nullptr, 0, out, &size), kIoBadArguments) << "short " << std::hex << c.code;
    // Only 0x4000D takes the extra byte, 5 offered for its 4. The 16-byte buffer has room for
    // every size tried here.
    size = c.size + 1;
    EXPECT_EQ(io(c.code, nullptr, 0, out, &size), c.atLeast ? kIoDone : kIoBadArguments)
        << "long " << std::hex << c.code;
    size = c.size;
    EXPECT_EQ(io(c.code, nullptr, 0, nullptr, &size), kIoBadArguments) << "null " << std::hex << c.code;
    const uint8_t in = 0;
    EXPECT_EQ(io(c.code, &in, 1, out, &size), kIoBadArguments) << "input " << std::hex << c.code;
  }
  // Starts at 9, so a 1 can only have come from the call.
  uint8_t flag = 9;
  uint32_t size = 1;
  ASSERT_EQ(io(0x50002, nullptr, 0, &flag, &size), kIoDone);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(io(0x4000F, nullptr, 0, &flag, &size), kIoDone);
  EXPECT_EQ(flag, 1);
  // Starts nonzero, so the expected 0 proves that the call wrote the pair.
  uint16_t pair = 7;
  size = 2;
  ASSERT_EQ(io(0x50003, nullptr, 0, &pair, &size), kIoDone);
  EXPECT_EQ(pair, 0) << "no start yet";
}

TEST_F(Qv6ObjectIoTest, TheTemperatureIsReadBeforeTheArgumentsAreChecked) {
  scope = &build();
  // Counted after build(), so the transfers made during construction are left out.
  const uint64_t controls = korvex_usb_sim_control_count(kPath);
  uint32_t size = 2;
  float celsius = 0;
  EXPECT_EQ(io(0x4000D, nullptr, 0, &celsius, &size), kIoBadArguments);
  EXPECT_GT(korvex_usb_sim_control_count(kPath), controls) << "the main controller was asked";
}

TEST_F(Qv6ObjectIoTest, ChannelFlagsAndWriteCodes) {
  scope = &build();
  uint8_t flag = 0;
  uint32_t size = 1;
  for (uint16_t channel = 0; channel < 4; ++channel)
    EXPECT_EQ(io(0x50001, &channel, 2, &flag, &size), kIoDone) << channel;
  // Channels run from 0 to 3, so 4 is the first index refused.
  const uint16_t beyond = 4;
  EXPECT_EQ(io(0x50001, &beyond, 2, &flag, &size), kIoBadArguments);
  EXPECT_EQ(io(0x50001, &beyond, 1, &flag, &size), kIoBadArguments);

  const uint8_t value = 0x5A;
  EXPECT_EQ(io(0x40008, &value, 1, nullptr, nullptr), kIoDone);
  // An unwanted output has a status of its own, even though the input is valid here; a wrong or
  // absent input gives kIoBadArguments.
  EXPECT_EQ(io(0x40008, &value, 1, &flag, &size), kIoBadOutput);
  EXPECT_EQ(io(0x40008, &value, 2, nullptr, nullptr), kIoBadArguments);
  EXPECT_EQ(io(0x40008, nullptr, 0, nullptr, nullptr), kIoBadArguments);
  size = 1;
  ASSERT_EQ(io(0x40007, nullptr, 0, &flag, &size), kIoDone);
  EXPECT_EQ(flag, 0x5A) << "the main controller's register 31 reads back";

  const double tune = 2.5;
  EXPECT_EQ(io(0x50018, &tune, 8, nullptr, nullptr), kIoDone);
  EXPECT_EQ(io(0x50018, &tune, 4, nullptr, nullptr), kIoBadArguments);
  EXPECT_EQ(io(0x50018, &tune, 8, &flag, &size), kIoBadOutput);
  EXPECT_EQ(io(0x12345678, nullptr, 0, nullptr, nullptr), kIoUnknownCode) << "unknown codes go down the chain";
}

TEST_F(Qv6ObjectIoTest, TheFlashUpdateNeedsItsFlagOrThePlaceholderSerial) {
  scope = &build();
  // Byte 0 is the flag. The 0xA5 filling makes the written bytes recognisable in the EEPROM at the
  // end of the test.
  std::vector<uint8_t> update(65541, 0xA5);
  update[0] = 0;
  // The flag is still 0 here, yet the status names the arguments: size and output are judged
  // before the flag.
  EXPECT_EQ(io(0x40006, update.data(), 65540, nullptr, nullptr), kIoBadArguments);
  uint32_t size = 0;
  uint8_t out = 0;
  EXPECT_EQ(io(0x40006, update.data(), 65541, &out, &size), kIoBadOutput);
  EXPECT_EQ(io(0x40006, update.data(), 65541, nullptr, nullptr), kIoNotAvailable) << "no flag, a real serial";
  update[0] = 1;
  EXPECT_EQ(io(0x40006, update.data(), 65541, nullptr, nullptr), kIoDone);
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_EEPROM, 128, 16), std::vector<uint8_t>(16, 0xA5));
}

TEST_F(Qv6ObjectIoTest, InfoBlockImagesAreComparedAndWrittenOnlyWhenTheyCheckOut) {
  scope = &build();
  // Built from the same tree as the board's own EEPROM, so the comparison must find no difference.
  std::vector<uint8_t> image = qv6Eeprom(*tree);
  uint8_t differs = 9;
  uint32_t size = 1;
  ASSERT_EQ(io(0x3000001, image.data(), static_cast<uint32_t>(image.size()), &differs, &size), kIoDone);
  EXPECT_EQ(differs, 0);
  // A short image counts as one that does not check out, hence kIoNotAvailable and not
  // kIoBadArguments.
  EXPECT_EQ(io(0x3000001, image.data(), static_cast<uint32_t>(image.size() - 1), &differs, &size), kIoNotAvailable);
  EXPECT_EQ(io(0x3000002, image.data(), static_cast<uint32_t>(image.size()), &differs, &size), kIoBadOutput);
  EXPECT_EQ(io(0x3000002, image.data(), static_cast<uint32_t>(image.size()), nullptr, nullptr), kIoDone);

  std::vector<uint8_t> tampered = image;
  tampered[tampered.size() - 100] ^= 0xFF;
  // The header tells where the data starts, so the bit flipped next lies inside the data whatever
  // the layout.
  const EepromLayoutHeader header = EepromLayoutHeader::read(image.data() + EepromLayoutHeader::kAddress);
  tampered[header.dataOffset + 20] ^= 0x01;
  const uint64_t before = commandCount();
  EXPECT_EQ(io(0x3000001, tampered.data(), static_cast<uint32_t>(tampered.size()), &differs, &size), kIoNotAvailable);
  EXPECT_EQ(io(0x3000002, tampered.data(), static_cast<uint32_t>(tampered.size()), nullptr, nullptr), kIoNotAvailable);
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_EEPROM, 0, 65536), image) << "a block that fails its check is never written";
  (void)before;

  // A block built by the same helper but with a serial number one higher: being well formed is not
  // enough, it must also belong to this instrument.
  auto other = qv6InfoTree();
  setChunk(*other, "ESN ", bytesOf<uint32_t>({kQv6Serial + 1}));
  const std::vector<uint8_t> foreign = qv6Eeprom(*other);
  EXPECT_EQ(io(0x3000001, foreign.data(), static_cast<uint32_t>(foreign.size()), &differs, &size), kIoNotAvailable);
  EXPECT_EQ(io(0x3000002, foreign.data(), static_cast<uint32_t>(foreign.size()), nullptr, nullptr), kIoNotAvailable);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
