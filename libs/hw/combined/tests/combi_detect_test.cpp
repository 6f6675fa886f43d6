// SPDX-License-Identifier: GPL-3.0-or-later
// The combination-interface detectors of QV5 and QV6 instruments over the
// simulated expanders, with cables between their connector lines.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/qv6/combi_detect_cmi_qv6.h"
#include "hardware/combi_detect_cmi_qv5.h"
#include "usb/fx2.h"
#include "usb/fx3.h"
#include "drivers/tests/qv6_board_fixture.h"
#include "drivers/tests/qv6_info_tree.h"

namespace korvex::hw::usb_testing {
namespace {

// Instruments told apart by their product ids on the simulated bus.
class CombiDetectTest : public Qv6BoardTest {
 protected:
  // The product id is both what the instrument is plugged under and the key it is opened by, so
  // two instruments in one test need different ids, such as 27 and 28. The board is set up on the
  // path before the controller is opened.
  std::shared_ptr<FX2> plugQv5(const char* path, uint16_t product) {
    plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX2, product, path);
    korvex_usb_sim_controller_qv5_board(path);
    return std::make_shared<FX2>(openUsb(product));
  }
  // The board with its EEPROM content has to be prepared on the path before it is plugged there,
  // and it is opened by product id as in plugQv5.
  std::shared_ptr<FX3> plugQv6(const char* path, uint16_t product) {
    prepareBoard(qv6Eeprom(*qv6InfoTree()), path);
    plugBoard(product, path);
    return std::make_shared<FX3>(openUsb(product));
  }
  // Joins two consecutive bytes with the lower register as the low byte: {0x00, 0x3C} read from
  // register 6 gives 0x3C00. It reads the simulated memory directly, so it shows what reached the
  // device and not what a detector has cached.
  uint16_t word(const char* path, uint8_t bus, uint8_t reg) {
    const std::vector<uint8_t> bytes = space(KORVEX_USB_SIM_SPACE_I2C(bus), reg, 2, path);
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
  }
};

// The registers are given unsuitable values before construction, so the expectations show what the
// constructor changes and what it keeps. Register 6 starts as 0x30FE; clearing bits 1 to 7 leaves
// 0x3000, and setting bits 10 and 11 gives 0x3C00.
TEST_F(CombiDetectTest, AQv5ExpanderIsSetUpAtConstruction) {
  auto controller = plugQv5("1-1", 27);
  setSpace(KORVEX_USB_SIM_SPACE_I2C(0x27), 4, {0xFF, 0xFF}, "1-1");
  setSpace(KORVEX_USB_SIM_SPACE_I2C(0x27), 6, {0xFE, 0x30}, "1-1");
  CombiDetectCMIQV5 detector(controller);
  EXPECT_EQ(word("1-1", 0x27, 4), 0u) << "no inverted inputs";
  EXPECT_EQ(word("1-1", 0x27, 6), 0x3C00) << "bits 1 to 7 outputs, 10 and 11 inputs, the rest kept";
  EXPECT_EQ(word("1-1", 0x27, 2), 0x0042);
  EXPECT_EQ(detector.getConfigurationWord(), 0x3C00);
  EXPECT_FALSE(detector.getState());

  // Enabling adds 0x84, bits 2 and 7, to the output word 0x0042; disabling must take away exactly
  // these two and leave the others.
  detector.setEnabled(true);
  EXPECT_EQ(word("1-1", 0x27, 2), 0x00C6);
  EXPECT_TRUE(detector.getState());
  detector.setEnabled(false);
  EXPECT_EQ(word("1-1", 0x27, 2), 0x0042);
  EXPECT_FALSE(detector.getState());

  // The argument and the query have opposite senses: writing false makes the output high, and
  // writing true makes it low again. Index 3 reads low here.
  detector.setIndexedBit(1, false);
  EXPECT_TRUE(detector.isOutputBitHigh(1));
  EXPECT_FALSE(detector.isOutputBitHigh(0));
  EXPECT_FALSE(detector.isOutputBitHigh(3));
  detector.setIndexedBit(1, true);
  EXPECT_FALSE(detector.isOutputBitHigh(1));

  // The input word becomes 0x0800, with bit 11 set and bit 10 clear, the two bits configured as
  // inputs above. Index 1 therefore reads true and index 0 false, and index 2 reads false.
  setSpace(KORVEX_USB_SIM_SPACE_I2C(0x27), 0, {0x00, 0x08}, "1-1");
  EXPECT_FALSE(detector.readInputBit(0));
  EXPECT_TRUE(detector.readInputBit(1));
  EXPECT_FALSE(detector.readInputBit(2));
}

TEST_F(CombiDetectTest, AnUnreadableQv5ExpanderFailsItsInstrument) {
  auto controller = plugQv5("1-1", 27);
  // The failure is armed before the detector exists, so it meets the transfers of the constructor
  // itself, which must throw rather than leave a half-configured detector.
  korvex_usb_sim_controller_i2c_fail("1-1", 0x27, 2, 1);
  EXPECT_ANY_THROW(CombiDetectCMIQV5 detector(controller));
}

TEST_F(CombiDetectTest, AQv6MainControllerIsSetUpAtConstruction) {
  auto controller = plugQv6("1-1", 41);
  // Register 0x18 starts as 0x00C0 and must end as 0x3808, so the two preset bits are cleared.
  // Register 0x16 starts with all bits set, which makes the cleared bits 12 and 13 visible; bits 4
  // and 5 are left out of the comparison.
  setSpace(KORVEX_USB_SIM_SPACE_I2C(0x34), 0x16, {0xFF, 0xFF}, "1-1");
  setSpace(KORVEX_USB_SIM_SPACE_I2C(0x34), 0x18, {0xC0, 0x00}, "1-1");
  CombiDetectCMIQV6 detector(controller);
  EXPECT_EQ(word("1-1", 0x34, 0x18), 0x3808);
  EXPECT_EQ(word("1-1", 0x34, 0x16) & ~0x30, 0xCFFF & ~0x30) << "lines aside, the old value masked";
  EXPECT_TRUE(detector.getState());
  detector.setEnabled(true);
  EXPECT_FALSE(detector.getState()) << "the control output is active low";

  EXPECT_FALSE(detector.isOutputBitHigh(0)) << "bits 0x2000 and 0x1000 masked at construction";
  // As with the QV5, writing false makes the output high. Only index 0 may change; index 1 stays
  // low.
  detector.setLinkControl(0, false);
  EXPECT_TRUE(detector.isOutputBitHigh(0));
  EXPECT_FALSE(detector.isOutputBitHigh(1));
  EXPECT_FALSE(detector.isOutputBitHigh(2));

  // The new value is written past the detector, with bit 6 set and bit 7 clear, so the two inputs
  // must differ and a cached word could not give the result.
  const uint16_t lines = word("1-1", 0x34, 0x16);
  setSpace(KORVEX_USB_SIM_SPACE_I2C(0x34), 0x16, {static_cast<uint8_t>((lines & ~0xC0) | 0x40), 0x00}, "1-1");
  EXPECT_FALSE(detector.readInputBit(0));
  EXPECT_TRUE(detector.readInputBit(1)) << "read from the device, not the cache";
  EXPECT_FALSE(detector.readInputBit(2));
}

// A released line reads what its peer drives; an undriven or unconnected line reads low.
TEST_F(CombiDetectTest, CabledLinesSenseWhatTheirPeerDrives) {
  auto first = plugQv5("1-1", 27);
  auto second = plugQv6("1-2", 41);
  auto third = plugQv5("1-3", 28);
  CombiDetectCMIQV5 a(first);
  CombiDetectCMIQV6 b(second);
  CombiDetectCMIQV5 c(third);
  ASSERT_EQ(korvex_usb_sim_controller_cable("1-1", 1, "1-2", 0), 0);
  ASSERT_EQ(korvex_usb_sim_controller_cable("1-2", 1, "1-3", 0), 0);
  EXPECT_EQ(korvex_usb_sim_controller_cable("1-2", 2, "1-3", 0), -1);
  EXPECT_EQ(korvex_usb_sim_controller_cable("9-9", 0, "1-3", 0), -1);
  std::vector<AbstractCombiDetect*> all{&a, &b, &c};
  // The results are dropped on purpose: reading a line releases it, so no instrument drives
  // anything when the first case starts.
  for (AbstractCombiDetect* detector : all) {
    detector->getLine(0);
    detector->getLine(1);
  }

  struct Case {
    const char* what;
    AbstractCombiDetect* driver;
    uint8_t line;
    std::vector<bool> sensed;  // lines 0 and 1 of a, b, c
  };
  const Case cases[] = {
      {"a drives towards b", &a, 1, {false, false, true, false, false, false}},
      {"b drives towards a", &b, 0, {false, true, false, false, false, false}},
      {"b drives towards c", &b, 1, {false, false, false, false, true, false}},
      {"c drives its unconnected line", &c, 1, {false, false, false, false, false, false}},
  };
  for (const Case& test : cases) {
    test.driver->setLine(test.line, true);
    std::vector<bool> sensed;
    for (AbstractCombiDetect* detector : all) {
      // Reading the driver's own lines would release the one it drives, so false is entered for
      // both without a reading.
      if (detector == test.driver) {
        sensed.push_back(false);
        sensed.push_back(false);
        continue;
      }
      sensed.push_back(detector->getLine(0));
      sensed.push_back(detector->getLine(1));
    }
    EXPECT_EQ(sensed, test.sensed) << test.what;
    // The line is driven low and then released, so the next case does not sense this one's level.
    test.driver->setLine(test.line, false);
    test.driver->getLine(test.line);
  }

  a.setLine(1, false);
  EXPECT_FALSE(b.getLine(0)) << "driven low";
  a.getLine(1);
  a.setLine(2, true);
  EXPECT_FALSE(a.getLine(2));

  // b keeps driving high throughout, so the low reading on c can only come from the removed cable.
  b.setLine(1, true);
  korvex_usb_sim_controller_cable_unplug("1-3", 0);
  EXPECT_FALSE(c.getLine(0)) << "unplugged";
}

TEST_F(CombiDetectTest, BusErrorsReadAsLinesNotSensedAndKeepTheCaches) {
  auto first = plugQv5("1-1", 27);
  auto second = plugQv5("1-2", 28);
  CombiDetectCMIQV5 a(first);
  CombiDetectCMIQV5 b(second);
  ASSERT_EQ(korvex_usb_sim_controller_cable("1-1", 1, "1-2", 0), 0);
  // The line must first read high over a working bus; a keeps driving it, so the false below comes
  // from the bus error and not from an idle line.
  a.setLine(1, true);
  ASSERT_TRUE(b.getLine(0));

  korvex_usb_sim_controller_i2c_fail("1-2", 0x27, 2, 5);
  EXPECT_FALSE(b.getLine(0));
  const uint16_t output = b.getOutputWord();
  b.setEnabled(true);
  EXPECT_EQ(b.getOutputWord(), output) << "a failed write leaves the cache";
  EXPECT_FALSE(b.getState());
  // Ends the injected failures before the detectors and their controllers go out of scope.
  korvex_usb_sim_controller_i2c_fail("1-2", 0x27, 0, 0);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
