// SPDX-License-Identifier: GPL-3.0-or-later
// The generator's published items: registered only for what the device can set, the pulse rule
// of frequency and period, visibility and enabling from the readable and writable sets, and
// the image of the model.
#include "generator/tests/test_generator_device.h"

#include "instruments/model_product_ids.h"
#include "objectmodel/items/interface_item.h"
#include "objectmodel/items/item_list_object.h"

#include <gtest/gtest.h>

namespace {

// Builds a generator per case whose answer to the native writable-set query, signal types and
// product ID come from the test, then looks up its interface items by name and checks their
// presence, visibility and enabling. The constructor stores these three inputs before item
// registration, which asks for native support during creation. Later changes go through
// CurrentSettings(), and the same items are asked again. The last test reads the image index,
// which depends on the product ID passed in.
class TItemsTestDevice : public TTestGeneratorDevice {
 public:
  TItemsTestDevice(TSettingMask settable, uint32_t signalTypes, uint32_t productID = 0) : FSettable(settable) {
    values[fgs::SignalTypes] = signalTypes;
    FProductID = productID;
  }
  // Codes other than the writable-set query are answered with 0, so a test steers registration
  // through one mask alone.
  int64_t GetNativeSupports(uint32_t code) override { return code == fgs::kNativeSupportsSet ? int64_t(FSettable) : 0; }
  TKxInterfaceItemObject* Item(const char* name) { return InterfaceItems()->InterfaceItemObjectOf(name); }

 private:
  TSettingMask FSettable;
};

// Both are masks with one bit per signal type, as the device publishes them under
// fgs::SignalTypes.
constexpr uint32_t kSineOnly = 1u << gstSine, kWithPulse = (1u << gstSine) | (1u << gstPulse);

TEST(GeneratorItems, FrequencyAndPeriodAreRegisteredByTheWritableBitAndThePulseRule) {
  struct Case {
    TSettingMask settable;
    uint32_t signalTypes;
    bool frequency, period;
  } const cases[] = {
      {SettingBit(fgs::Amplitude), kWithPulse, false, false},
      {SettingBit(fgs::Frequency), kSineOnly, true, false},
      {SettingBit(fgs::Frequency), kWithPulse, true, true},
  };
  for (const Case& c : cases) {
    const ComPtr<TItemsTestDevice> device(NewObject<TItemsTestDevice>(c.settable, c.signalTypes));
    EXPECT_EQ(device->Item("Frequency") != nullptr, c.frequency) << c.settable << " " << c.signalTypes;
    EXPECT_EQ(device->Item("Period") != nullptr, c.period) << c.settable << " " << c.signalTypes;
    // The expectation is derived from the mask: true in the first row, false in the two rows that
    // allow Frequency alone.
    EXPECT_EQ(device->Item("Amplitude") != nullptr, (c.settable & SettingBit(fgs::Amplitude)) != 0);
    EXPECT_NE(device->Item("ShowControlForm"), nullptr);
    EXPECT_NE(device->Item("Alias"), nullptr);
  }
}

TEST(GeneratorItems, APulseShowsThePeriodInPlaceOfTheFrequency) {
  const ComPtr<TItemsTestDevice> device(NewObject<TItemsTestDevice>(~TSettingMask(0), kWithPulse));
  // Asserted because the pointer is dereferenced from here on; a missing item would crash the test
  // instead of failing it.
  ASSERT_NE(device->Item("Period"), nullptr);
  EXPECT_TRUE(device->Item("Frequency")->GetVisible());
  EXPECT_FALSE(device->Item("Period")->GetVisible());
  EXPECT_FALSE(device->Item("DataSizeArbitrary")->GetEnabled()) << "shown, never editable";
  device->CurrentSettings()->SetSignalType(gstPulse);
  // The pulse swaps which of the two items applies, and this notice for both support sets precedes
  // the check that the items followed.
  device->CurrentSettings()->Changed(SettingBit(fgs::SupportsGet) | SettingBit(fgs::SupportsSet));
  EXPECT_FALSE(device->Item("Frequency")->GetVisible());
  EXPECT_TRUE(device->Item("Period")->GetVisible());
  EXPECT_TRUE(device->Item("Period")->GetEnabled());
  device->CurrentSettings()->SetSignalType(gstArbitrary);
  EXPECT_TRUE(device->Item("DataSizeArbitrary")->GetVisible());
}

TEST(GeneratorItems, BurstCountsAreShownOnlyForTheirBurstMode) {
  const ComPtr<TItemsTestDevice> device(NewObject<TItemsTestDevice>(~TSettingMask(0), kSineOnly));
  const struct {
    TBurstMode mode;
    bool count, sampleCount;
  } cases[] = {{bmDisabled, false, false},
               {bmCount, true, false},
               {bmSampleCount, false, true},
               {bmSampleCountOutput, false, true},
               {bmGated, false, false}};
  // One device goes through all modes in turn, so an item shown for bmCount must also disappear
  // again at bmSampleCount.
  for (const auto& c : cases) {
    device->CurrentSettings()->SetBurstMode(c.mode);
    EXPECT_EQ(device->Item("BurstCount")->GetVisible(), c.count) << int(c.mode);
    EXPECT_EQ(device->Item("BurstSampleCount")->GetVisible(), c.sampleCount) << int(c.mode);
  }
}

TEST(GeneratorItems, TheImageFollowsTheModelOfTheProduct) {
  const struct {
    int32_t scopeType;
    // Both stNone and stQV6 expect 260, the image of a product without one of its own here.
    int32_t image;
  } cases[] = {{stNone, 260}, {stQV3, 347}, {stQV5, 350}, {stRZ5, 358}, {stQV6, 260}};
  for (const auto& c : cases) {
    // The product ID is fixed in the constructor, hence a new device per row.
    const ComPtr<TItemsTestDevice> device(
        NewObject<TItemsTestDevice>(0, kSineOnly, uint32_t(ProductIDOfScopeType(c.scopeType))));
    EXPECT_EQ(device->GetImageIndex(), c.image) << c.scopeType;
  }
}

}  // namespace
