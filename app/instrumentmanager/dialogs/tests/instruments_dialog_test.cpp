/*
 * Runs the instruments dialog against a device list that the tests fill themselves, and in some
 * tests against the hardware library's demo instruments and server list. A test brings in its
 * items, builds the dialog, ticks nodes or picks a demo model, calls ApplySelection in place of an
 * OK click, and then checks which items are open, which nodes the tree holds and which messages
 * the presenter collected. What the library reports takes effect only while the event loop runs,
 * so such tests pump events until a condition holds. The device list outlives the single dialog,
 * so whatever a test adds to it has to be taken out again before the environment is torn down.
 */
#include "instrumentmanager/dialogs/instruments_dialog.h"

#include "binding/device_list_searcher.h"
#include "binding/tests/libkorvex_fixture.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "instrumentmanager/devices/tests/device_list_fakes.h"
#include "instrumentmanager/devices/virtual_device_list.h"
#include "instrumentmanager/dialogs/demo_instruments.h"
#include "core/resources/app_config.h"
#include "core/resources/instruments_settings.h"
#include "objectmodel/values/text_format.h"
#include "instrumentmanager/dialogs/instrument_tree_model.h"
#include "instrumentmanager/dialogs/tests/fake_server_location.h"
#include "instrumentmanager/dialogs/tests/library_servers_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Instruments reach the program's device list through a searcher of the test's own.
class TTestSearcher : public TCustomDeviceListItemSearcher {
 public:
  using TCustomDeviceListItemSearcher::TCustomDeviceListItemSearcher;
};

// Adds a searcher of its own to the program's device list for each test. The demo instruments come
// from the second base, whose list of serials RemoveDemo keeps in step.
class InstrumentsDialogTest : public AppEnvironmentTest, protected TLibKorvexDemos {
 protected:
  // The environment comes first, then the string table, because the expected texts are built with
  // UIString. The result of VirtualDeviceList() is dropped: the call is made so that the virtual
  // list has been asked for before the first item arrives.
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitializeKXStrings();
    VirtualDeviceList();
    searcher = new TTestSearcher(&GetDeviceList());
    GetDeviceList().Searchers().Add(searcher);
  }
  // Items are removed through the device list, and the loop reads the searcher's count anew each
  // time. It ends because a removal there also shortens the searcher's own list, so index 0 is a
  // different item in each round.
  void TearDown() override {
    while (searcher->Items().Count() > 0) GetDeviceList().Items().Remove(searcher->Items().Item(0));
    // Only after its items have gone, and before the environment that the list belongs to is torn
    // down.
    GetDeviceList().Searchers().Remove(searcher);
    AppEnvironmentTest::TearDown();
  }
  // The searcher gets the new item and the test keeps the plain pointer to open, close and inspect
  // it; TearDown takes it out of the list. The number is what NodeOfNumber looks for, so items of
  // one test need different numbers.
  TFakeDeviceListItem* Arrive(uint32_t number, ComPtr<IDeviceLocation> location = DeviceLocationLocal()) {
    auto* item = new TFakeDeviceListItem(QStringLiteral("Scope"), number, 13, std::move(location));
    searcher->AddItem(item);
    return item;
  }
  // The node of the virtual entry that holds the instrument.
  static TInstrumentNode* NodeOfNumber(TInstrumentsDialog& dialog, uint32_t number) {
    // Nodes without a device item are skipped and the first match is returned. Null means that the
    // tree does not show the instrument, which the waiting tests use as their condition.
    for (TInstrumentNode* node : dialog.Tree().AllNodes())
      if (node->Data.DeviceItem && node->Data.DeviceItem->Number == number) return node;
    return nullptr;
  }
  // Takes a demo instrument out while the library's searcher still follows the list.
  void RemoveDemo(TInstrumentsDialog& dialog, uint32_t serial) {
    // The library only starts the removal here; the node leaves the tree later, while events are
    // pumped.
    korvex_hw_devicelist_remove_device(serial, true);
    // Keeps the inherited list to demos that still exist.
    demos_.erase(std::remove(demos_.begin(), demos_.end(), serial), demos_.end());
    // Callers take the library's searcher out right afterwards, so the removal must have reached
    // the tree by then.
    EXPECT_TRUE(PumpEventsUntil([&] { return !NodeOfNumber(dialog, serial); }));
  }
  // Keeps the order of AllNodes. The OK test relies on it when it treats index 2 as the third
  // arrival.
  static std::vector<TInstrumentNode*> DeviceNodes(TInstrumentsDialog& dialog) {
    std::vector<TInstrumentNode*> nodes;
    for (TInstrumentNode* node : dialog.Tree().AllNodes())
      if (node->Data.DeviceItem) nodes.push_back(node);
    return nodes;
  }

  // Takes the dialog's messages for the length of a test and keeps their texts in Messages, so no
  // message box waits for a user.
  TScopedDialogPresenter presenter;
  TTestSearcher* searcher = nullptr;
};

// The page depends on the start-up flag and on the tree. Flag set and tree empty gives the demo
// page, flag clear and tree empty gives the available page, and flag set with one instrument gives
// the available page again.
TEST_F(InstrumentsDialogTest, TheStartPageIsTheDemoPageOnlyWhenNothingIsInTheTree) {
  {
    TInstrumentsDialog dialog(nullptr, true);
    EXPECT_EQ(dialog.pcInstruments->currentWidget(), dialog.tabDemo);
    EXPECT_TRUE(dialog.llDemoTopText->text().contains(QStringLiteral("#AddNetworkLocation")));
    // A start-up dialog's OK on the demo page needs a chosen model, which the first one is.
    EXPECT_TRUE(dialog.btnOK->isEnabled());
  }
  {
    TInstrumentsDialog dialog(nullptr, false);
    EXPECT_EQ(dialog.pcInstruments->currentWidget(), dialog.tabAvailable);
    EXPECT_EQ(dialog.llDemoTopText->text(), UIString(KXID_TRY_DEMO_INSTRUMENT) + u':');
  }
  // Has to arrive before the dialog is built, since the test is about the page chosen at
  // construction.
  Arrive(5);
  TInstrumentsDialog dialog(nullptr, true);
  EXPECT_EQ(dialog.pcInstruments->currentWidget(), dialog.tabAvailable);
  EXPECT_FALSE(dialog.btnOK->isEnabled());  // nothing ticked yet
}

TEST_F(InstrumentsDialogTest, AStartUpDialogClosesItselfOnceAnArrivingInstrumentIsOpen) {
  TInstrumentsDialog dialog(nullptr, true);
  // On the instrument's arrival, not at the list's next update: without that update only the
  // arrival can close it, however slow the machine.
  dialog.tmrUpdate->stop();
  bool finished = false;
  QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
  // open() returns at once, unlike exec(), so the test can go on and let the instrument arrive
  // while the dialog is showing.
  dialog.open();
  TFakeDeviceListItem* item = Arrive(6);
  // Opened before events are pumped, so work the dialog has put off until then finds the
  // instrument open.
  item->Open();
  ASSERT_TRUE(PumpEventsUntil([&] { return finished; }, 60000));
  // Rejected shows that the dialog went away without an OK, so no selection was applied.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  item->Close();
}

TEST_F(InstrumentsDialogTest, AStartUpDialogStaysWhenTheArrivalIsNotOpened) {
  TInstrumentsDialog dialog(nullptr, true);
  dialog.open();
  Arrive(7);
  // The condition never holds, so this just runs the event loop for 300 ms. The false it returns
  // is expected and ignored.
  PumpEventsUntil([] { return false; }, 300);
  EXPECT_TRUE(dialog.isVisible());
  // The tree was empty at construction, so the dialog began on the demo page; the arrival moved it
  // to this one.
  EXPECT_EQ(dialog.pcInstruments->currentWidget(), dialog.tabAvailable);
}

// Covers both directions in one OK: two open instruments lose their tick and must close, while a
// closed one gains a tick and must open.
TEST_F(InstrumentsDialogTest, OKClosesEveryUntickedOpenInstrumentAndOpensTheTickedOnes) {
  TFakeDeviceListItem* first = Arrive(21);
  TFakeDeviceListItem* second = Arrive(22);
  TFakeDeviceListItem* third = Arrive(23);
  for (TFakeDeviceListItem* item : {first, second}) {
    item->Open();
    item->SetAvailable(false);  // an open instrument cannot be opened again
  }
  TInstrumentsDialog dialog(nullptr, false);
  const std::vector<TInstrumentNode*> nodes = DeviceNodes(dialog);
  ASSERT_EQ(nodes.size(), 3u);
  // An instrument that is already open starts ticked, so leaving the ticks alone would keep it
  // open.
  EXPECT_EQ(nodes[0]->CheckState, Qt::Checked);
  // Everything is unticked first and only the third is ticked again, which makes the wanted state
  // independent of the initial ticks.
  for (TInstrumentNode* node : nodes) dialog.Tree().SetCheckState(node, Qt::Unchecked);
  dialog.Tree().SetCheckState(nodes[2], Qt::Checked);
  EXPECT_TRUE(dialog.ApplySelection());
  EXPECT_FALSE(first->IsOpen());
  EXPECT_FALSE(second->IsOpen());
  EXPECT_TRUE(third->IsOpen());
  third->Close();
}

TEST_F(InstrumentsDialogTest, OKWithAnUnreachableServerShowsOneErrorAndChangesNothing) {
  TFakeDeviceListItem* open = Arrive(31);
  open->Open();
  // The server count is compared at the end, to wait until the library has really dropped the
  // server added here.
  const uint32_t before = korvex_hw_network_servers_get_count();
  const QByteArray url = QByteArrayLiteral("127.0.0.1:1");
  korvex_hw_handle handle = 0;
  ASSERT_TRUE(korvex_hw_network_servers_add(url.constData(), uint32_t(url.size()), &handle));
  ASSERT_NE(handle, 0u);
  // Gives back only this test's handle. The server itself stays in the library's list, which is
  // why the tree built next has a node for it.
  korvex_hw_object_close(handle);
  TInstrumentsDialog dialog(nullptr, false);
  TInstrumentNode* serverNode = nullptr;
  for (TInstrumentNode* node : dialog.Tree().AllNodes())
    if (node->Data.Kind == nkLocationLibKorvexServer) serverNode = node;
  ASSERT_NE(serverNode, nullptr);
  dialog.Tree().SetCheckState(serverNode, Qt::Checked);
  // With a working server this tick change would close the instrument. That it is still open
  // afterwards proves that the failed connection stopped the whole selection, not just the
  // server's part.
  dialog.Tree().SetCheckState(DeviceNodes(dialog).front(), Qt::Unchecked);
  // Shown only so that isVisible() can later tell a dialog that stayed from one that closed.
  dialog.show();
  EXPECT_FALSE(dialog.ApplySelection());
  EXPECT_EQ(presenter->Messages.size(), 1) << presenter->Messages.join(u'|').toStdString();
  EXPECT_TRUE(open->IsOpen());
  EXPECT_TRUE(dialog.isVisible());
  // Holds a reference to the server object while it is removed and the events are pumped.
  const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(*serverNode);
  server->Remove(true);
  PumpEventsUntil([&] { return korvex_hw_network_servers_get_count() == before; }, 60000);
  open->Close();
}

TEST_F(InstrumentsDialogTest, ThePopupWithNothingSelectedOffersRefreshAndAddingALocation) {
  TInstrumentsDialog dialog(nullptr, false);
  // The popup's contents depend on the selection, so any row selected at construction is cleared
  // first.
  dialog.TreeView()->clearSelection();
  const QList<QAction*> actions = dialog.DeviceTreePopup()->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0], dialog.Action(QStringLiteral("FAcRefresh")));
  EXPECT_EQ(actions[1], dialog.Action(QStringLiteral("FAcAddNetworkLocation")));
  EXPECT_EQ(dialog.Action(QStringLiteral("FAcRefresh"))->shortcut(), QKeySequence(QStringLiteral("F5")));
}

TEST_F(InstrumentsDialogTest, TheDemoListFollowsTheDemoOrderAndOKCreatesTheChosenModel) {
  TInstrumentsDialog dialog(nullptr, true);
  // With fewer than two entries the loop below would compare nothing and pass.
  ASSERT_GT(dialog.lvDemo->count(), 1);
  // Neighbours may have equal ranks, because models that are not in the table share one rank.
  for (int i = 1; i < dialog.lvDemo->count(); ++i)
    EXPECT_LE(DemoSortRank(dialog.lvDemo->item(i - 1)->data(Qt::UserRole).toInt()),
              DemoSortRank(dialog.lvDemo->item(i)->data(Qt::UserRole).toInt()));
  dialog.lvDemo->setCurrentRow(0);
  const int32_t productID = dialog.lvDemo->item(0)->data(Qt::UserRole).toInt();
  EXPECT_TRUE(dialog.llDemoLeftText->text().startsWith(dialog.lvDemo->item(0)->text()));
  TDeviceListItemSearcherLibKorvex* library = InstallLibKorvexSearcher(GetDeviceList());
  ASSERT_TRUE(library);
  EXPECT_TRUE(dialog.ApplySelection());
  TCustomDeviceListItem* created = nullptr;
  // The new instrument arrives asynchronously. The wait looks for the model's ID in the virtual
  // list and keeps the item found, and on a timeout the message shows how far it got.
  EXPECT_TRUE(PumpEventsUntil([&] {
    for (int32_t i = 0; i < VirtualDeviceList().Items().Count(); ++i)
      if (VirtualDeviceList().Items().Item(i)->ID == uint32_t(productID)) created = VirtualDeviceList().Items().Item(i);
    return created != nullptr;
  })) << "product "
      << productID << ", entries " << VirtualDeviceList().Items().Count() << ", items "
      << GetDeviceList().Items().Count();
  if (created) {
    // Copied while the item still exists, since RemoveDemo makes it disappear.
    const uint32_t serial = created->Number;
    EXPECT_NE(dialog.Tree().FindDeviceNode(created), nullptr);
    // The library lists its demo instruments as local ones.
    const TInstrumentNode* node = dialog.Tree().FindDeviceNode(created);
    EXPECT_TRUE(node && SameObject(node->Parent->Data.Location.get(), DeviceLocationLocal().get()));
    RemoveDemo(dialog, serial);
  }
  // The fixture removes only its own searcher, so a test that installs the library's one must take
  // it out itself.
  GetDeviceList().Searchers().Remove(library);
}

TEST_F(InstrumentsDialogTest, OpeningAServersInstrumentWritesTheServersDescriptionWhereConfigured) {
  const QString folder = Path("info");
  QDir().mkpath(folder);
  // The setting has to be in the file before InitializeAppConfig reads it, and the folder is made
  // beforehand.
  WriteFile(ConfigIni(), "[AppConfig]\nFactory.InstrumentInfoWritePath=" + folder.toUtf8() + "\n");
  InitializeAppConfig();
  const TFakeServerRef server = FakeServer(QStringLiteral("10.0.0.9"), true);
  server->State = ssConnected;
  // The item's number and the description's serial_number are both 4242, matching
  // instrument_4242.json. The umlaut makes the later comparison cover UTF-8 output too.
  server->DescriptionText = QStringLiteral(R"({"name_short":"RZ6","serial_number":4242,"place":"Kühlraum"})");
  TFakeDeviceListItem* item = Arrive(4242, server.Location);
  // The counterexample: connected in the same way, but its description is not JSON, so its
  // instrument opens and no file appears.
  const TFakeServerRef plain = FakeServer(QStringLiteral("10.0.0.10"), true);
  plain->State = ssConnected;
  plain->DescriptionText = QStringLiteral("A plain description");
  TFakeDeviceListItem* other = Arrive(4343, plain.Location);
  TInstrumentsDialog dialog(nullptr, false);
  for (TFakeDeviceListItem* each : {item, other}) {
    TInstrumentNode* node = NodeOfNumber(dialog, each->Number);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->Data.Kind, nkLocationLibKorvexServer);  // the server node carries its one instrument
    dialog.Tree().SetCheckState(node, Qt::Checked);
  }
  EXPECT_TRUE(dialog.ApplySelection());
  EXPECT_TRUE(item->IsOpen());
  EXPECT_TRUE(other->IsOpen());
  EXPECT_EQ(ReadFile(folder + "/instrument_4242.json"), server->DescriptionText.toUtf8());
  EXPECT_FALSE(QFile::exists(folder + "/instrument_4343.json"));  // no JSON text
  item->Close();
  other->Close();
  Reset();
}

TEST_F(InstrumentsDialogTest, AServerAddedDuringAnAccessPointSetupGetsNoNode) {
  TInstrumentsDialog dialog(nullptr, false);
  // The comparison adds 0 or 1 for each node, so this counts the server nodes.
  const auto serverNodes = [&dialog] {
    int count = 0;
    for (TInstrumentNode* node : dialog.Tree().AllNodes()) count += node->Data.Kind == nkLocationLibKorvexServer;
    return count;
  };
  const int before = serverNodes();
  const auto add = [](const QByteArray& url) {
    korvex_hw_handle handle = 0;
    EXPECT_TRUE(korvex_hw_network_servers_add(url.constData(), uint32_t(url.size()), &handle));
    korvex_hw_object_close(handle);
  };
  // A server added during the setup gets no node, and the later one does. Starting from 0 nodes,
  // the count is expected to be 0 after the first and 1 after the second.
  dialog.SetWiFiMagicSetup(true);
  add(QByteArrayLiteral("127.0.0.1:2"));
  PumpEventsUntil([] { return false; }, 200);
  EXPECT_EQ(serverNodes(), before);
  dialog.SetWiFiMagicSetup(false);
  add(QByteArrayLiteral("127.0.0.1:3"));
  EXPECT_TRUE(PumpEventsUntil([&] { return serverNodes() == before + 1; }));
  // Both servers are removed by address, including the one without a node, because the library's
  // list outlasts this dialog.
  for (const char* url : {"127.0.0.1:2", "127.0.0.1:3"})
    korvex_hw_network_servers_remove(url, uint32_t(strlen(url)), true);
  PumpEventsUntil([] { return false; }, 100);
}

TEST_F(InstrumentsDialogTest, ACombineTheLibraryRefusesSaysWhyAndNamesTheInstrumentsWithoutATriggerModule) {
  TDeviceListItemSearcherLibKorvex* library = InstallLibKorvexSearcher(GetDeviceList());
  ASSERT_TRUE(library);
  const uint32_t first = CreateDemo(13), second = CreateDemo(15);
  TInstrumentsDialog dialog(nullptr, false);
  // Both nodes must be in the tree before they are selected, as the lookup gives null until then.
  ASSERT_TRUE(PumpEventsUntil([&] { return NodeOfNumber(dialog, first) && NodeOfNumber(dialog, second); }));
  QItemSelectionModel* selection = dialog.TreeView()->selectionModel();
  selection->clearSelection();
  for (const uint32_t serial : {first, second})
    selection->select(dialog.Tree().IndexOf(NodeOfNumber(dialog, serial)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // A disabled action ignores trigger(), which would leave every case below without a message.
  ASSERT_TRUE(dialog.Action(QStringLiteral("FAcCombine"))->isEnabled());
  struct TCase {
    int32_t Status;
    bool HaveModules;
    QStringList Messages;
  };
  const auto lacking = [&](uint32_t serial) {
    return FormatText(UIString(KXID_WIRELESS_TRIGGER_MODULE_MISSING),
                      {NodeOfNumber(dialog, serial)->Data.DeviceItem->NameShort, qint64(serial)});
  };
  // Status -32 gives one message for each instrument that reports no module; if all report one, a
  // single message with "Unknown" and 0 takes their place. Status -33 has its own text and -7 gets
  // the general one. The -7 case stays last because a check after the loop reads its message.
  const TCase cases[] = {
      {-32, true, {FormatText(UIString(KXID_WIRELESS_TRIGGER_MODULE_MISSING), {QStringLiteral("Unknown"), 0})}},
      {-32, false, {lacking(first), lacking(second)}},
      {-33, true, {UIString(KXID_WIRELESS_TRIGGER_CONFIG_INVALID)}},
      {-7, true, {FormatText(UIString(KXID_COMBINE_FAILED), {-7})}},
  };
  for (const TCase& c : cases) {
    // The replacement functions are lambdas without captures, as plain function pointers require.
    // Static variables are how they can still see the values of the current case.
    static bool haveModules;
    static int32_t refusal;
    haveModules = c.HaveModules;
    refusal = c.Status;
    // A zero handle makes the dialog see a refused combination, so it goes on to ask for the
    // status. The three replacements are in force for one round of the loop only.
    TLibKorvexApiOverride<decltype(TLibKorvexApi::devicelist_create_combined_device)> combine(
        LibKorvex().devicelist_create_combined_device, [](const korvex_hw_handle*, uint32_t) { return 0u; });
    TLibKorvexApiOverride<decltype(TLibKorvexApi::get_last_status)> status(
        LibKorvex().get_last_status, []() -> korvex_hw_status { return korvex_hw_status(refusal); });
    TLibKorvexApiOverride<decltype(TLibKorvexApi::device_has_wireless_trigger_module)> modules(
        LibKorvex().device_has_wireless_trigger_module, [](korvex_hw_handle) { return haveModules; });
    presenter->Messages.clear();
    dialog.Action(QStringLiteral("FAcCombine"))->trigger();
    ASSERT_EQ(presenter->Messages.size(), c.Messages.size()) << presenter->Messages.join(u'|').toStdString();
    EXPECT_EQ(presenter->Messages, c.Messages);
  }
  // Each refusal has a text of its own: the status is in the general one.
  EXPECT_TRUE(presenter->Messages.front().contains(QStringLiteral("-7"))) << presenter->Messages.front().toStdString();
  EXPECT_TRUE(UIString(KXID_WIRELESS_TRIGGER_CONFIG_INVALID).contains(QStringLiteral("wireless trigger")));
  RemoveDemo(dialog, first);
  RemoveDemo(dialog, second);
  GetDeviceList().Searchers().Remove(library);
}

// Two OKs must not remove twice, and closing without an OK must still remove once. With the
// setting off the library function is not called at all.
TEST_F(InstrumentsDialogTest, UnusedInstrumentsAreRemovedOnceWhenTheSettingAsks) {
  struct TCase {
    const char* Name;
    bool Setting;
    int OKs;
    int Removals;
  };
  const TCase cases[] = {
      {"two OKs on the demo page", true, 2, 1},
      {"closed without OK", true, 0, 1},
      {"the setting off", false, 2, 0},
  };
  for (const TCase& c : cases) {
    // Static so that the lambda without captures can count in it, and therefore set back to zero
    // for each case.
    static int removals;
    removals = 0;
    TLibKorvexApiOverride<decltype(TLibKorvexApi::devicelist_remove_unused_devices)> remove(
        LibKorvex().devicelist_remove_unused_devices, [] { ++removals; });
    InstrumentsSettings()->SetCloseUnusedDevices(c.Setting);
    {
      // The inner block destroys the dialog before the count is read. In the case without an OK,
      // the removal has to have happened by then.
      TInstrumentsDialog dialog(nullptr, true);
      ASSERT_EQ(dialog.pcInstruments->currentWidget(), dialog.tabDemo) << c.Name;
      dialog.lvDemo->clearSelection();  // no demo instrument is made
      for (int i = 0; i < c.OKs; ++i) EXPECT_TRUE(dialog.ApplySelection()) << c.Name;
    }
    EXPECT_EQ(removals, c.Removals) << c.Name;
  }
  // The setting is shared by the program, so it is switched off again for the tests that follow.
  InstrumentsSettings()->SetCloseUnusedDevices(false);
}

TEST(DemoInstruments, RanksAndDescriptionsFollowTheModelTable) {
  struct TCase {
    int32_t ProductID;
    int32_t Rank;
    bool Known;
  };
  // Models in the table have ranks up to 18 here, while the two that are not found both get 19 and
  // so sort behind them.
  const TCase cases[] = {{25, 0, true}, {24, 1, true}, {43, 18, true}, {2, 19, false}, {99, 19, false}};
  for (const TCase& c : cases) {
    EXPECT_EQ(DemoSortRank(c.ProductID), c.Rank) << c.ProductID;
    EXPECT_EQ(FindInstrumentModel(c.ProductID) != nullptr, c.Known) << c.ProductID;
    // A model that is not in the table adds nothing, so its description is just the name passed
    // in.
    const QString description = DemoDescription(QStringLiteral("Model"), c.ProductID);
    EXPECT_EQ(description == QStringLiteral("Model"), !c.Known) << c.ProductID;
  }
  // The text is checked by position: name, blank line, data lines, blank line, then the link to
  // the templates. A line added to the description shifts the indices below.
  const QStringList lines = DemoDescription(QStringLiteral("Tavrin QV3"), 13).split(u'\n');
  ASSERT_EQ(lines.size(), 11);
  EXPECT_EQ(lines[0], QStringLiteral("Tavrin QV3"));
  EXPECT_TRUE(lines[1].isEmpty());
  EXPECT_EQ(lines[2], UIString(KXID_CHANNELS) + QStringLiteral(": 2 ") + UIString(KXID_SINGLE_ENDED));
  EXPECT_TRUE(lines[6].startsWith(UIString(KXID_INPUT_RANGES) + QStringLiteral(": 9 (")));
  EXPECT_TRUE(
      lines[7].startsWith(QStringLiteral("<a href=\"") + UIString(KXID_WEB_ADDRESS) + QStringLiteral("/CMI\">")));
  EXPECT_TRUE(lines[9].isEmpty());
  EXPECT_EQ(lines[10], QStringLiteral("<a href=\"") + UIString(KXID_WEB_ADDRESS) + QStringLiteral("/QV3\">") +
                           UIString(KXID_MEASUREMENT_TEMPLATES) + QStringLiteral("</a>"));
}

// The argument tells whether the network search is on. The link for adding a location is there
// even when the search is on, and that text has three line breaks, so four lines.
TEST(DemoInstruments, TheStartTextOffersTheSearchOnlyWhileItIsOff) {
  EXPECT_TRUE(DemoStartTopText(false).contains(QStringLiteral("#EnableNetworkSearch")));
  EXPECT_FALSE(DemoStartTopText(true).contains(QStringLiteral("#EnableNetworkSearch")));
  EXPECT_TRUE(DemoStartTopText(true).contains(QStringLiteral("#AddNetworkLocation")));
  EXPECT_EQ(DemoStartTopText(true).count(u'\n'), 3);
}

}  // namespace
