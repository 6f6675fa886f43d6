#include "binding/device_list_searcher.h"

#include "binding/tests/libkorvex_hw_fixture.h"
#include "core/resources/kx_strings.h"

namespace {

class DeviceListSearcherTest : public LibKorvexHWTest {
 protected:
  // The local location, made by the first item, keeps the name it finds then.
  void SetUp() override {
    if (!UIStrings) UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(1048628, "Local");
  }
  TDeviceListItemLibKorvex* Find(const QString& path) {
    for (int32_t i = 0; i < list.Items().Count(); ++i)
      if (auto* item = dynamic_cast<TDeviceListItemLibKorvex*>(list.Items().Item(i)); item && item->Path() == path)
        return item;
    return nullptr;
  }
  static QString Path(const char* prefix, uint32_t serial) { return prefix + QString::number(serial); }

  TDeviceList list;
};

TEST_F(DeviceListSearcherTest, ExistsForThisLibraryVersionAndFollowsHotPlugging) {
  ASSERT_TRUE(IsLibKorvexVersionSupported());
  TDeviceListItemSearcherLibKorvex* searcher = InstallLibKorvexSearcher(list);
  ASSERT_TRUE(searcher);
  const uint32_t serial = CreateDemo(kDemoQV3);
  ASSERT_TRUE(PumpUntil([&] { return Find(Path("/LibKorvex/Scp", serial)) && Find(Path("/LibKorvex/Gen", serial)); }));
  TDeviceListItemLibKorvex* scope = Find(Path("/LibKorvex/Scp", serial));
  EXPECT_EQ(scope->Number, serial);
  EXPECT_EQ(scope->ID, kDemoQV3);
  EXPECT_TRUE(scope->IsDemo);
  EXPECT_EQ(scope->Kinds, DeviceKindBit(dkScope));
  EXPECT_TRUE(scope->CanOpen());
  EXPECT_EQ(Find(Path("/LibKorvex/Gen", serial))->Kinds, DeviceKindBit(dkGenerator));

  // A second report of the same instrument adds nothing.
  const int32_t count = list.Items().Count();
  PostMessage(searcher->WindowHandle(), TDeviceListItemSearcherLibKorvex::kMsgAdded, 3, serial);
  QCoreApplication::processEvents();
  EXPECT_EQ(list.Items().Count(), count);

  korvex_hw_devicelist_remove_device(serial, true);
  ASSERT_TRUE(PumpUntil([&] { return !Find(Path("/LibKorvex/Scp", serial)) && !Find(Path("/LibKorvex/Gen", serial)); }));
}

TEST_F(DeviceListSearcherTest, AnOpenItemStaysUntilItsInstrumentCloses) {
  TDeviceListItemSearcherLibKorvex* searcher = InstallLibKorvexSearcher(list);
  ASSERT_TRUE(searcher);
  const uint32_t serial = CreateDemo(kDemoQV3);
  ASSERT_TRUE(PumpUntil([&] { return Find(Path("/LibKorvex/Scp", serial)) != nullptr; }));
  TDeviceListItemLibKorvex* item = Find(Path("/LibKorvex/Scp", serial));
  item->Open();
  ASSERT_TRUE(item->IsOpen());
  EXPECT_TRUE(item->IsConnected());
  EXPECT_FALSE(item->OpenedBy().isEmpty());
  const ComPtr<ILibKorvexDevice> device = QueryAs<ILibKorvexDevice>(item->Device().get());
  ASSERT_TRUE(device);
  EXPECT_NE(device->Handle(), 0u);

  PostMessage(searcher->WindowHandle(), TDeviceListItemSearcherLibKorvex::kMsgRemoved, 1, serial);
  QCoreApplication::processEvents();
  ASSERT_EQ(Find(Path("/LibKorvex/Scp", serial)), item) << "kept while open";
  EXPECT_TRUE(item->FreeOnDeviceHiding);
  item->Close();
  ASSERT_TRUE(PumpUntil([&] { return !Find(Path("/LibKorvex/Scp", serial)); }));
}

TEST_F(DeviceListSearcherTest, AnItemWhoseInstrumentLeftTheLibraryCannotOpen) {
  const uint32_t serial = CreateDemo(kDemoQV3);
  std::unique_ptr<TDeviceListItemLibKorvex> item(CreateLibKorvexDeviceListItem(serial, dkScope, QString()));
  item->UpdateCanOpen();
  EXPECT_TRUE(item->CanOpen());
  EXPECT_EQ(item->Path(), Path("/LibKorvex/Scp", serial));
  korvex_hw_devicelist_remove_device(serial, true);
  item->UpdateCanOpen();
  EXPECT_FALSE(item->CanOpen());
  item->Open();
  EXPECT_FALSE(item->IsOpen());
}

}  // namespace
