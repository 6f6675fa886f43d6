/*
 * Compares the USB model list row by row with a fixed table, then looks models up by USB id. Order
 * is part of the check, and the lookup test names its expected models by index into the list, so a
 * model added in the middle needs its row at the same place here and moves the indexes after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "usb/usb_device_model.h"

namespace korvex::hw {
namespace {

struct ListedModel {
  uint16_t usbProductId;
  uint32_t productId;
  const char* name;
  const char* shortName;
  bool hasDescriptor;
  // Rows without a last value take this version; the others give 1.1.8.0.
  const char* firmware = "2.2.39.0";
};

// The USB id tells rows apart, the product id does not: the first two rows share product 18 and
// both names.
constexpr ListedModel kModels[] = {
    {0x0013, 18, "Stilvan PD3", "PD3", true},
    {0x0041, 18, "Stilvan PD3", "PD3", true},
    {0x0009, 13, "Tavrin QV3", "QV3", true},
    {0x000B, 15, "Tavrin QV4", "QV4", true},
    {0x000F, 20, "Tavrin QV4 DIFF", "QV4D", true},
    {0x0047, 39, "Zephlyn RZ4D", "RZ4D", true},
    {0x0048, 40, "ZRM5004DW", "ZRM5004DW", true},
    {0x001B, 22, "Tavrin QV5", "QV5", true},
    {0x0046, 35, "Zephlyn RZ5", "RZ5", true},
    {0x0044, 33, "8834-60 Virtual Instrument", "8834-60", true},
    {0x0020, 24, "Tavrin QV6", "QV6", true, "1.1.8.0"},
    {0x0025, 34, "Zephlyn RZ6", "RZ6", true, "1.1.8.0"},
    {0x0021, 25, "Tavrin QV6 DIFF", "QV6D", true, "1.1.8.0"},
    {0x0026, 36, "Zephlyn RZ6 DIFF", "RZ6D", true, "1.1.8.0"},
    {0x0040, 19, "Tavrin KX450", "KX450", true},
    {0x0023, 31, "ZRM610004D", "ZRM610004D", true, "1.1.8.0"},
    {0x0027, 37, "ZRM610004DW", "ZRM610004DW", true, "1.1.8.0"},
    {0x0024, 32, "ZRM605004D", "ZRM605004D", true, "1.1.8.0"},
    {0x0028, 38, "ZRM605004DW", "ZRM605004DW", true, "1.1.8.0"},
};

TEST(UsbModelList, HoldsEveryModelInOrder) {
  const UsbModelList& list = usbModelList();
  // Asserted first because the loop uses one index for both tables.
  ASSERT_EQ(std::size(kModels), list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    const ListedModel& expected = kModels[i];
    const DeviceModelInfo& model = *list[i].model;
    EXPECT_EQ(list[i].usbProductId, expected.usbProductId);
    EXPECT_EQ(model.productId, expected.productId);
    EXPECT_EQ(model.name, expected.name);
    EXPECT_EQ(model.shortName, expected.shortName);
    EXPECT_EQ(model.descriptorWord, 1u);
    ASSERT_EQ(model.usbInfo != nullptr, expected.hasDescriptor);
    // A descriptor carries the id of the row it stands in.
    if (model.usbInfo != nullptr) {
      EXPECT_EQ(model.usbInfo->usbProductId, expected.usbProductId);
      EXPECT_EQ(model.usbInfo->firmwareVersionRequired.toString(), expected.firmware);
      EXPECT_TRUE(model.usbInfo->create);
    }
  }
}

TEST(UsbModelList, LookupTakesTheFirstModelWithADescriptor) {
  const UsbModelList& list = usbModelList();
  // Addresses are compared, not contents. Rows 0 and 1 have equal names, but each descriptor
  // carries the id of its own row, so they are separate models and the lookup must not mix them
  // up.
  EXPECT_EQ(findUsbDeviceModel(0x0041), list[1].model);
  EXPECT_EQ(findUsbDeviceModel(0x0013), list[0].model);
  EXPECT_EQ(findUsbDeviceModel(0x0009), list[2].model);
  EXPECT_EQ(findUsbDeviceModel(0x1234), nullptr);
  EXPECT_EQ(findUsbDeviceModel(0x0040), list[14].model);
  EXPECT_EQ(findUsbDeviceModel(0x001B), list[7].model);
}

}  // namespace
}  // namespace korvex::hw
