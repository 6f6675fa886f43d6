/*
 * Checks list items made around a device that is already open: what they read from it, and how
 * they leave the list. Each test puts an item into the fixture's list and compares its fields with
 * the device itself. Closing takes the item out of the list only once events are processed, while
 * clearing the list drops it at once. An item without a device reports itself closed, with no
 * kinds.
 */
#include "binding/device_list_item_unknown_origin.h"

#include "binding/device_locations.h"
#include "binding/tests/libkorvex_hw_fixture.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "instruments/demo_hw.h"

#include <QCoreApplication>

namespace {

// Listener for the list's closing event. The event is given its address, so it is removed again
// before it goes out of scope.
struct TClosingCounter {
  void Closing(TCustomDeviceList*, TCustomDeviceListItem*) { ++count; }
  int count = 0;
};

class UnknownOriginItemTest : public LibKorvexHWTest {
 protected:
  // The demo location, made once per run, keeps the name it finds then.
  void SetUp() override {
    // UIStrings is shared by the whole run, so it is made only when absent and the texts already
    // in it stay.
    if (!UIStrings) UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(KXID_INSTRUMENT_100266, "Demo");
  }
  // The list takes the item over; the pointer returned is borrowed and dangles as soon as the list
  // drops the item.
  TDeviceListItemUnknownOrigin* Add(const ComPtr<IInterface>& device, const ComPtr<IDeviceLocation>& location) {
    auto* item = new TDeviceListItemUnknownOrigin(device, location);
    list.Items().Add(item);
    return item;
  }
  TDeviceList list;
};

TEST_F(UnknownOriginItemTest, DescribesADemoInstrumentAndGoesWhenItCloses) {
  const ComPtr<TDemoHW> demo(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2")));
  const ComPtr<IDeviceLocation> location = DeviceLocationDemo();
  TDeviceListItemUnknownOrigin* item = Add(ComPtr<IInterface>(static_cast<IInstrument*>(demo.get())), location);
  EXPECT_TRUE(item->IsOpen());
  EXPECT_FALSE(item->CanOpen());
  EXPECT_TRUE(item->IsDemo);
  EXPECT_EQ(item->Kinds, DeviceKindBit(dkScope));
  EXPECT_EQ(item->Location, location);
  EXPECT_EQ(item->Number, demo->GetNumber());
  EXPECT_EQ(item->Name, demo->GetName());
  EXPECT_EQ(item->NameShort, demo->GetNameShort());
  EXPECT_EQ(list.GetOpenDevices(DeviceKindBit(dkScope)).size(), 1u);

  TClosingCounter closing;
  list.OnDeviceClosing.Add(&closing, &TClosingCounter::Closing);
  item->Close();
  list.OnDeviceClosing.Remove(&closing, &TClosingCounter::Closing);
  EXPECT_EQ(closing.count, 1);
  // The item can still be asked after Close because its removal waits for the event loop. Past
  // processEvents the pointer must not be used.
  EXPECT_FALSE(item->CanOpen()) << "closing never makes it openable";
  item->Open();
  EXPECT_FALSE(item->IsOpen()) << "it opens nothing";
  QCoreApplication::processEvents();
  EXPECT_EQ(list.Items().Count(), 0);
}

TEST_F(UnknownOriginItemTest, DescribesALibraryInstrumentWithoutLocationAndCanBeDroppedWhileOpen) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(false);
  TDeviceListItemUnknownOrigin* item = Add(ComPtr<IInterface>(static_cast<IInstrument*>(scope.get())), nullptr);
  EXPECT_FALSE(item->IsDemo);
  EXPECT_FALSE(item->Location);
  EXPECT_EQ(item->Number, scope->GetNumber());
  EXPECT_EQ(item->Kinds, DeviceKindBit(dkScope));
  // Dropping the item while its device is open frees it once, not again later.
  list.Items().Clear();
  // Gives a removal still queued for the dropped item the chance to run, so that a second free
  // would show up in this test.
  QCoreApplication::processEvents();
}

TEST_F(UnknownOriginItemTest, WithoutADeviceItDescribesNothing) {
  TDeviceListItemUnknownOrigin* item = Add(nullptr, nullptr);
  EXPECT_FALSE(item->IsOpen());
  EXPECT_FALSE(item->CanOpen());
  EXPECT_EQ(item->Kinds, 0);
  EXPECT_FALSE(item->IsDemo);
}

}  // namespace
