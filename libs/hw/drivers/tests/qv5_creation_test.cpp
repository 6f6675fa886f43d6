// SPDX-License-Identifier: GPL-3.0-or-later
// The QV5 family's creation routine over a simulated controller.
#include <gtest/gtest.h>

#include <functional>

#include "devicemodel/hardware_exceptions.h"
#include "drivers/qv5/qv5_instrument.h"
#include "drivers/tests/qv5_generator_fixture.h"
#include "hardware/generator_hardware.h"
#include "hardware/oscilloscope_hardware.h"
#include "usb/info_block.h"
#include "usb/tests/scoped_image_folder.h"

namespace korvex::hw::usb_testing {
namespace {

// Creates QV5 instruments on a simulated USB board and checks which hardware objects come out and
// which error each failed step raises. SetUp installs an FPGA image, plug() attaches a board and
// stores an info tree in its EEPROM, and create() looks up the model by USB product and lets its
// creation routine fill the shared hardware member. A test therefore calls plug() before create(),
// and loops clear hardware and restart USB between cases. Success is judged by the objects and the
// downloaded FPGA bytes, failure by the exception type and an empty hardware member.
class Qv5CreationTest : public Fx2ScopeTest {
 protected:
  void SetUp() override {
    Fx2ScopeTest::SetUp();
    fpga = packImage(std::vector<uint8_t>(64, 0x5A));
    installImage(kImageQV5Fpga, fpga.descriptor());
  }
  void TearDown() override {
    // The hardware objects go first, while the simulated USB below them still exists; the base
    // class takes that down last.
    hardware = {};
    removeImage(kImageQV5Fpga);
    Fx2ScopeTest::TearDown();
  }

  void plug(uint16_t usbProduct, const Bytes& tree, std::array<uint16_t, 4> firmware = {2, 2, 39, 0}) {
    plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX2, usbProduct, kPath, firmware);
    korvex_usb_sim_controller_qv5_board(kPath);
    // An empty tree stores no info block at all, which is how the "no info block" case is made.
    if (!tree.empty()) setSpace(KORVEX_USB_SIM_SPACE_EEPROM, kInfoBlockAddress, storedInfoBlock(tree));
  }

  void create(uint16_t usbProduct) {
    // The lookup result is dereferenced unchecked, so usbProduct has to be one that
    // findUsbDeviceModel knows.
    const DeviceModelInfo& model = *findUsbDeviceModel(usbProduct);
    model.usbInfo->create(openUsb(usbProduct), model, hardware);
  }

  PackedImage fpga;
  UsbItemHardware hardware;
};

// The flag selects the short name. An id outside the family, here 24, gives an empty string rather
// than an error.
TEST(Qv5ModelNameTest, NamesByProductId) {
  EXPECT_EQ(qv5ModelName(22, false), "Tavrin QV5");
  EXPECT_EQ(qv5ModelName(22, true), "QV5");
  EXPECT_EQ(qv5ModelName(33, false), "8834-60 Virtual Instrument");
  EXPECT_EQ(qv5ModelName(33, true), "8834-60");
  EXPECT_EQ(qv5ModelName(35, false), "Zephlyn RZ5");
  EXPECT_EQ(qv5ModelName(35, true), "RZ5");
  EXPECT_EQ(qv5ModelName(24, false), "");
}

// The USB product id and the product id in the identity record are different numbers: a board
// plugged in as 27 carries 22 in its record, and the expected name is the one qv5ModelName gives
// for 22.
TEST_F(Qv5CreationTest, EachModelGetsItsChannelsAndBothHardwareObjects) {
  struct Case {
    uint16_t usbProduct;
    uint16_t product;
    uint16_t channels;
    const char* name;
  };
  const Case cases[] = {
      {27, 22, 2, "Tavrin QV5"}, {70, 35, 2, "Zephlyn RZ5"}, {68, 33, 3, "8834-60 Virtual Instrument"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.usbProduct);
    // Objects of the previous model are released before USB restarts, so none outlives the bus it
    // was opened on.
    hardware = {};
    restartUsb();
    Qv5TreeParts parts;
    parts.identity = qv5Identity(4242, c.product);
    parts.root.push_back(riffList("EGEN", qv5GeneratorChunks()));
    // The default tree describes channels 0 and 1, so the three-channel model needs one more
    // entry, numbered 2.
    if (c.channels == 3) parts.channels.push_back({riffChunk("NUM ", u32(2)), riffChunk("CHCD", filled(626, 0))});
    plug(c.usbProduct, qv5Tree(parts));
    ASSERT_NO_THROW(create(c.usbProduct));
    ASSERT_NE(hardware.oscilloscope, nullptr);
    ASSERT_NE(hardware.generator, nullptr);
    EXPECT_EQ(hardware.oscilloscope->getInfo().channels.size(), c.channels);
    EXPECT_EQ(hardware.oscilloscope->getDeviceInfo().name, c.name);
    EXPECT_EQ(hardware.generator->getDeviceInfo().name, c.name);
    EXPECT_EQ(hardware.generator->getDeviceInfo().serialNumber, 4242u);
    // The FPGA came from the image lookup, before anything read the info block.
    EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_DOWNLOAD), fpga.plain);
  }
}

// Each case spoils one condition of an otherwise working setup. Both pointers must stay null even
// when the generator block is the only thing lacking, so an oscilloscope is not offered on its
// own.
TEST_F(Qv5CreationTest, AFailedStepRaisesItsErrorAndOffersNothing) {
  using Check = void (*)(const std::function<void()>&);
  // The check is a function per case because EXPECT_THROW and catch need the exception type at
  // compile time; it cannot be stored as a value in the table.
  struct Case {
    const char* what;
    std::array<uint16_t, 4> firmware;
    bool withoutFpga;
    bool withInfoBlock;
    bool withGeneratorBlock;
    uint32_t refusedCommand;
    Check check;
  };
  const Case cases[] = {
      {"old firmware",
       {2, 2, 30, 0},
       false,
       true,
       true,
       0,
       [](const std::function<void()>& f) { EXPECT_THROW(f(), EInvalidFirmwareVersion); }},
      {"no FPGA image",
       {2, 2, 39, 0},
       true,
       true,
       true,
       0,
       [](const std::function<void()>& f) {
         // EXPECT_THROW compares only the type. Catching by hand lets the error code be checked
         // too, and ADD_FAILURE covers a call that returns normally.
         try {
           f();
           ADD_FAILURE();
         } catch (const EInitializationErrorFPGAConfigurationFailed& e) {
           EXPECT_EQ(e.code(), 10001);
         }
       }},
      {"no info block",
       {2, 2, 39, 0},
       false,
       false,
       true,
       0,
       [](const std::function<void()>& f) { EXPECT_THROW(f(), EInvalidEeprom); }},
      {"event pipe",
       {2, 2, 39, 0},
       false,
       true,
       true,
       0x31,
       [](const std::function<void()>& f) {
         try {
           f();
           ADD_FAILURE();
         } catch (const EInitializationErrorEventPipeEnableFailed& e) {
           EXPECT_EQ(e.code(), 10005);
         }
       }},
      {"no generator block",
       {2, 2, 39, 0},
       false,
       true,
       false,
       0,
       [](const std::function<void()>& f) { EXPECT_THROW(f(), ENoCalibration); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hardware = {};
    restartUsb();
    if (c.withoutFpga) removeImage(kImageQV5Fpga);
    plug(27, c.withInfoBlock ? (c.withGeneratorBlock ? qv5GeneratorTree() : qv5Tree()) : Bytes{}, c.firmware);
    // Zero stands for no refusal; the event pipe case refuses command 0x31.
    if (c.refusedCommand != 0) korvex_usb_sim_controller_fail(kPath, c.refusedCommand, 1, 1);
    const uint64_t before = commandCount();
    c.check([this] { create(27); });
    EXPECT_EQ(hardware.oscilloscope, nullptr);
    EXPECT_EQ(hardware.generator, nullptr);
    if (std::string(c.what) == "no info block") {
      // After the FPGA and before the event pipe.
      EXPECT_FALSE(commandsWithCode(before, 0x10).empty());
      // 0x31 is the command refused in the event pipe case, so its absence shows that creation
      // stopped before that step.
      EXPECT_TRUE(commandsWithCode(before, 0x31).empty());
    }
    // Later cases expect to get past the FPGA step, so the image goes back before the next round.
    if (c.withoutFpga) installImage(kImageQV5Fpga, fpga.descriptor());
  }
}

// A product build has nothing installed: the FPGA image is the file in the
// image folder, and a file that fails its checks configures nothing.
TEST_F(Qv5CreationTest, TheImageFolderSuppliesTheFpgaImage) {
  // With the installed image gone, the lookup has to fall back to the folder.
  removeImage(kImageQV5Fpga);
  const std::vector<uint8_t> configuration(300, 0xA5);
  const struct {
    // One usable file of 300 bytes, an empty one, and one a single byte longer than 16 MiB.
    std::vector<uint8_t> file;
    bool created;
  } cases[] = {{configuration, true}, {{}, false}, {std::vector<uint8_t>(16 * 1024 * 1024 + 1, 0xA5), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.size());
    hardware = {};
    restartUsb();
    const ScopedImageFolder images;
    images.write(kImageQV5Fpga, c.file);
    plug(27, qv5GeneratorTree());
    ::testing::internal::CaptureStderr();
    if (c.created) {
      ASSERT_NO_THROW(create(27));
      EXPECT_NE(hardware.oscilloscope, nullptr);
      EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_DOWNLOAD), configuration);
    } else {
      try {
        create(27);
        ADD_FAILURE();
      } catch (const EInitializationErrorFPGAConfigurationFailed& e) {
        EXPECT_EQ(e.code(), 10001);
      }
      EXPECT_TRUE(space(KORVEX_USB_SIM_SPACE_DOWNLOAD).empty());
    }
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // The full path of the file must be on stderr exactly when creation failed: a rejected file is
    // named, an accepted one is not mentioned.
    EXPECT_EQ(errors.find((images.path() / kImageQV5Fpga).string()) != std::string::npos, !c.created) << errors;
  }
  installImage(kImageQV5Fpga, fpga.descriptor());
}

// The oscilloscope's start reprograms the shared clock generator; the
// generator created beside it gets its own clock back.
TEST_F(Qv5CreationTest, AScopeStartRestoresTheGeneratorsClock) {
  plug(27, qv5GeneratorTree());
  create(27);
  ASSERT_NE(hardware.generator, nullptr);
  GeneratorSettings sine = qv5Sine();
  sine.outputEnable = true;
  hardware.generator->setOutputOn(sine);
  // Counted after the output is switched on, so clock writes from that step cannot pass for the
  // restore.
  const uint64_t before = commandCount();
  ASSERT_TRUE(hardware.oscilloscope->start(qv5Settings(), true));
  bool restored = false;
  // The payload starts at byte 6, as in i2cWrites. The length is tested before bytes 6 and 7 are
  // read, so shorter blocks are never indexed past their end.
  for (const Bytes& block : commandsWithCode(before, 0x20))
    restored |= (block[2] & 0x7F) == 0x70 && block.size() == 6 + 23 && block[6] == 0x98 && block[7] == 0xFD;
  EXPECT_TRUE(restored);
  hardware.oscilloscope->stop();
}

}  // namespace
}  // namespace korvex::hw::usb_testing
