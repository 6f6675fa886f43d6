#include "binding/device_list_searcher.h"

#include "binding/tests/libkorvex_hw_fixture.h"
#include "core/resources/instruments_settings.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class DeviceListSearcherTest : public LibKorvexHWTest {
 protected:
  // The local location, made by the first item, keeps the name it finds then.
  void SetUp() override {
    if (!UIStrings) UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(KXID_LOCAL, "Local");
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
  ASSERT_TRUE(
      PumpUntil([&] { return !Find(Path("/LibKorvex/Scp", serial)) && !Find(Path("/LibKorvex/Gen", serial)); }));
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

// A library list of items that offer nothing, each with the status that tells why.
struct TFailingListItem {
  const char* Name;
  int32_t Status;
};
constexpr korvex_hw_handle kFakeItemBase = 0xFFFF0000u;
constexpr TFailingListItem kFailingItems[] = {{"Firmware", -21}, {"Eeprom", -23},   {"Driver", -10003},
                                              {"Init", -24},     {"Combined", -30}, {"Firmware2", -21}};
int32_t gFakeStatus = 0;

bool IsFakeItem(korvex_hw_handle h) { return h >= kFakeItemBase && h - kFakeItemBase < std::size(kFailingItems); }

class FailingListTest : public DeviceListSearcherTest {
 protected:
  void SetUp() override {
    DeviceListSearcherTest::SetUp();
    UIStrings->AddItem(KXID_THE_FIRMWARE_OF_IS_NOT, "Invalid firmware in %s");
    UIStrings->AddItem(KXID_THE_EEPROM_OF_HOLDS_INVALID, "Invalid EEPROM in %s");
    UIStrings->AddItem(KXID_THE_INSTRUMENT_S_MEMORY_HOLDS, "Reconnect it.");
    UIStrings->AddItem(KXID_PLEASE_CONTACT_THE_SUPPORT, "Or ask for help.");
    UIStrings->AddItem(KXID_THE_INSTRUMENT_COULD_NOT_BE, "%s failed to start (%s)");
    UIStrings->AddItem(KXID_THE_COMBINED_DEVICE_IS_NOT, "Invalid combined instrument");
    SetMessagePresenter([this](TMessageKind, const QString& text) { messages.push_back(text); });
  }
  void TearDown() override {
    SetMessagePresenter({});
    DeviceListSearcherTest::TearDown();
  }
  std::vector<QString> messages;
  using Api = TLibKorvexApi;
  TLibKorvexApiOverride<decltype(Api::devicelist_get_count)> count_{LibKorvex().devicelist_get_count,
                                                                    [] { return uint32_t(std::size(kFailingItems)); }};
  TLibKorvexApiOverride<decltype(Api::devicelist_get_item_by_index)> item_{
      LibKorvex().devicelist_get_item_by_index, [](uint32_t index) { return kFakeItemBase + index; }};
  TLibKorvexApiOverride<decltype(Api::devicelistitem_get_types)> types_{
      LibKorvex().devicelistitem_get_types, [](korvex_hw_handle h) {
        gFakeStatus = kFailingItems[h - kFakeItemBase].Status;
        return uint32_t(0);
      }};
  TLibKorvexApiOverride<decltype(Api::get_last_status)> status_{LibKorvex().get_last_status,
                                                                [] { return korvex_hw_status(gFakeStatus); }};
  TLibKorvexApiOverride<decltype(Api::devicelistitem_get_name)> name_{
      LibKorvex().devicelistitem_get_name, [](korvex_hw_handle h, char* buffer, uint32_t length) {
        const char* name = kFailingItems[h - kFakeItemBase].Name;
        if (buffer) std::strncpy(buffer, name, length);
        return uint32_t(std::strlen(name));
      }};
  TLibKorvexApiOverride<decltype(Api::object_close)> close_{LibKorvex().object_close, [](korvex_hw_handle h) {
                                                              if (!IsFakeItem(h)) korvex_hw_object_close(h);
                                                            }};
};

TEST_F(FailingListTest, ItemsThatOfferNothingAreSkippedAndExplainedOncePerRun) {
  TDeviceListItemSearcherLibKorvex* searcher = InstallLibKorvexSearcher(list);
  ASSERT_TRUE(searcher);
  const int32_t count = list.Items().Count();
  searcher->Update(true);
  EXPECT_EQ(list.Items().Count(), count);
  // A failed start of the driver and of the instrument share one message: the first one seen.
  const std::vector<QString> expected = {
      "Invalid firmware in Firmware", "Invalid EEPROM in Eeprom\r\nReconnect it.\r\nOr ask for help.",
      "Driver failed to start (10003)\r\nReconnect it.\r\nOr ask for help.", "Invalid combined instrument"};
  EXPECT_EQ(messages, expected);
  messages.clear();
  searcher->Update(true);
  EXPECT_TRUE(messages.empty()) << "shown once per run";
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

// The search the start-up makes at once: the library's instruments are in the list on return,
// and the network discovery is as the switch has it afterwards.
TEST_F(DeviceListSearcherTest, TheLocalSearchFindsTheLibrarysInstrumentsAndKeepsTheNetworkSwitch) {
  TDeviceListItemSearcherLibKorvex* searcher = InstallLibKorvexSearcher(list);
  ASSERT_TRUE(searcher);
  const uint32_t serial = CreateDemo(kDemoQV3);
  for (const bool network : {true, false}) {
    SCOPED_TRACE(network ? "network search on" : "network search off");
    InstrumentsSettings()->SetSearchInstrumentsInLocalNetwork(network);
    list.UpdateLocal();
    EXPECT_TRUE(Find(Path("/LibKorvex/Scp", serial)));
    EXPECT_EQ(korvex_hw_network_get_auto_detect_enabled(), network);
  }
  InstrumentsSettings()->SetSearchInstrumentsInLocalNetwork(true);
  // The library's notices of a removal this soon after the discovery was switched may be late
  // or lost: the list goes with the test, the demo only has to leave the library.
  korvex_hw_devicelist_remove_device(serial, true);
}

// An instrument's notice that it was added can come after the one that it left, when the
// library's thread is slow: the instrument gone, it makes no item.
TEST_F(DeviceListSearcherTest, AnAddedNoticeOfAnInstrumentThatHasLeftAddsNothing) {
  TDeviceListItemSearcherLibKorvex* searcher = InstallLibKorvexSearcher(list);
  ASSERT_TRUE(searcher);
  const uint32_t serial = CreateDemo(kDemoQV3);
  ASSERT_TRUE(PumpUntil([&] { return Find(Path("/LibKorvex/Scp", serial)) != nullptr; }));
  korvex_hw_devicelist_remove_device(serial, true);
  ASSERT_TRUE(PumpUntil([&] { return !Find(Path("/LibKorvex/Scp", serial)); }));
  PostMessage(searcher->WindowHandle(), TDeviceListItemSearcherLibKorvex::kMsgAdded, 3, serial);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Find(Path("/LibKorvex/Scp", serial)));
  EXPECT_FALSE(Find(Path("/LibKorvex/Gen", serial)));
}

// The searcher follows the network-search switch while it lives, and no longer once freed.
TEST_F(DeviceListSearcherTest, FollowsTheNetworkSwitchWhileItLives) {
  {
    TDeviceListItemSearcherLibKorvex searcher(&list);
    ASSERT_NE(InstrumentsSettings(), nullptr);
    EXPECT_TRUE(InstrumentsSettings()->OnSearchInstrumentsInLocalNetworkChanged);
  }
  EXPECT_FALSE(InstrumentsSettings()->OnSearchInstrumentsInLocalNetworkChanged);
}

// Freed after the switches at the end of the program, the searcher finds none and leaves them
// alone. The end runs in a process of its own, where nothing asked for the switches before.
TEST_F(DeviceListSearcherTest, IsFreedSafelyAfterTheSwitchesAtTheEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Made before the switches are, so freed after them; the test harness's own end, which
        // follows, is left out.
        struct TSearcherAtExit {
          TDeviceList list;
          std::unique_ptr<TDeviceListItemSearcherLibKorvex> searcher;
          ~TSearcherAtExit() {
            searcher.reset();
            std::_Exit(0);
          }
        };
        static TSearcherAtExit late;
        late.searcher = std::make_unique<TDeviceListItemSearcherLibKorvex>(&late.list);
        std::fprintf(stderr, "searcher made\n");
        std::exit(0);
      },
      testing::ExitedWithCode(0), "searcher made");
}

}  // namespace
