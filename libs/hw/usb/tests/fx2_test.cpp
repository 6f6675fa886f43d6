#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "devicemodel/hardware_exceptions.h"
#include "usb/fx2.h"
#include "usb_fixture.h"

namespace korvex::hw::usb_testing {
namespace {

class Fx2Test : public UsbTest {
 protected:
  void SetUp() override {
    UsbTest::SetUp();
    plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX2, 27, kPath, {3, 2, 5, 0});
    fx2 = std::make_unique<FX2>(openUsb());
    korvex_usb_sim_controller_i2c_device(kPath, 0x60, 256, 1);
    first = commandCount();
  }

  void TearDown() override {
    fx2.reset();
    UsbTest::TearDown();
  }

  std::vector<uint8_t> newCommand(uint64_t n) { return command(first + n); }

  std::unique_ptr<FX2> fx2;
  uint64_t first = 0;
};

TEST_F(Fx2Test, ResetsTheControllerAndReadsItsVersion) {
  ASSERT_GE(korvex_usb_sim_control_count(kPath), 2u);
  uint8_t cpucs[2] = {};
  korvex_usb_sim_control setup{};
  korvex_usb_sim_control_get(kPath, 0, &setup, cpucs, 1);
  korvex_usb_sim_control_get(kPath, 1, nullptr, cpucs + 1, 1);
  EXPECT_EQ(setup.request, 0xA0);
  EXPECT_EQ(setup.value, 0xE600);
  EXPECT_EQ(cpucs[0], 1);
  EXPECT_EQ(cpucs[1], 0);
  EXPECT_EQ(fx2->getFirmwareVersion().toString(), Version(3, 2, 5, 0).toString());
  EXPECT_EQ(command(0), std::vector<uint8_t>{0x00});
}

TEST_F(Fx2Test, AcceptsTheSameMajorAndMinorWithAtLeastThePatch) {
  const struct {
    Version required;
    bool accepted;
  } cases[] = {
      {{3, 2, 4, 9}, true}, {{3, 2, 5, 7}, true}, {{3, 3, 0, 0}, false}, {{3, 2, 6, 0}, false}, {{2, 2, 5, 0}, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(fx2->isFirmwareVersionAccepted(c.required), c.accepted) << c.required.toString();
    if (c.accepted) {
      EXPECT_NO_THROW(fx2->checkFirmwareVersion(c.required));
      continue;
    }
    try {
      fx2->checkFirmwareVersion(c.required);
      ADD_FAILURE() << c.required.toString();
    } catch (const EInvalidFirmwareVersion& e) {
      EXPECT_EQ(e.found().toString(), "3.2.5.0");
      EXPECT_EQ(e.required().toString(), c.required.toString());
    }
  }
}

TEST_F(UsbTest, ALongerInfoReplyIsReadToItsEnd) {
  plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX2);
  korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_INFO_TAIL, 3);
  FX2 fx2(openUsb());
  EXPECT_EQ(fx2.getFirmwareVersion().toString(), "2.2.39.0");
  // The tail was consumed: the next exchange gets its own reply.
  EXPECT_TRUE(fx2.stop());
}

TEST_F(UsbTest, AFailedInfoRequestFailsTheConstructionWithItsCode) {
  plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX2);
  korvex_usb_sim_endpoint_stall(kPath, 0x81);
  try {
    FX2 fx2(openUsb());
    FAIL();
  } catch (const EInitializationError& e) {
    EXPECT_STREQ(e.what(), "FX2 getInfo failed");
    EXPECT_EQ(e.code(), 10004);
  }
}

TEST_F(Fx2Test, TypedRegisterAccessorsUseLittleEndianBlocks) {
  fx2->writeRegister32(0x1234, 0x11223344);
  EXPECT_EQ(newCommand(0), (std::vector<uint8_t>{0x12, 0x12, 0x34, 4, 0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_REGISTERS, 0x1234, 4), (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(fx2->readRegister32(0x1234), 0x11223344u);
  EXPECT_EQ(newCommand(1), (std::vector<uint8_t>{0x11, 0x12, 0x34, 4}));
  EXPECT_EQ(fx2->readRegister24(0x1234), 0x223344u);
  EXPECT_EQ(fx2->readRegister16(0x1235), 0x2233u);
  fx2->writeRegister16(0x10, 0xBEEF);
  fx2->writeRegister8(0x12, 0x7F);
  EXPECT_EQ(fx2->readRegister8(0x11), 0xBE);
  EXPECT_EQ(fx2->readRegister8(0x12), 0x7F);
}

TEST_F(Fx2Test, RegisterBlocksOf256BytesAreRefusedBeforeSending) {
  std::vector<uint8_t> block(256);
  EXPECT_THROW(fx2->readRegisters(0, block.data(), block.size()), std::logic_error);
  EXPECT_THROW(fx2->writeRegisters(0, block.data(), block.size()), std::logic_error);
  EXPECT_EQ(commandCount(), first);
  EXPECT_NO_THROW(fx2->writeRegisters(0, block.data(), 255));
  korvex_usb_sim_controller_fail(kPath, 0x11, 3, 1);
  EXPECT_THROW(fx2->readRegister8(0), FX2ResultError);
  EXPECT_EQ(fx2->readRegister8(0), 0);
}

TEST_F(Fx2Test, I2cTransfersCarryModeAndLengthWithinTheirLimits) {
  std::vector<uint8_t> buffer(64);
  EXPECT_NO_THROW(fx2->i2cRead(0x60, buffer.data(), 61, true));
  EXPECT_NO_THROW(fx2->i2cWrite(0x60, buffer.data(), 58, true));
  const uint64_t sent = commandCount();
  EXPECT_THROW(fx2->i2cRead(0x60, buffer.data(), 62, true), I2CUnknownError);
  EXPECT_THROW(fx2->i2cWrite(0x60, buffer.data(), 59, true), I2CUnknownError);
  EXPECT_EQ(commandCount(), sent);

  const struct {
    bool read;
    bool stop;
    uint8_t mode;
  } modes[] = {{true, true, 0x04}, {true, false, 0x06}, {false, true, 0x00}, {false, false, 0x02}};
  for (const auto& m : modes) {
    const uint64_t index = commandCount();
    if (m.read)
      fx2->i2cRead(0x60, buffer.data(), 2, m.stop);
    else
      fx2->i2cWrite(0x60, buffer.data(), 2, m.stop);
    const std::vector<uint8_t> block = command(index);
    ASSERT_GE(block.size(), 6u);
    EXPECT_EQ(block[0], 0x20);
    EXPECT_EQ(block[2], 0x60);
    EXPECT_EQ(block[3], m.mode) << m.read << m.stop;
    EXPECT_EQ(block[5], 2);
  }
}

TEST_F(Fx2Test, I2cStatusesBecomeTheirErrors) {
  uint8_t byte = 0;
  korvex_usb_sim_controller_i2c_fail(kPath, 0x60, 2, 1);
  EXPECT_THROW(fx2->i2cRead(0x60, &byte, 1, true), I2CBitError);
  korvex_usb_sim_controller_i2c_fail(kPath, 0x60, 7, 1);
  EXPECT_THROW(fx2->i2cWrite1(0x60, 1), I2CUnknownError);
  try {
    fx2->i2cWrite1(0x33, 1);  // nothing answers there
    FAIL();
  } catch (const I2CNoAckError& e) {
    EXPECT_STREQ(e.what(), "I2C no ack");
  }
  korvex_usb_sim_controller_fail(kPath, 0x20, 1, 1);
  EXPECT_THROW(fx2->i2cRead8(0x60), FX2ResultError);
}

TEST_F(Fx2Test, I2cRegisterAccessorsWriteThePointerThenRead) {
  setSpace(KORVEX_USB_SIM_SPACE_I2C(0x60), 0x20, {0x12, 0x34, 0x56, 0x78});
  EXPECT_EQ(fx2->i2cReadRegister8(0x60, 0x20), 0x12);
  EXPECT_EQ(fx2->i2cReadRegister16BigEndian(0x60, 0x20), 0x1234);
  EXPECT_EQ(fx2->i2cReadRegister16(0x60, 0x20), 0x3412);
  EXPECT_EQ(fx2->i2cReadRegister32(0x60, 0x20), 0x78563412u);
  fx2->i2cWrite5BigEndian(0x60, 0x40, 0xA1B2C3D4);
  fx2->i2cWrite3(0x60, 0x44, 0x0102);
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_I2C(0x60), 0x40, 6), (std::vector<uint8_t>{0xA1, 0xB2, 0xC3, 0xD4, 0x02, 0x01}));
}

TEST_F(Fx2Test, EepromReadsDirectlyThenOverI2cOnceTheEventPipeRuns) {
  std::vector<uint8_t> contents(64);
  for (size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<uint8_t>(i * 3);
  setSpace(KORVEX_USB_SIM_SPACE_EEPROM, 0, contents);
  std::vector<uint8_t> buffer(10);
  ASSERT_TRUE(fx2->readEeprom(30, buffer.data(), buffer.size()));
  EXPECT_EQ(buffer, std::vector<uint8_t>(contents.begin() + 30, contents.begin() + 40));
  EXPECT_EQ(newCommand(0), (std::vector<uint8_t>{0x01, 0, 30, 0, 10}));

  EXPECT_TRUE(fx2->enableEventPipe());
  EXPECT_FALSE(fx2->enableEventPipe());
  const uint64_t before = commandCount();
  std::fill(buffer.begin(), buffer.end(), 0);
  ASSERT_TRUE(fx2->readEeprom(30, buffer.data(), buffer.size()));
  EXPECT_EQ(buffer, std::vector<uint8_t>(contents.begin() + 30, contents.begin() + 40));
  // Two pages: pointer, 2 bytes; pointer, 8 bytes.
  ASSERT_EQ(commandCount(), before + 4);
  EXPECT_EQ(command(before), (std::vector<uint8_t>{0x20, 0, 0x51, 0x02, 0, 2, 0, 30}));
  EXPECT_EQ(command(before + 1), (std::vector<uint8_t>{0x20, 0, 0x51, 0x04, 0, 2}));
  EXPECT_EQ(command(before + 3), (std::vector<uint8_t>{0x20, 0, 0x51, 0x04, 0, 8}));
  EXPECT_FALSE(fx2->readEeprom(4090, buffer.data(), buffer.size()));
  EXPECT_TRUE(fx2->disableEventPipe());
  EXPECT_FALSE(fx2->disableEventPipe());
}

TEST_F(Fx2Test, ARefusedEventPipeLeavesTheEepromEndpointFree) {
  korvex_usb_sim_controller_fail(kPath, 0x31, 1, 1);
  EXPECT_FALSE(fx2->enableEventPipe());
  EXPECT_FALSE(fx2->isEventPipeEnabled());
  setSpace(KORVEX_USB_SIM_SPACE_EEPROM, 0, {1, 2, 3, 4});
  uint8_t bytes[4] = {};
  ASSERT_TRUE(fx2->readEeprom(0, bytes, 4));
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_TRUE(fx2->enableEventPipe());
}

TEST_F(Fx2Test, EepromWritesGoOutInPiecesOf32WithSmallerPages) {
  std::vector<uint8_t> data(100);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i + 1);
  fx2->setEepromPageSize(16);
  fx2->setEepromPageSize(33);  // ignored
  EXPECT_EQ(fx2->getEepromPageSize(), 16);
  ASSERT_TRUE(fx2->writeEeprom(200, data.data(), data.size()));
  const uint32_t pieces[][2] = {{200, 32}, {232, 32}, {264, 32}, {296, 4}};
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(newCommand(i), (std::vector<uint8_t>{0x02, uint8_t(pieces[i][0] >> 8), uint8_t(pieces[i][0]), 0,
                                                   uint8_t(pieces[i][1])}));
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_EEPROM, 200, 100), data);
  korvex_usb_sim_controller_fail(kPath, 0x102, 1, 1);
  EXPECT_FALSE(fx2->writeEeprom(0, data.data(), 8));
}

TEST_F(Fx2Test, FirmwareThatCannotWriteTheEepromFallsBackToI2cPages) {
  korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_EEPROM_DIRECT, 0);
  std::vector<uint8_t> data(40, 0x5A);
  EXPECT_FALSE(fx2->writeEeprom(4090, data.data(), 10));
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(fx2->writeEeprom(0, data.data(), data.size()));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_EEPROM, 0, 40), data);
  // Page 0 (32 bytes) and page 1 (8 bytes), each with its address in front.
  const std::vector<uint8_t> second = command(commandCount() - 1);
  EXPECT_EQ(std::vector<uint8_t>(second.begin(), second.begin() + 8),
            (std::vector<uint8_t>{0x20, 0, 0x51, 0x00, 0, 10, 0, 32}));
}

TEST_F(Fx2Test, BootHeaderUsesTheC0Format) {
  ASSERT_TRUE(fx2->writeBootHeader(0x0E36, 0x001B));
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_EEPROM, 0, 8),
            (std::vector<uint8_t>{0xC0, 0x36, 0x0E, 0x1B, 0x00, 0x00, 0x00, 0x01}));
  ASSERT_TRUE(fx2->eraseBootHeader());
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_EEPROM, 0, 8), std::vector<uint8_t>(8, 0xFF));
}

TEST_F(Fx2Test, I2cClockSpeedCodes) {
  fx2->setI2cClock(399999);
  EXPECT_EQ(newCommand(0), (std::vector<uint8_t>{0x22, 1}));
  EXPECT_DOUBLE_EQ(fx2->getI2cClock(), 100000);
  fx2->setI2cClock(400000);
  EXPECT_EQ(newCommand(2), (std::vector<uint8_t>{0x22, 4}));
  EXPECT_DOUBLE_EQ(fx2->getI2cClock(), 400000);
  korvex_usb_sim_controller_fail(kPath, 0x22, 1, 1);
  EXPECT_THROW(fx2->setI2cClock(1), FX2ResultError);
}

TEST_F(Fx2Test, MeasurementCommandsAnswerTheirStatus) {
  uint8_t block[4] = {0, 1, 2, 3};
  EXPECT_TRUE(fx2->start(block, sizeof block));
  EXPECT_EQ(newCommand(0), (std::vector<uint8_t>{0x05, 1, 2, 3}));
  EXPECT_TRUE(fx2->stop());
  EXPECT_TRUE(fx2->forceTrigger());
  EXPECT_TRUE(fx2->sendCommand41(1));
  EXPECT_EQ(newCommand(3), (std::vector<uint8_t>{0x41, 1}));
  EXPECT_FALSE(fx2->isBusy());
  korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_BUSY, 1);
  EXPECT_TRUE(fx2->isBusy());
  for (uint8_t code : {0x05, 0x06, 0x0A, 0x0B, 0x41}) korvex_usb_sim_controller_fail(kPath, code, 1, 1);
  EXPECT_FALSE(fx2->start(block, sizeof block));
  EXPECT_FALSE(fx2->stop());
  EXPECT_FALSE(fx2->forceTrigger());
  EXPECT_FALSE(fx2->isBusy());
  EXPECT_FALSE(fx2->sendCommand41(0));
}

TEST_F(Fx2Test, BlockReadsCopyTheRingFromTheStartIndex) {
  std::vector<uint8_t> ring(256);
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<uint8_t>(255 - i);
  setSpace(KORVEX_USB_SIM_SPACE_RING(1), 0, ring);
  std::vector<uint16_t> samples(8);
  ASSERT_TRUE(fx2->readBlock(1, 126, 4, 2, samples.data()));
  EXPECT_EQ(newCommand(0), (std::vector<uint8_t>{0x03, 1, 126, 0, 0, 0, 4, 0, 0, 0, 2}));
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(samples.data());
  EXPECT_EQ(bytes[0], 255 - 252);
  EXPECT_EQ(bytes[3], 255 - 255);
  EXPECT_EQ(bytes[4], 255);  // wrapped to the ring's start
  ASSERT_TRUE(fx2->readBlockStatusFirst(1, 0, 2, 1, samples.data()));
  EXPECT_EQ(bytes[0], 255);
  korvex_usb_sim_endpoint_stall(kPath, 0x86);
  EXPECT_FALSE(fx2->readBlock(1, 0, 2, 1, samples.data()));
}

TEST_F(Fx2Test, WaveformsGoToEndpoint4BetweenTheirCommands) {
  const std::vector<uint16_t> samples = {0x8000, 0x0001, 0xFFFF};
  ASSERT_TRUE(fx2->writeWaveform(samples.data(), 6));
  ASSERT_TRUE(fx2->writeWaveformStepped(0x123456, 0xABCDEF, samples.data(), 4));
  EXPECT_EQ(newCommand(0), std::vector<uint8_t>{0x09});
  EXPECT_EQ(newCommand(1), std::vector<uint8_t>{0x08});
  EXPECT_EQ(newCommand(2), (std::vector<uint8_t>{0x09, 0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0, 0}));
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_WAVEFORM),
            (std::vector<uint8_t>{0x00, 0x80, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0x01, 0x00}));
  korvex_usb_sim_controller_fail(kPath, 0x08, 1, 1);
  EXPECT_FALSE(fx2->writeWaveform(samples.data(), 6));
}

TEST_F(Fx2Test, SpiWritesUpTo61Bytes) {
  std::vector<uint8_t> data(62, 0xA5);
  EXPECT_FALSE(fx2->spiWrite(2, data.data(), 62));
  EXPECT_EQ(commandCount(), first);
  EXPECT_TRUE(fx2->spiWrite(2, data.data(), 3));
  EXPECT_EQ(newCommand(0), (std::vector<uint8_t>{0x24, 2, 3, 0xA5, 0xA5, 0xA5}));
  korvex_usb_sim_controller_fail(kPath, 0x124, 1, 1);  // SPI status
  EXPECT_FALSE(fx2->spiWrite(2, data.data(), 3));
  korvex_usb_sim_controller_fail(kPath, 0x24, 1, 1);
  EXPECT_FALSE(fx2->spiWrite(2, data.data(), 3));
}

TEST_F(Fx2Test, FpgaImagesAreUnpackedAndDownloaded) {
  std::vector<uint8_t> bitstream(3000);
  for (size_t i = 0; i < bitstream.size(); ++i) bitstream[i] = static_cast<uint8_t>(i ^ (i >> 3));
  const PackedImage image = packImage(bitstream);
  fx2->loadFpga(image.descriptor());
  EXPECT_EQ(newCommand(0), (std::vector<uint8_t>{0x10, 0, 0, 0x0B, 0xB8}));
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_DOWNLOAD), bitstream);
  korvex_usb_sim_controller_fail(kPath, 0x110, 1, 1);
  EXPECT_THROW(fx2->loadFpga(image.descriptor()), FX2ResultError);
}

TEST_F(Fx2Test, ABrokenImageIsNeverSent) {
  PackedImage image = packImage(std::vector<uint8_t>(2000, 0x33));
  image.packed.resize(image.packed.size() / 2);
  try {
    fx2->loadFpga(image.descriptor());
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Input data corrupt or incomplete");
  }
  image = packImage(std::vector<uint8_t>(2000, 0x33));
  ImageDescriptor tooLarge = image.descriptor();
  tooLarge.uncompressedSize += 1;
  EXPECT_THROW(fx2->loadFpga(tooLarge), std::runtime_error);
  EXPECT_EQ(commandCount(), first);
  EXPECT_TRUE(space(KORVEX_USB_SIM_SPACE_DOWNLOAD).empty());
}

TEST_F(Fx2Test, StartEventsArriveThroughTheDeviceSignal) {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<uint32_t> events;
  ScopedConnection connection = fx2->getDevice()->eventSignal().connect([&](uint32_t event) {
    std::lock_guard lock(mutex);
    events.push_back(event);
    arrived.notify_all();
  });
  ASSERT_TRUE(fx2->enableEventPipe());
  setSpace(KORVEX_USB_SIM_SPACE_START_EVENTS, 0, {6, 4});
  uint8_t block[2] = {};
  ASSERT_TRUE(fx2->start(block, 2));
  std::unique_lock lock(mutex);
  arrived.wait_for(lock, kHangBound, [&] { return events.size() >= 2; });
  EXPECT_EQ(events, (std::vector<uint32_t>{6, 4}));
}

}  // namespace
}  // namespace korvex::hw::usb_testing
