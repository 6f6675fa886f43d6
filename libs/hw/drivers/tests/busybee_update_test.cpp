// SPDX-License-Identifier: GPL-3.0-or-later
// The QV6 family's on-board controllers: reset, version, the C2 link and the
// reprogramming of a BusyBee whose firmware does not fit.
#include <gtest/gtest.h>

#include "devicemodel/hardware_exceptions.h"
#include "drivers/qv6/busybee_update.h"
#include "drivers/qv6/c2_programmer.h"
#include "drivers/tests/qv6_board_fixture.h"
#include "hardware/model_tables.h"

namespace korvex::hw::usb_testing {
namespace {

class BusyBeeTest : public Qv6BoardTest {
 protected:
  void SetUp() override {
    Qv6BoardTest::SetUp();
    prepareBoard(fx3Image(identityTree(25, 1234)));
    plugBoard();
    fx3 = std::make_shared<FX3>(openUsb(kUsbQv6D));
  }
  void TearDown() override {
    fx3.reset();
    Qv6BoardTest::TearDown();
  }

  void update(uint8_t target) {
    const bool main = target == 5;
    updateBusyBee(fx3, target, busOf(target),
                  main ? requiredQV6MainControllerVersion() : requiredQV6ChannelControllerVersion(),
                  findImage(main ? kImageQV6MainController : kImageQV6ChannelController));
  }

  std::shared_ptr<FX3> fx3;
};

TEST_F(BusyBeeTest, OnlyABusyBeeWhoseVersionDoesNotFitIsReprogrammed) {
  struct Case {
    uint8_t target;
    uint32_t reported;  // 0: the version read fails
    bool reprogrammed;
  };
  const Case cases[] = {
      {1, versionWord(2, 0, 3, 0), false}, {2, versionWord(2, 0, 2, 7), false}, {1, versionWord(2, 0, 1, 0), true},
      {2, versionWord(2, 1, 2, 0), true},  {3, versionWord(3, 0, 2, 0), true},  {4, 0, true},
      {5, versionWord(1, 0, 1, 9), false}, {5, versionWord(1, 0, 0, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.target) << " " << std::hex << c.reported);
    if (c.reported == 0)
      korvex_usb_sim_controller_i2c_fail(kPath, busOf(c.target), 1, 1);
    else
      setVersion(c.target, c.reported);
    const uint64_t before = commandCount();
    ASSERT_NO_THROW(update(c.target));
    EXPECT_EQ(!scriptsSince(before).empty(), c.reprogrammed);
    const uint8_t seed = c.target == 5 ? 0x55 : 0x11;
    const std::vector<uint8_t> start = flash(c.target, 0, 3);
    if (c.reprogrammed) {
      EXPECT_EQ(start, (std::vector<uint8_t>{seed, 0x02, 0x03}));
      EXPECT_EQ(flash(c.target, 0x1234, 5), (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0xA3, seed}));
      // The BusyBee's own I2C address at 0xFA00, nothing of the other records.
      EXPECT_EQ(flash(c.target, 0xFA00, 2), (std::vector<uint8_t>{busOf(c.target), 0xFF}));
      EXPECT_EQ(flash(c.target, 0x0100, 1)[0], 0xFF);
      const Version fitting = c.target == 5 ? Version(1, 0, 1, 0) : Version(2, 0, 2, 0);
      EXPECT_EQ(readBusyBeeVersion(*fx3, busOf(c.target)).toString(), fitting.toString());
      const uint8_t erased[3] = {0xFF, 0xFF, 0xFF};
      korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_C2_FLASH(c.target), 0, erased, 3);
    } else {
      EXPECT_EQ(start, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));
    }
  }
}

TEST_F(BusyBeeTest, AFlashThatDoesNotTakeFailsWith10007) {
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"still the old version", [] { korvex_usb_sim_controller_busybee(kPath, 2, 0x30, versionWord(2, 0, 1, 0)); }},
      {"no such target", [] { korvex_usb_sim_controller_fail(kPath, KORVEX_USB_SIM_FX3_FAIL_WRITE(3), 1, 1); }},
      {"target not released",
       [] {
         korvex_usb_sim_controller_fail(kPath, KORVEX_USB_SIM_FX3_FAIL_WRITE(3), 0, 1);
         korvex_usb_sim_controller_fail(kPath, KORVEX_USB_SIM_FX3_FAIL_WRITE(3), 1, 1);
       }},
      {"image missing", [] { removeImage(kImageQV6ChannelController); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setVersion(2, versionWord(2, 0, 1, 0));
    const uint8_t erased[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_C2_FLASH(2), 0x1234, erased, 5);
    c.damage();
    const uint64_t before = commandCount();
    try {
      update(2);
      ADD_FAILURE() << "no failure";
    } catch (const EInitializationErrorBusyBeeFlashingFailed& error) {
      EXPECT_STREQ(error.what(), "Failed to flash BusyBee");
      EXPECT_EQ(error.code(), 10007);
    }
    if (std::string(c.what) == "image missing" || std::string(c.what) == "no such target") {
      EXPECT_TRUE(scriptsSince(before).empty());  // nothing erased
      EXPECT_EQ(flash(2, 0x1234, 1)[0], 0xFF);
    }
    installImage(kImageQV6ChannelController, channelFirmware.descriptor());
    korvex_usb_sim_controller_busybee(kPath, 2, 0x30, versionWord(2, 0, 2, 0));
  }
}

TEST_F(BusyBeeTest, ResetGoesThroughTheFiveTargetsAndStopsAtAFailure) {
  const uint64_t before = commandCount();
  ASSERT_TRUE(resetBusyBees(fx3));
  std::vector<std::vector<uint8_t>> expected;
  for (uint8_t target = 1; target <= 5; ++target) {
    expected.push_back({0x77, 3, 1, 0, static_cast<uint8_t>(1 << (target - 1))});
    expected.push_back({0x66, 0x04, 1, 0x14, 0x40, 0, 0, 0, 4});
    expected.push_back({0x77, 3, 1, 0, 0});
  }
  const auto blocks = commandsSince(before);
  ASSERT_EQ(blocks.size(), expected.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    ASSERT_EQ(blocks[i].size(), 32u) << i;
    EXPECT_TRUE(std::equal(expected[i].begin(), expected[i].end(), blocks[i].begin())) << i;
  }
  EXPECT_EQ(takeSleeps().back(), 1);
  korvex_usb_sim_controller_fail(kPath, KORVEX_USB_SIM_FX3_FAIL_RECORD(0x66), 0, 2);
  korvex_usb_sim_controller_fail(kPath, KORVEX_USB_SIM_FX3_FAIL_RECORD(0x66), 1, 1);
  const uint64_t second = commandCount();
  EXPECT_FALSE(resetBusyBees(fx3));
  // The third target's script stalled: nothing after it.
  EXPECT_EQ(commandsSince(second).size(), 7u);
}

using C2BusTest = BusyBeeTest;

TEST_F(C2BusTest, ScriptsUpTo247BytesTravelInOnePaddedBlock) {
  C2Bus bus(fx3);
  C2Script longest;
  for (int i = 0; i < 123; ++i) longest.writeAddress(static_cast<uint8_t>(i));
  longest.reset();
  ASSERT_EQ(longest.bytes().size(), 247u);
  const uint64_t before = commandCount();
  EXPECT_TRUE(bus.send(longest));
  ASSERT_EQ(commandCount(), before + 1);
  const std::vector<uint8_t> block = command(before);
  EXPECT_EQ(block.size(), 256u);
  EXPECT_EQ(block[2], 247);
  longest.reset();
  EXPECT_FALSE(bus.send(longest));
  EXPECT_EQ(commandCount(), before + 1);
  EXPECT_FALSE(bus.selectTarget(0));
  EXPECT_FALSE(bus.selectTarget(6));
  EXPECT_EQ(commandCount(), before + 1);
}

TEST_F(C2BusTest, AReplyOnTheHundredthPollCountsAsMissing) {
  C2Bus bus(fx3);
  ASSERT_TRUE(bus.selectTarget(1));
  for (const uint32_t held : {0u, 98u, 99u, 1000u}) {
    SCOPED_TRACE(held);
    korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_C2_REPLY_POLLS, held);
    ASSERT_TRUE(bus.send(C2Script().reset().writeAddress(0).readData(1)));
    shortSleepCount() = 0;
    uint8_t id = 0xEE;
    const bool received = bus.receive(&id, 1, 100);
    EXPECT_EQ(received, held < 99);
    if (received) {
      EXPECT_EQ(id, 0x30);
    }
    EXPECT_EQ(shortSleepCount().load(), received ? int64_t{held} + 1 : 100);
    // What was left waiting goes before the next script's reply.
    korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_C2_REPLY_POLLS, 0);
    if (!received) bus.receive(&id, 1, 0);
  }
  // A programmer whose reply never comes reads 0, not whatever was in its buffer.
  ASSERT_TRUE(bus.selectTarget(1));
  korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_C2_REPLY_POLLS, 1000);
  C2Programmer programmer(bus);
  EXPECT_EQ(programmer.readDeviceId(), 0);
}

TEST_F(C2BusTest, OnlyDeviceId0x30GetsTheExtraProgrammingWrites) {
  for (const uint8_t id : {uint8_t{0x30}, uint8_t{0x32}, uint8_t{0x34}}) {
    SCOPED_TRACE(int(id));
    korvex_usb_sim_controller_busybee(kPath, 1, id, 0);
    C2Bus bus(fx3);
    C2Programmer programmer(bus);
    ASSERT_TRUE(bus.selectTarget(1));
    programmer.identify();
    EXPECT_EQ(programmer.getDeviceId(), id);
    EXPECT_EQ(programmer.getPageSize(), 512);
    const uint64_t before = commandCount();
    takeSleeps();
    programmer.initProgramming();
    const auto scripts = scriptsSince(before);
    ASSERT_FALSE(scripts.empty());
    EXPECT_EQ(scripts[0], (std::vector<uint8_t>{4, 3, 2, 1, 0, 2, 1, 0, 4, 1, 0, 1}));
    if (id == 0x30) {
      ASSERT_EQ(scripts.size(), 4u);
      EXPECT_EQ(scripts[1], (std::vector<uint8_t>{3, 0xFF, 1, 0, 0x80}));
      EXPECT_EQ(scripts[2], (std::vector<uint8_t>{3, 0xEF, 1, 0, 0x02}));
      EXPECT_EQ(scripts[3], (std::vector<uint8_t>{3, 0xA9, 1, 0, 0x00}));
      EXPECT_EQ(takeSleeps(), (std::vector<int64_t>{20, 20}));
    } else {
      EXPECT_EQ(scripts.size(), 1u);
      EXPECT_EQ(takeSleeps(), (std::vector<int64_t>{20}));
    }
  }
}

TEST_F(C2BusTest, WaitsEndSilentlyAfterTheirTries) {
  C2Bus bus(fx3);
  C2Programmer programmer(bus);
  ASSERT_TRUE(bus.selectTarget(1));
  korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_C2_BUSY, 1);
  const struct {
    uint32_t timeout;
    size_t waits;
  } cases[] = {{500, 1}, {10000, 10}, {20000000, 20000}};
  for (const auto& c : cases) {
    takeSleeps();
    programmer.waitWhileBusy(c.timeout);
    EXPECT_EQ(takeSleeps().size(), c.waits) << c.timeout;
  }
  takeSleeps();
  programmer.waitWhileBusyShort();
  EXPECT_EQ(takeSleeps().size(), 10u);
  korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_C2_BUSY, 0);
  programmer.waitWhileBusy(20000000);
  EXPECT_TRUE(takeSleeps().empty());
  programmer.waitUntilReady(10000);  // nothing to answer: OutReady never shows
  EXPECT_EQ(takeSleeps().size(), 10u);
}

TEST_F(C2BusTest, AWriteBlockOf256SendsALengthByteOf0) {
  C2Bus bus(fx3);
  C2Programmer programmer(bus);
  ASSERT_TRUE(bus.selectTarget(3));
  bus.send(C2Script().reset().writeAddress(2).writeData(0x02).writeData(0x04).writeData(0x01));
  std::vector<uint8_t> bytes(256);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i ^ 0x5A);
  const uint64_t before = commandCount();
  programmer.writeBlock(0x2000, bytes.data(), bytes.size());
  const auto scripts = scriptsSince(before);
  const std::vector<uint8_t> lengthByte = {1, 0, 0};
  EXPECT_NE(std::find(scripts.begin(), scripts.end(), lengthByte), scripts.end());
  EXPECT_EQ(flash(3, 0x2000, 256), bytes);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
