// SPDX-License-Identifier: GPL-3.0-or-later
// The battery item: the charge and state it shows as its battery changes, the time texts, the
// member menu of a combined instrument, and letting go of a battery whose instrument goes.
#include "binding/batteries.h"
#include "binding/libkorvex_api.h"
#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/values/text_format.h"
#include "signals/signal_interfaces.h"
#include "toolbars/battery_item.h"

#include <QImage>
#include <QMenu>

#include <map>
#include <tuple>

#include <gtest/gtest.h>

namespace {

// A battery whose readings are plain fields. Writing a field tells nobody; a test calls
// FireChanged afterwards to make the item read them again.
class TFakeBattery : public TCustomLibKorvexBattery {
 public:
  bool available = true, charging = false, charger = false;
  // The times are in minutes: 135 to empty is shown as "2h15m".
  int32_t charge = 50, toEmpty = 135, toFull = 30;

 protected:
  bool GetIsAvailable() override { return available; }
  int32_t GetCharge() override { return charge; }
  int32_t GetTimeToEmpty() override { return toEmpty; }
  int32_t GetTimeToFull() override { return toFull; }
  bool GetIsCharging() override { return charging; }
  bool GetIsBatteryChargerConnected() override { return charger; }
  bool GetIsBroken() override { return false; }
};

// An instrument of the library with a battery of its own.
class TBatteryDevice : public TKXObject, public virtual ILibKorvexDevice {
 public:
  TBatteryDevice() : TKXObject(nullptr) {}
  uint32_t Handle() override { return 1; }
  // Hands out a bare pointer while the device keeps ownership, so the pointer is valid no longer
  // than the device. The test of letting go depends on this.
  TCustomLibKorvexBattery* Battery() override { return battery.get(); }
  std::unique_ptr<TFakeBattery> battery = std::make_unique<TFakeBattery>();

 protected:
  // Answers for the two library interfaces here and leaves the rest to the base. Without this,
  // binding the item to the device could not find the battery through an interface query.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ILibKorvexDevice::IID) return Provide<ILibKorvexDevice>(this, obj);
    if (iid == ILibKorvexObject::IID) return Provide<ILibKorvexObject>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }
};

// Builds the expected text from the same string resource as the item, so the tests do not depend
// on the wording.
QString Text(uint32_t id, const QString& time) { return FormatText(UIString(id), {time}); }

class BatteryItemTest : public ::testing::Test {
 protected:
  // UIString is used throughout the tests, so the strings are loaded once before the first of
  // them.
  static void SetUpTestSuite() { InitializeKXStrings(); }
};

TEST_F(BatteryItemTest, TimeTexts) {
  // 135 is 2 * 60 + 15. From one hour on the minutes take two digits, as in "1h00m"; below that
  // the hours are dropped, as in "59m". A negative time is unknown and gives "?".
  const std::pair<int32_t, const char*> cases[] = {{135, "2h15m"}, {60, "1h00m"}, {59, "59m"}, {0, "0m"}, {-1, "?"}};
  for (const auto& [minutes, text] : cases) EXPECT_EQ(BatteryTimeText(minutes), text) << minutes;
}

TEST_F(BatteryItemTest, ShowsTheChargeAndTheTimeLeftAsTheBatteryChanges) {
  TFakeBattery battery;
  TItemScopeBattery item;
  item.SetBattery(&battery);
  EXPECT_TRUE(item.isVisible());
  EXPECT_EQ(item.text(), "50 %");
  EXPECT_EQ(item.toolTip(), Text(KXID_BATTERY_EMPTY_IN, "2h15m"));
  EXPECT_EQ(item.ImageIndex(), 99);

  // Both flags are set together here, so this step does not tell which one picks image 100;
  // TheConnectedChargerPicksTheChargingImage separates them.
  battery.charger = battery.charging = true;
  // Zero minutes to full while charging is the case for the "fully charged" text instead of a
  // time.
  battery.toFull = 0;
  battery.FireChanged();
  EXPECT_EQ(item.toolTip(), UIString(KXID_BATTERY_FULLY_CHARGED));
  EXPECT_EQ(item.ImageIndex(), 100);
  battery.toFull = 75;
  // An unknown charge empties the text but leaves the tooltip working: 75 minutes to full still
  // reads "1h15m".
  battery.charge = -1;
  battery.FireChanged();
  EXPECT_EQ(item.text(), "");
  EXPECT_EQ(item.toolTip(), Text(KXID_BATTERY_FULL_IN, "1h15m"));

  // Availability alone decides here whether the item is visible; the other readings are unchanged.
  battery.available = false;
  battery.FireChanged();
  EXPECT_FALSE(item.isVisible());
  item.SetBattery(nullptr);
  // The battery is made available again so that an item still listening would reappear and fail
  // the last check.
  battery.available = true;
  battery.FireChanged();  // no longer followed
  EXPECT_FALSE(item.isVisible());
}

TEST_F(BatteryItemTest, AnInstrumentWithoutBatteryHidesTheItem) {
  // A plain object that does not offer ILibKorvexDevice, so binding finds no battery.
  const ComPtr<TKXObject> plain(NewObject<TKXObject>(nullptr));
  TItemScopeBattery item;
  item.Bind(static_cast<IKXObject*>(plain.get()));
  EXPECT_FALSE(item.isVisible());
  EXPECT_EQ(item.Battery(), nullptr);
}

TEST_F(BatteryItemTest, LetsGoOfTheBatteryWhenItsInstrumentGoes) {
  ComPtr<TBatteryDevice> device(NewObject<TBatteryDevice>());
  // Created on the heap so that the test can destroy the item after the device and thereby run its
  // destructor when the battery no longer exists.
  auto item = std::make_unique<TItemScopeBattery>();
  item->Bind(static_cast<ILibKorvexDevice*>(device.get()));
  ASSERT_EQ(item->Battery(), device->battery.get());
  EXPECT_EQ(item->text(), "50 %");
  // The battery goes with its instrument; the item must not touch it afterwards.
  device->HideNotify();
  EXPECT_EQ(item->Battery(), nullptr);
  // Drops the test's reference to the device before the item is destroyed; the order of these two
  // lines is the point of the test.
  device = nullptr;
  item.reset();
}

// Members of a combined instrument answer by serial number.
std::map<uint32_t, int8_t> gCharges;
// The library's entries are replaced by plain function pointers, which cannot capture anything, so
// the charges have to live in a global map.
bool HasBattery(korvex_hw_handle, uint32_t) { return true; }
// A serial number not in the map reads as 0, because operator[] inserts a zero entry.
int8_t ChargeOf(korvex_hw_handle, uint32_t serial) { return gCharges[serial]; }
int32_t TimeOf(korvex_hw_handle, uint32_t) { return 90; }
bool No(korvex_hw_handle, uint32_t) { return false; }

TEST_F(BatteryItemTest, ACombinedInstrumentShowsEachMemberBatteryInItsMenu) {
  auto& api = LibKorvex();
  // The overrides are locals declared before the batteries and items, so they are destroyed after
  // them and stay in place for every call those make.
  TLibKorvexApiOverride has(api.device_has_battery_ex, &HasBattery);
  TLibKorvexApiOverride charge(api.device_get_battery_charge_ex, &ChargeOf);
  TLibKorvexApiOverride empty(api.device_get_battery_time_to_empty_ex, &TimeOf);
  TLibKorvexApiOverride full(api.device_get_battery_time_to_full_ex, &TimeOf);
  TLibKorvexApiOverride charging(api.device_is_battery_charging_ex, &No);
  TLibKorvexApiOverride charger(api.device_is_battery_charger_connected_ex, &No);
  TLibKorvexApiOverride broken(api.device_is_battery_broken_ex, &No);
  gCharges = {{11, 80}, {22, 40}};

  TLibKorvexBatteryCombi single;
  // Handle 1 with serial 11: the serial is what ChargeOf looks up, giving 80.
  single.Add(std::make_unique<TLibKorvexBatteryEx>(1, 11));
  TItemScopeBattery one;
  one.SetBattery(&single);
  one.ShowInfo();
  EXPECT_EQ(one.InfoMenu(), nullptr);  // one battery: nothing more to tell
  EXPECT_EQ(one.ImageIndex(), 99);

  TLibKorvexBatteryCombi combined;
  combined.Add(std::make_unique<TLibKorvexBatteryEx>(1, 11));
  combined.Add(std::make_unique<TLibKorvexBatteryEx>(1, 22));
  TItemScopeBattery item;
  item.SetBattery(&combined);
  // Two members give image 97, where the combination with a single member above gave 99, the same
  // as an ordinary battery.
  EXPECT_EQ(item.ImageIndex(), 97);
  // The menu is examined after ShowInfo, since for the single battery the same call leaves none.
  item.ShowInfo();
  ASSERT_NE(item.InfoMenu(), nullptr);
  const QList<QAction*> entries = item.InfoMenu()->actions();
  ASSERT_EQ(entries.size(), 2);
  // TimeOf answers 90 minutes, hence "1h30m", and No for charging selects the "empty in" text.
  // Charge goes in front and serial behind, so both entries share this middle part.
  const QString state = Text(KXID_BATTERY_EMPTY_IN, "1h30m") + ", " + UIString(KXID_SERIAL_NUMBER) + ": ";
  EXPECT_EQ(entries[0]->text(), "80 % " + state + "11");
  EXPECT_EQ(entries[1]->text(), "40 % " + state + "22");
  // Another battery: the entries of the old members go with them.
  item.SetBattery(nullptr);
  EXPECT_EQ(item.InfoMenu(), nullptr);
}

}  // namespace

namespace {

// The rows and columns of an icon that the bar coloured, over a transparent image.
struct TBarExtent {
  // Bounds are inclusive, and -1 means that no pixel was coloured.
  int left = -1, right = -1, top = -1, bottom = -1;
  QColor colour;
};

// Finds the bar as the bounding box of all pixels that are not fully transparent. This works only
// over a transparent image, where the bar is the sole thing drawn.
TBarExtent BarOf(const QImage& icon) {
  TBarExtent bar;
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x) {
      const QColor pixel = icon.pixelColor(x, y);
      if (pixel.alpha() == 0) continue;
      if (bar.left < 0 || x < bar.left) bar.left = x;
      if (x > bar.right) bar.right = x;
      // Rows are scanned downwards, so the first coloured pixel fixes the top and each later one
      // can only move the bottom.
      if (bar.top < 0) bar.top = y;
      bar.bottom = y;
      // The last coloured pixel wins, which is enough for a bar of one colour.
      bar.colour = pixel;
    }
  return bar;
}

TEST_F(BatteryItemTest, TheChargeBarStandsUnderTheImageInTheColourOfItsState) {
  // Rows are counted inclusively: at size 16 a full bar runs from 3 to 14, which is 12 rows, and
  // at size 24 from 4 to 22, which is 19. Half charge at 24 covers 13 to 22, 10 rows. The multiple
  // bar keeps its 12 columns but moves from 2..13 to 0..11.
  struct TCase {
    const char* what;
    int size, charge;
    bool charger, multiple;
    TBarExtent expected;  // inclusive pixel bounds
  } cases[] = {
      {"16: a full bar spans 12 rows", 16, 100, true, false, {2, 13, 3, 14, QColor(0x32, 0xCD, 0x32)}},
      {"24: a full bar spans 19 rows", 24, 100, false, false, {3, 20, 4, 22, QColor(0x32, 0xCD, 0x32)}},
      {"low without the charger is red", 24, 3, false, false, {3, 20, 22, 22, QColor(0xFF, 0, 0)}},
      {"charging at half is sky blue", 24, 50, true, false, {3, 20, 13, 22, QColor(0x00, 0xBF, 0xFF)}},
      {"empty is a one-pixel line", 16, 0, false, false, {2, 13, 14, 14, QColor(0xFF, 0, 0)}},
      {"a multiple battery starts at the left", 16, 100, false, true, {0, 11, 3, 14, QColor(0x32, 0xCD, 0x32)}},
  };
  for (const TCase& c : cases) {
    QImage transparent(c.size, c.size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without the fill BarOf would measure garbage.
    transparent.fill(Qt::transparent);
    const TBarExtent bar = BarOf(BatteryIconImage(transparent, c.charge, c.charger, c.multiple));
    EXPECT_EQ(std::tuple(bar.left, bar.right, bar.top, bar.bottom),
              std::tuple(c.expected.left, c.expected.right, c.expected.top, c.expected.bottom))
        << c.what;
    // Comparing rgb() leaves out alpha, which the expected colours do not specify.
    EXPECT_EQ(bar.colour.rgb(), c.expected.colour.rgb()) << c.what;
  }
  QImage transparent(16, 16, QImage::Format_ARGB32_Premultiplied);
  transparent.fill(Qt::transparent);
  EXPECT_EQ(BarOf(BatteryIconImage(transparent, -1, false, false)).left, -1) << "an unknown charge draws no bar";
}

TEST_F(BatteryItemTest, TheConnectedChargerPicksTheChargingImage) {
  TFakeBattery battery;
  battery.charger = true;
  // Connected but not charging: the image must follow the charger, not the charging flag.
  battery.charging = false;
  TItemScopeBattery item;
  item.SetBattery(&battery);
  EXPECT_EQ(item.ImageIndex(), 100);
}

}  // namespace
