/*
 * Checks the lookup tables, the probing functions and the module class against the in-memory
 * registers of a fake member. A test prepares registers or failure switches with edit, calls the
 * code, and then reads values, access counts or the write order from a snapshot. Addresses 0x36
 * and 0x37 are the module's two MCUs and 0x38 is its FPGA. The fixture builds a new member and
 * module for each test, so every test using it starts with an empty cache and an unread type.
 */
#include "combined/wireless_trigger_module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <thread>

#include "api/combined_device_builder.h"
#include "combined/tests/fake_wireless_member.h"
#include "combined/wireless_module_access.h"
#include "combined/wireless_module_bus.h"

namespace korvex::hw {
namespace {

using testing::FakeModuleRegisters;
using testing::FakeWirelessMember;

class WirelessModule : public ::testing::Test {
 protected:
  // Must stay declared before module, which is initialised from it.
  std::shared_ptr<FakeWirelessMember> member = std::make_shared<FakeWirelessMember>();
  WirelessTriggerModule module{member};
  // Indexing works on the copy from snapshot, so asking about an untouched register gives 0 and
  // leaves the member's own map alone.
  int writesOf(uint8_t address, uint8_t reg) { return member->snapshot().writes[{address, reg}]; }
  int readsOf(uint8_t address, uint8_t reg) { return member->snapshot().reads[{address, reg}]; }
};

TEST(WirelessModuleTables, ModuleTypesChannelsAndPhys) {
  // The code read from the module is not the type number: 3 stands for type 0, 1 for type 1 and 0
  // for type 2. Other codes throw.
  EXPECT_EQ(wireless::moduleTypeOfCode(3), 0u);
  EXPECT_EQ(wireless::moduleTypeOfCode(1), 1u);
  EXPECT_EQ(wireless::moduleTypeOfCode(0), 2u);
  for (uint8_t code : {2, 4, 255}) EXPECT_THROW(wireless::moduleTypeOfCode(code), std::runtime_error) << int{code};

  struct Channel {
    uint32_t type, channel, hertz;
  };
  for (const Channel c : {Channel{0, 0, 433125000},
                          {0, 3, 434725000},
                          {1, 1, 868300000},
                          {1, 3, 869500000},
                          {2, 0, 903900000},
                          {2, 3, 904500000}}) {
    EXPECT_EQ(wireless::channelFrequency(c.type, c.channel), c.hertz) << c.type << "/" << c.channel;
  }
  // Channel 4 and type 3 lie just past the ends of the table and must give no frequency, without
  // throwing.
  EXPECT_FALSE(wireless::channelFrequency(1, 4));
  EXPECT_FALSE(wireless::channelFrequency(3, 0));

  struct Phy {
    uint32_t phy, limit, delayType1, delayType2;
  };
  // Phy 1 is the one row here whose delay depends on the module type, 440690 against 440140 ns.
  // The unknown phys 9 and 255 give zeros instead of an exception.
  for (const Phy p : {Phy{0, 1500, 1730865, 1730865},
                      {1, 500, 440690, 440140},
                      {2, 400, 296300, 296300},
                      {3, 400, 226915, 226915},
                      {4, 300, 181335, 181335},
                      {5, 1500, 1730314, 1730314},
                      {8, 500, 440539, 440539},
                      {9, 0, 0, 0},
                      {255, 0, 0, 0}}) {
    EXPECT_EQ(wireless::triggerTimingLimitMicroseconds(p.phy), p.limit) << p.phy;
    EXPECT_EQ(wireless::fixedTriggerDelayNanoseconds(p.phy, 1), p.delayType1) << p.phy;
    EXPECT_EQ(wireless::fixedTriggerDelayNanoseconds(p.phy, 2), p.delayType2) << p.phy;
  }
  EXPECT_TRUE(wireless::isPhyAllowed(0, 5));
  EXPECT_FALSE(wireless::isPhyAllowed(0, 4));
  EXPECT_TRUE(wireless::isPhyAllowed(1, 4));
  EXPECT_FALSE(wireless::isPhyAllowed(2, 5));

  std::set<uint32_t> ids;
  for (uint32_t n = 0; n < 16; ++n) ids.insert(wireless::networkIdOf(n));
  EXPECT_EQ(ids.size(), 16u);
  // Only the low four bits select the id: 0x12345 ends in 5, so it shares its id with 5.
  EXPECT_EQ(wireless::networkIdOf(0x12345), wireless::networkIdOf(5));
}

TEST(WirelessModuleAccess, CombinableProductIds) {
  const std::set<uint32_t> combinable{22, 24, 25, 31, 32, 34, 35, 36, 37, 38};
  FakeWirelessMember member;
  for (uint32_t id = 0; id < 70; ++id) {
    member.getDeviceInfo().productId = id;
    EXPECT_EQ(isWirelessCombinable(member), combinable.contains(id)) << id;
  }
  // Far beyond the ids in the loop, the answer must still be a plain false.
  member.getDeviceInfo().productId = 0xFFFFFFFF;
  EXPECT_FALSE(isWirelessCombinable(member));
}

TEST(WirelessModuleAccess, ProbeReadsStatusesAndType) {
  struct Case {
    uint32_t a, b;
    uint8_t typeCode;
    bool failReads;
    bool present;
    uint32_t type;
  };
  // In the third row the statuses differ, so the module is not present, yet type 2 is still
  // reported from code 0. A failing read and the invalid code 7 both give an absent module of type
  // 0; the probe does not throw.
  for (const Case c : {Case{0, 0, 1, false, true, 1},
                       {3, 3, 3, false, true, 0},
                       {0, 3, 0, false, false, 2},
                       {0, 0, 1, true, false, 0},
                       {0, 0, 7, false, false, 0}}) {
    FakeWirelessMember member;
    member.edit([&](FakeModuleRegisters& m) {
      m.mcu[{0x36, 0}] = c.a;
      m.mcu[{0x37, 0}] = c.b;
      m.typeCode = c.typeCode;
      m.failReads = c.failReads;
    });
    const WirelessModuleProbe probe = probeWirelessTriggerModule(member);
    EXPECT_EQ(probe.present, c.present) << c.a << "/" << c.b << " code " << int{c.typeCode};
    EXPECT_EQ(probe.configuration, c.type) << c.a << "/" << c.b << " code " << int{c.typeCode};
  }
  FakeWirelessMember shortAnswer;
  // Register 15 holds the type code. The request succeeds but brings one byte too few, which has
  // to count as a failed read.
  shortAnswer.edit([](FakeModuleRegisters& m) { m.shortReadOf = 15; });
  EXPECT_FALSE(probeWirelessTriggerModule(shortAnswer).present);
}

TEST(WirelessModuleAccess, TheLibraryReadsRealModulesByDefault) {
  FakeWirelessMember member;
  member.edit([](FakeModuleRegisters& m) { m.typeCode = 0; });
  const WirelessModuleProbe probe = wirelessTriggerModuleOf(member);
  EXPECT_TRUE(probe.present);
  EXPECT_EQ(probe.configuration, 2u);
  // The second probe sees the changed status, so the result of the first one must not be
  // remembered.
  member.edit([](FakeModuleRegisters& m) { m.mcu[{0x37, 0}] = 1; });
  EXPECT_FALSE(wirelessTriggerModuleOf(member).present);
}

TEST(WirelessModuleAccess, UncachedRegisters7And8) {
  FakeWirelessMember member;
  member.edit([](FakeModuleRegisters& m) { m.mcu[{0x37, 8}] = 0xA1B2C3D4; });
  writeTriggerModuleRegister7(member, 0x01020304);
  // The same value again, and both writes have to reach the member: these free functions keep no
  // cache.
  writeTriggerModuleRegister7(member, 0x01020304);
  EXPECT_EQ(readTriggerModuleRegister8(member), 0xA1B2C3D4u);
  const auto registers = member.snapshot();
  EXPECT_EQ(registers.writes.at({0x36, 7}), 2);
  EXPECT_EQ(registers.mcu.at({0x36, 7}), 0x01020304u);
  member.edit([](FakeModuleRegisters& m) { m.failReads = m.failWrites = true; });
  // The try block is used because the message is checked as well as the type. ADD_FAILURE reports
  // a call that did not throw.
  try {
    readTriggerModuleRegister8(member);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Failed to read MCU register");
  }
  try {
    writeTriggerModuleRegister7(member, 1);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Failed to write MCU register");
  }
}

TEST_F(WirelessModule, CacheSkipsEqualWritesAndIsEmptiedByAFailingRead) {
  module.writeRegister(0x36, 1, 868100000);
  module.writeRegister(0x36, 1, 868100000);
  // Answered from the value just written, so the member sees one write and no read.
  EXPECT_EQ(module.readRegister(0x36, 1), 868100000u);
  EXPECT_EQ(writesOf(0x36, 1), 1);
  EXPECT_EQ(readsOf(0x36, 1), 0);

  // Registers outside the cache go through every time.
  module.writeRegister(0x36, 4, 1);
  module.writeRegister(0x36, 4, 1);
  EXPECT_EQ(writesOf(0x36, 4), 2);

  member->edit([](FakeModuleRegisters& m) { m.failReads = true; });
  // The failing read concerns another register on the other MCU, yet it drops the cached frequency
  // too. The equal write that follows therefore goes out again and raises the count to 2.
  EXPECT_THROW(module.readRegister(0x37, 6), std::runtime_error);
  member->edit([](FakeModuleRegisters& m) { m.failReads = false; });
  module.writeRegister(0x36, 1, 868100000);
  EXPECT_EQ(writesOf(0x36, 1), 2);
}

TEST_F(WirelessModule, A433ModuleGetsPhy8AndRefusesOtherPhys) {
  member->edit([](FakeModuleRegisters& m) { m.typeCode = 3; });
  // Asking for the type has a side effect here: a module of type 0 gets phy 8 written to both
  // MCUs. Phy 4 is refused for this type, while 6 is accepted.
  EXPECT_EQ(module.getModuleType(), 0u);
  const auto registers = member->snapshot();
  EXPECT_EQ(registers.mcu.at({0x36, 3}), 8u);
  EXPECT_EQ(registers.mcu.at({0x37, 3}), 8u);
  try {
    module.setPhy(4);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Phy not available");
  }
  module.setPhy(6);
  EXPECT_EQ(module.getPhy(), 6u);
  // The type is read once.
  EXPECT_EQ(module.getModuleType(), 0u);
  EXPECT_EQ(readsOf(0x38, 15), 1);
}

TEST_F(WirelessModule, InvalidTypeCodeThrowsInvalid) {
  member->edit([](FakeModuleRegisters& m) { m.typeCode = 9; });
  try {
    module.readModuleType();
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Invalid");
  }
}

TEST_F(WirelessModule, FrequencyChannelWritesBothMcusInOrderAndChannel4Nothing) {
  // An unknown channel is ignored without an exception, and neither MCU is touched, so the two
  // cannot end up on different frequencies.
  module.setFrequencyChannel(4);
  EXPECT_TRUE(member->snapshot().writeOrder.empty());
  module.setFrequencyChannel(3);
  const auto registers = member->snapshot();
  const std::vector<std::pair<uint8_t, uint8_t>> order{{0x36, 1}, {0x37, 1}};
  EXPECT_EQ(registers.writeOrder, order);
  EXPECT_EQ(registers.mcu.at({0x37, 1}), 869500000u);
}

TEST_F(WirelessModule, RolesAndCommands) {
  module.setRole(true);
  auto registers = member->snapshot();
  EXPECT_EQ(registers.mcu.at({0x36, 5}), 1u);
  EXPECT_EQ(registers.mcu.at({0x37, 13}), 0u);
  EXPECT_EQ(registers.mcu.at({0x37, 14}), 1u);
  module.setRole(false);
  module.setRole(false);
  registers = member->snapshot();
  EXPECT_EQ(registers.mcu.at({0x36, 5}), 0u);
  EXPECT_EQ(registers.writes.at({0x36, 5}), 2);  // the second slave role skips it
  // Register 14 of 0x37 is not cached, so each of the three setRole calls writes it, even when the
  // role stays the same.
  EXPECT_EQ(registers.writes.at({0x37, 14}), 3);
  EXPECT_EQ(registers.mcu.at({0x37, 13}), 1u);

  module.setLinkRole(false);
  module.sendStartCommand();
  module.sendLinkSyncCommand();
  module.strobeLatch(false);
  module.setRegister12(77);
  module.setNetworkId(0x21);
  module.setAddress(31000);
  registers = member->snapshot();
  EXPECT_EQ(registers.mcu.at({0x37, 9}), 3u);
  EXPECT_EQ(registers.mcu.at({0x36, 4}), 1u);
  EXPECT_EQ(registers.mcu.at({0x36, 10}), 1u);
  EXPECT_EQ(registers.mcu.at({0x37, 11}), 1u);
  EXPECT_EQ(registers.mcu.at({0x36, 12}), 77u);
  // The id was set with 0x21, whose low four bits are 1.
  EXPECT_EQ(registers.mcu.at({0x37, 15}), wireless::networkIdOf(1));
  EXPECT_EQ(registers.mcu.at({0x36, 2}), 31000u);
}

TEST_F(WirelessModule, TriggerTimingAndDelay) {
  struct Case {
    uint32_t ticks;
    uint8_t status;
    bool valid;
  };
  // Phy 4 has a limit of 300 microseconds. At 100.5 ticks per microsecond that is 30150 ticks,
  // which is still valid, while 30151 is not. Status 2 is needed as well: 0 ticks with status 1
  // are refused. The largest tick count must not wrap round into the valid range.
  module.setPhy(4);
  for (const Case c :
       {Case{30150, 2, true}, {30151, 2, false}, {0, 2, true}, {0, 1, false}, {5, 0, false}, {0xFFFFFFFF, 2, false}}) {
    member->edit([&](FakeModuleRegisters& m) {
      m.timingTicks = c.ticks;
      m.timingStatus = c.status;
    });
    EXPECT_EQ(module.isTriggerTimingValid(), c.valid) << c.ticks << "/" << int{c.status};
  }

  member->edit([](FakeModuleRegisters& m) {
    m.transitTicks = 100500;
    m.transitStatus = 2;
  });
  // 100500 ticks at 100.5 per microsecond are 1000 microseconds, or 0.001 s. The fixed delay of
  // phy 4 on a type 1 module, 181335 ns, is added to that.
  EXPECT_DOUBLE_EQ(module.getTriggerDelay(), 0.001 + 181335e-9);
  member->edit([](FakeModuleRegisters& m) { m.transitTicks = 0xFFFFFFFF; });
  EXPECT_TRUE(std::isfinite(module.getTriggerDelay()));
  member->edit([](FakeModuleRegisters& m) { m.transitStatus = 7; });
  // With a status other than 2 the result is exactly zero; the fixed delay is left out too.
  EXPECT_EQ(module.getTriggerDelay(), 0.0);
}

TEST_F(WirelessModule, LinkStatusAndCount) {
  member->edit([](FakeModuleRegisters& m) {
    m.linkStatus = 1;
    m.clockCount = 0xFFFFFFFF;
  });
  EXPECT_TRUE(module.isLinkEstablished());
  EXPECT_FALSE(module.isClockCountLatched());
  // All bits set is an ordinary count here and not an error mark. Failures are reported by
  // exception, as the short read of register 0 below shows.
  EXPECT_EQ(module.readClockCount(), 0xFFFFFFFFu);
  member->edit([](FakeModuleRegisters& m) { m.linkStatus = 2; });
  EXPECT_TRUE(module.isClockCountLatched());
  member->edit([](FakeModuleRegisters& m) { m.shortReadOf = 0; });
  try {
    module.readClockCount();
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Failed to read FPGA register");
  }
}

// Signal strength from one thread while another sets the radio up: the module
// keeps its cache consistent (run under ThreadSanitizer to see the race).
TEST_F(WirelessModule, ServesTwoThreadsAtOnce) {
  // Stored as the two's complement pattern 0xFFFFFFC4, which the module has to turn back into a
  // signed -60.
  member->edit([](FakeModuleRegisters& m) { m.mcu[{0x37, 6}] = static_cast<uint32_t>(-60); });
  std::thread radio([this] {
    for (uint32_t i = 0; i < 300; ++i) {
      // The channel changes on every pass, so each call replaces the cached frequency while the
      // other thread reads it.
      module.setFrequencyChannel(i % 4);
      module.setRole(i % 2 == 0);
    }
  });
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(module.readSignalStrength(), -60);
    module.readRegister(0x36, 1);  // the frequency, from the cache the radio thread writes
  }
  radio.join();
  // Compared after the join, when nothing writes any more. The last pass has i = 299, so channel 3
  // is set, and the cache must agree with the member's register.
  EXPECT_EQ(module.readRegister(0x36, 1), member->snapshot().mcu.at({0x36, 1}));
}

}  // namespace
}  // namespace korvex::hw
