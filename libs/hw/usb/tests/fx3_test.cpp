#include <stdexcept>

#include "devicemodel/hardware_exceptions.h"
#include "test_signing.h"
#include "usb/fx3.h"
#include "usb/info_block.h"
#include "usb_fixture.h"

namespace korvex::hw::usb_testing {
namespace {

constexpr uint16_t kQv6 = 32;

std::vector<uint8_t> dataBlock(size_t size, uint8_t seed) {
  std::vector<uint8_t> data = identityTree(24, 51000 + seed);
  while (data.size() < size) data.push_back(static_cast<uint8_t>(data.size() * seed));
  return data;
}

class Fx3Test : public UsbTest {
 protected:
  void plugWith(const std::vector<uint8_t>& eeprom) {
    ASSERT_EQ(korvex_usb_sim_controller_attach(kPath, KORVEX_USB_SIM_CONTROLLER_FX3, 1, 1, 8, 3), 0);
    setSpace(KORVEX_USB_SIM_SPACE_EEPROM, 0, eeprom);
    const korvex_usb_sim_device device = simInstrument(kPath, kQv6, true);
    ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
    ASSERT_EQ(korvex_usb_update_device_list(), 0);
  }

  void SetUp() override {
    UsbTest::SetUp();
    image = fx3Image(dataBlock(300, 1));
    plugWith(image);
    fx3 = std::make_unique<FX3>(openUsb(kQv6));
    korvex_usb_sim_controller_i2c_device(kPath, 0x21, 16, 1);
    controlsBefore = korvex_usb_sim_control_count(kPath);
  }

  void TearDown() override {
    fx3.reset();
    UsbTest::TearDown();
  }

  std::vector<korvex_usb_sim_control> newControls() {
    std::vector<korvex_usb_sim_control> result;
    for (uint64_t i = controlsBefore; i < korvex_usb_sim_control_count(kPath); ++i) {
      korvex_usb_sim_control setup{};
      korvex_usb_sim_control_get(kPath, i, &setup, nullptr, 0);
      result.push_back(setup);
    }
    return result;
  }

  std::vector<uint8_t> image;
  std::unique_ptr<FX3> fx3;
  uint64_t controlsBefore = 0;
};

TEST_F(Fx3Test, ConstructionReadsVersionAndTheEepromsBlocks) {
  EXPECT_EQ(fx3->getFirmwareVersion().toString(), "1.1.8.3");
  korvex_usb_sim_control first{};
  korvex_usb_sim_control_get(kPath, 0, &first, nullptr, 0);
  EXPECT_EQ(first.request, 0xBA);  // opened: closed flag 0
  EXPECT_EQ(first.value, 0);
  EXPECT_DOUBLE_EQ(fx3->getI2cClock(), 1000000);
  const EepromLayoutHeader header = fx3->getLayoutHeader();
  EXPECT_EQ(header.dataSize, 300);
  EXPECT_EQ(header.dataOffset, 65152);
  const std::vector<uint8_t>& copy = fx3->getEepromCopy();
  EXPECT_TRUE(std::equal(copy.begin(), copy.begin() + 208, image.begin()));
  EXPECT_TRUE(std::equal(copy.begin() + header.secondOffset, copy.end(), image.begin() + header.secondOffset));
  EXPECT_EQ(copy[1000], 0xFF);  // outside the blocks: never read
}

TEST_F(UsbTest, Fx3ConstructionFailuresHaveTheirCauses) {
  const struct {
    const char* name;
    bool emptyHeader;
    bool failRead;
    bool noEventPipe;
    const char* text;
  } cases[] = {
      {"empty header", true, false, false, "Invalid EEPROM header!"},
      {"unreadable", false, true, false, "Failed to read EEPROM!"},
      {"empty data block", false, false, false, "Failed to read EEPROM!"},
      {"no event pipe", false, false, true, "Event pipe enable failed"},
  };
  for (const auto& c : cases) {
    korvex_usb_sim_reset();
    ASSERT_EQ(korvex_usb_sim_controller_attach(kPath, KORVEX_USB_SIM_CONTROLLER_FX3, 1, 1, 8, 0), 0);
    const bool noData = std::string(c.name) == "empty data block";
    const std::vector<uint8_t> data = noData ? std::vector<uint8_t>{} : dataBlock(100, 2);
    if (!c.emptyHeader) setSpace(KORVEX_USB_SIM_SPACE_EEPROM, 0, fx3Image(data));
    if (c.failRead) korvex_usb_sim_controller_fail(kPath, 0xB6, 1, 1);
    korvex_usb_sim_device device = simInstrument(kPath, kQv6, true);
    if (c.noEventPipe) device.endpoint_count = 2;
    ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
    ASSERT_EQ(korvex_usb_update_device_list(), 0);
    try {
      FX3 fx3(openUsb(kQv6));
      ADD_FAILURE() << c.name;
    } catch (const EInitializationError& e) {
      EXPECT_TRUE(c.noEventPipe) << c.name;
      EXPECT_EQ(e.code(), 10005);
      EXPECT_STREQ(e.what(), c.text);
    } catch (const EInvalidEeprom& e) {
      EXPECT_STREQ(e.what(), c.text) << c.name;
    }
  }
}

TEST_F(UsbTest, AFailedFx3ConstructionClosesAndLeavesTheDeviceUsable) {
  ASSERT_EQ(korvex_usb_sim_controller_attach(kPath, KORVEX_USB_SIM_CONTROLLER_FX3, 1, 1, 8, 0), 0);
  setSpace(KORVEX_USB_SIM_SPACE_EEPROM, 0, fx3Image(dataBlock(100, 2)));
  korvex_usb_sim_controller_fail(kPath, 0xB6, 1, 1);  // the first EEPROM read
  const korvex_usb_sim_device device = simInstrument(kPath, kQv6, true);
  ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  ASSERT_EQ(korvex_usb_update_device_list(), 0);
  const std::shared_ptr<USBIO> usbio = openUsb(kQv6);
  EXPECT_THROW(FX3 failed(usbio), EInvalidEeprom);
  korvex_usb_sim_control last{};
  korvex_usb_sim_control_get(kPath, korvex_usb_sim_control_count(kPath) - 1, &last, nullptr, 0);
  EXPECT_EQ(last.request, 0xBA);  // told closed
  EXPECT_EQ(last.value, 1);
  // The event pipe was switched off again, so a second controller can have it.
  FX3 second(usbio);
  EXPECT_EQ(second.getLayoutHeader().dataSize, 100);
}

TEST_F(Fx3Test, EepromReadsStayWithinTheEeprom) {
  std::vector<uint8_t> buffer(537);
  EXPECT_TRUE(fx3->readEeprom(65000, buffer.data(), 536));
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 536, image.begin() + 65000));
  const uint64_t before = korvex_usb_sim_control_count(kPath);
  EXPECT_FALSE(fx3->readEeprom(65000, buffer.data(), 537));
  EXPECT_FALSE(fx3->readEeprom(0, nullptr, 4));
  EXPECT_FALSE(fx3->readEeprom(0, buffer.data(), 0));
  EXPECT_EQ(korvex_usb_sim_control_count(kPath), before);
}

TEST_F(Fx3Test, EepromWritesAreVerifiedPieceByPiece) {
  std::vector<uint8_t> data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13);
  ASSERT_TRUE(fx3->writeEeprom(1000, data.data(), data.size()));
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_EEPROM, 1000, 5000), data);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), fx3->getEepromCopy().begin() + 1000));
  std::vector<std::pair<uint8_t, uint16_t>> eepromTransfers;
  for (const auto& c : newControls())
    if (c.request == 0xB6) eepromTransfers.push_back({c.request_type, c.length});
  const std::vector<std::pair<uint8_t, uint16_t>> expected = {{0x40, 2048}, {0xC0, 2048}, {0x40, 2048},
                                                              {0xC0, 2048}, {0x40, 904},  {0xC0, 904}};
  EXPECT_EQ(eepromTransfers, expected);
  const auto controls = newControls();
  EXPECT_EQ(controls.front().request, 0xBC);
  EXPECT_EQ(controls[1].request, 0xBB);
  EXPECT_EQ(controls.back().request, 0xBB);  // the saved clock back
  EXPECT_DOUBLE_EQ(fx3->getI2cClock(), 1000000);
}

TEST_F(Fx3Test, APieceThatNeverReadsBackEndsTheWrite) {
  std::vector<uint8_t> data(3000, 0x42);
  korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_CORRUPT_AT, 2000 + 2048 + 1);
  korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_CORRUPT_READS, 3);
  ASSERT_TRUE(fx3->writeEeprom(2000, data.data(), data.size()));  // the 4th attempt matches
  korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_CORRUPT_READS, 4);
  std::vector<uint8_t> other(3000, 0x17);
  EXPECT_FALSE(fx3->writeEeprom(2000, other.data(), other.size()));
  const std::vector<uint8_t>& copy = fx3->getEepromCopy();
  EXPECT_EQ(copy[2000], 0x17);         // first piece verified
  EXPECT_EQ(copy[2000 + 2048], 0x42);  // second piece never was
}

TEST_F(Fx3Test, RelayoutMovesTheDataBlockToTheEnd) {
  ASSERT_TRUE(fx3->relayout(1000));
  const EepromLayoutHeader header = fx3->getLayoutHeader();
  EXPECT_EQ(header.dataOffset, 64512);
  EXPECT_EQ(header.secondOffset, 64384);
  EXPECT_EQ(header.secondSize, 32);
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_EEPROM, 64384, 32), std::vector<uint8_t>(32, 0x22));
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_EEPROM, 0, 8), std::vector<uint8_t>(image.begin(), image.begin() + 8));
  const uint64_t before = korvex_usb_sim_control_count(kPath);
  ASSERT_TRUE(fx3->relayout(1000));
  EXPECT_EQ(korvex_usb_sim_control_count(kPath), before);
}

TEST_F(Fx3Test, WritingAnImageReplacesLayoutAndDataBlock) {
  const std::vector<uint8_t> next = fx3Image(dataBlock(900, 3));
  EXPECT_FALSE(fx3->isSameContent(next.data(), next.size()));
  EXPECT_TRUE(fx3->isSameContent(image.data(), image.size()));
  EXPECT_FALSE(fx3->writeImage(next.data(), next.size() - 1));
  ASSERT_TRUE(fx3->writeImage(next.data(), next.size()));
  EXPECT_TRUE(fx3->isSameContent(next.data(), next.size()));
  const EepromLayoutHeader header = fx3->getLayoutHeader();
  EXPECT_EQ(header.dataSize, 900);
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_EEPROM, header.dataOffset, 900),
            std::vector<uint8_t>(next.begin() + header.dataOffset, next.begin() + header.dataOffset + 900));
  EXPECT_TRUE(readInfoBlockFX3(*fx3));
}

TEST_F(Fx3Test, AnImageWhoseDataBlockIsOffTheLayoutIsRefused) {
  const std::vector<uint8_t> data = dataBlock(900, 3);
  std::vector<uint8_t> moved = fx3Image(data);
  EepromLayoutHeader header = EepromLayoutHeader::read(moved.data() + EepromLayoutHeader::kAddress);
  std::fill_n(moved.begin() + header.dataOffset, data.size(), 0xFF);
  header.dataOffset -= 1024;  // still signed: the signature covers the data alone
  std::copy(data.begin(), data.end(), moved.begin() + header.dataOffset);
  header.write(moved.data() + EepromLayoutHeader::kAddress);
  const std::vector<uint8_t> before = space(KORVEX_USB_SIM_SPACE_EEPROM);
  EXPECT_FALSE(fx3->writeImage(moved.data(), moved.size()));
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_EEPROM), before);
  EXPECT_TRUE(readInfoBlockFX3(*fx3));
}

TEST_F(Fx3Test, RegisterBlocksArePaddedToTheTransferSize) {
  std::vector<uint8_t> data(29);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i + 1);
  fx3->writeRegisters(0x10, data.data(), data.size());
  std::vector<uint8_t> block = command(0);
  ASSERT_EQ(block.size(), 36u);
  EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 5), (std::vector<uint8_t>{0x77, 0x10, 29, 1, 1}));
  fx3->writeRegister8(0x40, 0x99);
  block = command(1);
  ASSERT_EQ(block.size(), 32u);
  EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 5), (std::vector<uint8_t>{0x77, 0x40, 1, 0, 0x99}));
  EXPECT_EQ(fx3->readRegister24(0x11), 0x040302u);
  EXPECT_EQ(command(2).size(), 32u);
  EXPECT_EQ(fx3->readRegister8(0x40), 0x99);
  uint8_t buffer[256];
  EXPECT_THROW(fx3->readRegisters(256, buffer, 1), std::logic_error);
  EXPECT_THROW(fx3->readRegisters(0, buffer, 256), std::logic_error);
  EXPECT_THROW(fx3->writeRegisters(0, buffer, 256), std::logic_error);
  EXPECT_EQ(roundUpTransferSize(0), 32u);
  EXPECT_EQ(roundUpTransferSize(33), 36u);
}

TEST_F(Fx3Test, I2cNeedsAStopAndReportsEveryFailureAlike) {
  uint8_t buffer[4] = {};
  const uint64_t before = korvex_usb_sim_control_count(kPath);
  EXPECT_THROW(fx3->i2cRead(0x21, buffer, 2, false), std::logic_error);
  EXPECT_THROW(fx3->i2cWrite(0x21, buffer, 2, false), std::logic_error);
  EXPECT_EQ(korvex_usb_sim_control_count(kPath), before);
  fx3->i2cWrite3(0x21, 0x04, 0xCAFE);
  fx3->i2cWrite1(0x21, 0x04);
  EXPECT_EQ(fx3->i2cRead16(0x21), 0xCAFE);
  // A register read is a write with stop, then the read.
  EXPECT_EQ(fx3->i2cReadRegister16(0x21, 0x04), 0xCAFE);
  try {
    fx3->i2cWrite1(0x22, 0);  // nobody at 0x22
    FAIL();
  } catch (const I2CUnknownError& e) {
    EXPECT_STREQ(e.what(), "I2C unknown error");
  }
  EXPECT_THROW(fx3->i2cRead8(0x22), I2CUnknownError);
}

TEST_F(Fx3Test, DownloadsFollowTheHandshake) {
  std::vector<uint8_t> bitstream(5000);
  for (size_t i = 0; i < bitstream.size(); ++i) bitstream[i] = static_cast<uint8_t>(i * 7);
  fx3->loadFpga(packImage(bitstream).descriptor());
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_DOWNLOAD), bitstream);
  std::vector<uint8_t> requests;
  for (const auto& c : newControls())
    if (requests.empty() || requests.back() != c.request) requests.push_back(c.request);
  EXPECT_EQ(requests, (std::vector<uint8_t>{0xB4, 0xB3, 0xB5, 0xB3}));
  korvex_usb_sim_controller_fail(kPath, 0x1B3, 1, 300);
  try {
    fx3->writeData(bitstream.data(), 16);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Timeout");
  }
}

TEST_F(Fx3Test, PlainRequestsAndBootHeader) {
  fx3->requestB1();
  fx3->requestB8();
  const auto controls = newControls();
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_EQ(controls[0].request, 0xB1);
  EXPECT_EQ(controls[1].request_type, 0x40);
  ASSERT_TRUE(fx3->writeBootHeader(0x0E36, 0x0020));
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_EEPROM, 0, 8),
            (std::vector<uint8_t>{'C', 'Y', 0x0C, 0xB2, 0x20, 0x00, 0x36, 0x0E}));
  ASSERT_TRUE(fx3->eraseBootHeader());
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_EEPROM, 0, 8), std::vector<uint8_t>(8, 0xFF));
}

TEST_F(Fx3Test, ClosingTellsTheController) {
  fx3.reset();
  const auto controls = newControls();
  ASSERT_FALSE(controls.empty());
  EXPECT_EQ(controls.back().request, 0xBA);
  EXPECT_EQ(controls.back().value, 1);
}

TEST_F(UsbTest, CompressedFx3FirmwareIsUnpackedBeforeLoading) {
  const korvex_usb_sim_device device = simInstrument(kPath, kQv6, true, 0x0100);
  ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  ASSERT_EQ(korvex_usb_update_device_list(), 0);
  const auto usbio = openUsb(kQv6);
  EXPECT_FALSE(FX3::isFirmwareLoaded(*usbio));
  // A placeholder boot image: one section of two words, then the entry and the checksum.
  const std::vector<uint32_t> words = {0xB0435943, 2, 0x40000000, 0x11111111, 0x22222222, 0, 0x40000000, 0x33333333};
  std::vector<uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  PackedImage broken = packImage(bytes);
  broken.packed.resize(broken.packed.size() - 4);
  EXPECT_FALSE(fx3LoadCompressedFirmware(*usbio, broken.descriptor()));
  EXPECT_EQ(korvex_usb_sim_control_count(kPath), 0u);
  EXPECT_TRUE(fx3LoadCompressedFirmware(*usbio, packImage(bytes).descriptor()));
  uint32_t entry = 0;
  ASSERT_TRUE(korvex_usb_sim_jumped(kPath, &entry));
  EXPECT_EQ(entry, 0x40000000u);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
