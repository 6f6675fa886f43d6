/*
 * Drives the instrument tree model through a fake device list and fake servers and checks the
 * nodes it builds. The model follows the list, so adding or removing an item changes the tree at
 * once, while status changes of a server reach it through the subscriptions of that server's node.
 * The tests then read node data, check states, visibility and column texts, or collect the model's
 * signals. Aliases are stored outside the model, so their test runs in an application environment
 * of its own. The last test needs no model and checks how a server's description is read.
 */
#include "instrumentmanager/dialogs/instrument_tree_model.h"

#include "binding/device_locations.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "core/routines/string_routines.h"
#include "instrumentmanager/devices/device_aliaser.h"
#include "instrumentmanager/devices/tests/device_list_fakes.h"
#include "instrumentmanager/dialogs/tests/fake_server_location.h"
#include "objectmodel/values/text_format.h"
#include "signals/devices/device_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

class InstrumentTreeModelTest : public ::testing::Test {
 protected:
  void SetUp() override { model.Follow(&list); }

  // The list takes ownership of the new item. The returned pointer is for comparing and changing
  // it, and is dead after Remove.
  TFakeDeviceListItem* Add(uint32_t number, ComPtr<IDeviceLocation> location, uint32_t productID = 1) {
    return list.Add(new TFakeDeviceListItem(QStringLiteral("Scope"), number, productID, std::move(location)));
  }
  void Remove(TFakeDeviceListItem* item) { list.Items().Remove(item); }  // the list frees it
  std::vector<TNodeKind> TopKinds() const {
    std::vector<TNodeKind> kinds;
    for (const auto& node : model.TopNodes()) kinds.push_back(node->Data.Kind);
    return kinds;
  }

  // Declared before the model, so that the model is destroyed while the list it follows still
  // exists.
  TFakeDeviceList list;
  TInstrumentTreeModel model;
};

TEST_F(InstrumentTreeModelTest, TheLocalLocationComesFirstAndTheNetworkRootBeforeTheDemoNode) {
  // Added in the reverse of the expected order, so the order of the top nodes cannot come from the
  // order of arrival.
  Add(1, DeviceLocationDemo());
  Add(2, FakeNetworkLocation(QStringLiteral("far")));
  Add(3, DeviceLocationLocal());
  ASSERT_EQ(model.TopNodes().size(), 3u);
  EXPECT_TRUE(SameObject(model.TopNodes()[0]->Data.Location.get(), DeviceLocationLocal().get()));
  EXPECT_EQ(model.TopNodes()[1].get(), model.NetworkRootNode());
  EXPECT_EQ(model.TopNodes()[2].get(), model.DemoNode());
  EXPECT_EQ(TopKinds(), (std::vector<TNodeKind>{nkLocation, nkNetworkRoot, nkLocation}));
  // Arrivals are appended, never sorted.
  Add(9, DeviceLocationLocal());
  Add(4, DeviceLocationLocal());
  const TInstrumentNode& local = *model.TopNodes()[0];
  // The children are numbers 3, 9 and 4, in the order they were added.
  ASSERT_EQ(local.Children.size(), 3u);
  EXPECT_EQ(local.Children[1]->Data.DeviceItem->Number, 9u);
  EXPECT_EQ(local.Children[2]->Data.DeviceItem->Number, 4u);
}

TEST_F(InstrumentTreeModelTest, TheDemoNodeGoesWithItsLastInstrument) {
  TFakeDeviceListItem* first = Add(1, DeviceLocationDemo());
  TFakeDeviceListItem* second = Add(2, DeviceLocationDemo());
  Remove(first);
  ASSERT_NE(model.DemoNode(), nullptr);
  Remove(second);
  EXPECT_EQ(model.DemoNode(), nullptr);
  EXPECT_TRUE(model.TopNodes().empty());
}

// A server marked as single shows its one instrument on its own node. When a second arrives both
// become children, and when one child is left it moves back up. The check mark has to travel with
// its instrument both ways.
TEST_F(InstrumentTreeModelTest, ASecondInstrumentOfASingleServerMovesIntoAChildAndFoldsBack) {
  const TFakeServerRef server = FakeServer(QStringLiteral("10.0.0.5:5450"), true);
  TFakeDeviceListItem* first = Add(11, server.Location);
  // With false this only looks the node up, which Add has already created; with true it creates a
  // missing one.
  TInstrumentNode* serverNode = model.GetLocationNode(server.Location.get(), false);
  ASSERT_NE(serverNode, nullptr);
  EXPECT_EQ(serverNode->Data.DeviceItem, first);
  model.SetCheckState(serverNode, Qt::Checked);

  TFakeDeviceListItem* second = Add(12, server.Location);
  EXPECT_EQ(serverNode->Data.DeviceItem, nullptr);
  ASSERT_EQ(serverNode->Children.size(), 2u);
  EXPECT_EQ(serverNode->Children[0]->Data.DeviceItem, first);
  EXPECT_EQ(serverNode->Children[0]->CheckState, Qt::Checked);
  EXPECT_EQ(serverNode->Children[1]->Data.DeviceItem, second);
  // The newcomer does not inherit the tick that was set on the server node.
  EXPECT_EQ(serverNode->Children[1]->CheckState, Qt::Unchecked);

  Remove(second);
  EXPECT_TRUE(serverNode->Children.empty());
  EXPECT_EQ(serverNode->Data.DeviceItem, first);
  EXPECT_EQ(serverNode->CheckState, Qt::Checked);
  // The last one leaves the server node in place, without an instrument.
  Remove(first);
  EXPECT_EQ(model.GetLocationNode(server.Location.get(), false), serverNode);
  EXPECT_EQ(serverNode->Data.DeviceItem, nullptr);
  // The check box stays although there is no instrument left to tick.
  EXPECT_TRUE(serverNode->HasCheckBox);
}

TEST_F(InstrumentTreeModelTest, AnInstrumentThatArrivedBeforeItsServerSaidItIsSingleMovesOntoTheServer) {
  // The instrument list arrives before the connected status that brings the server's own details.
  const TFakeServerRef server = FakeServer(QStringLiteral("10.0.0.6:5450"), false);
  server->SetStatus(ssConnecting);
  TFakeDeviceListItem* item = Add(13, server.Location);
  TInstrumentNode* serverNode = model.GetLocationNode(server.Location.get(), false);
  // Not yet known to be single, the server gets its instrument as a child, even though it is the
  // only one.
  ASSERT_EQ(serverNode->Children.size(), 1u);
  model.SetCheckState(serverNode->Children[0].get(), Qt::Checked);
  // The flag is set before the status, as the model finds the server single when the connected
  // status reaches it.
  server->SetSingle(true);
  server->SetStatus(ssConnected);
  EXPECT_TRUE(serverNode->Children.empty());
  EXPECT_EQ(serverNode->Data.DeviceItem, item);
  EXPECT_EQ(serverNode->CheckState, Qt::Checked);
  EXPECT_TRUE(serverNode->Visible);
}

TEST_F(InstrumentTreeModelTest, OnlyAMixedStateFollowsTheInstrument) {
  struct TCase {
    const char* Name;
    bool Open;
    bool CanOpenBefore;
    Qt::CheckState UserChoice;  // PartiallyChecked: left as shown
    Qt::CheckState Expected;
  };
  // An instrument that is open and can still be opened counts as partly open and shows a mixed
  // state. Once it can no longer be opened it is fully open, and the mixed state becomes a tick. A
  // state the user has set is left alone.
  const TCase cases[] = {
      {"partly open combined becomes fully open", true, true, Qt::PartiallyChecked, Qt::Checked},
      {"user's tick stays", true, true, Qt::Checked, Qt::Checked},
      {"user's clearing stays", true, true, Qt::Unchecked, Qt::Unchecked},
  };
  uint32_t number = 100;
  for (const TCase& c : cases) {
    TFakeDeviceListItem* item = Add(++number, DeviceLocationLocal());
    if (c.Open) item->Open();
    item->SetAvailable(c.CanOpenBefore);
    TInstrumentNode* node = model.FindDeviceNode(item);
    // The node was made when the item arrived, before it was opened, so the item is assigned again
    // to have its present state read.
    model.SetNodeDevice(node, item);
    EXPECT_EQ(node->CheckState, Qt::PartiallyChecked) << c.Name;
    if (c.UserChoice != Qt::PartiallyChecked) model.SetCheckState(node, c.UserChoice);
    item->SetAvailable(false);
    // The fake item is changed first and the model told afterwards, since the model reads the new
    // state from the item.
    model.DeviceListItemCanOpenChanged(&list, item);
    EXPECT_EQ(node->CheckState, c.Expected) << c.Name;
  }
}

TEST_F(InstrumentTreeModelTest, AnInstrumentNeitherOpenNorOpenableIsDisabled) {
  TFakeDeviceListItem* item = Add(1, DeviceLocationLocal());
  TInstrumentNode* node = model.FindDeviceNode(item);
  EXPECT_FALSE(node->Disabled);
  EXPECT_TRUE(model.flags(model.IndexOf(node)) & Qt::ItemIsEnabled);
  // The item was never opened, so without availability it is neither open nor openable, and the
  // status column says unavailable.
  item->SetAvailable(false);
  model.DeviceListItemCanOpenChanged(&list, item);
  EXPECT_TRUE(node->Disabled);
  EXPECT_FALSE(model.flags(model.IndexOf(node)) & Qt::ItemIsEnabled);
  EXPECT_EQ(model.NodeText(node, 1), UIString(KXID_INSTRUMENT_UNAVAILABLE));
}

TEST_F(InstrumentTreeModelTest, TheDefaultPortIsLeftOutOfAddressAndName) {
  struct TCase {
    uint16_t Port;
    QString Url;
    QString Address;
    QString Name;
  };
  // Port 5450 is the default and disappears from both the address and the name; 5451 differs by
  // one and stays in both.
  const TCase cases[] = {
      {5450, QStringLiteral("scope.lab:5450"), QStringLiteral("10.1.2.3"), QStringLiteral("scope.lab")},
      {5451, QStringLiteral("scope.lab:5451"), QStringLiteral("10.1.2.3:5451"), QStringLiteral("scope.lab:5451")},
  };
  for (const TCase& c : cases) {
    const TFakeServerRef server = FakeServer(c.Url);
    // The address is one number with the first part in the top byte, so these shifts give
    // 10.1.2.3.
    server->Address = (10u << 24) | (1u << 16) | (2u << 8) | 3u;
    server->Port = c.Port;
    TInstrumentNode* node = model.GetLocationNode(server.Location.get(), true);
    EXPECT_EQ(model.NodeText(node, 3), c.Address);
    EXPECT_EQ(model.NodeText(node, 0), c.Name);
    EXPECT_EQ(model.NodeText(node, 1), UIString(KXID_SERVER_DISCONNECTED));
    // Each case has a server of its own, so its node is taken out before that server goes at the
    // end of the pass.
    model.DeleteNode(node);
  }
}

// A spell is the time from one connected status to the next disconnect. The host is asked once in
// it and the answer reused, so that repainting the status text does not send a new question.
TEST_F(InstrumentTreeModelTest, AStandaloneServerStaysVisibleAndIsAskedOncePerSpell) {
  int32_t asked = 0;
  model.SetStandaloneModeQuery([&asked](const QString& host) {
    ++asked;
    EXPECT_EQ(host, QStringLiteral("192.168.1.7"));
    return true;
  });
  const TFakeServerRef server = FakeServer(QStringLiteral("192.168.1.7"), true);
  server->Standalone = true;
  server->Address = (192u << 24) | (168u << 16) | (1u << 8) | 7u;
  TInstrumentNode* node = model.GetLocationNode(server.Location.get(), true);
  // Creating the node of a disconnected server asks nothing.
  EXPECT_EQ(asked, 0);
  server->SetStatus(ssConnected);
  EXPECT_TRUE(node->Visible);
  EXPECT_EQ(model.NodeText(node, 1), FormatText(UIString(KXID_MEASURING_MODE), {UIString(KXID_STANDALONE)}));
  EXPECT_EQ(model.NodeImage(node, 1), -1);
  // Reads the text a second time within the same spell; the count below must stay at 1.
  model.NodeText(node, 1);
  EXPECT_EQ(asked, 1);
  server->SetStatus(ssDisconnected);
  EXPECT_EQ(model.NodeText(node, 1), UIString(KXID_SERVER_DISCONNECTED));
  // Connecting again starts a new spell, so the earlier answer is dropped and the count goes to 2.
  server->SetStatus(ssConnected);
  EXPECT_EQ(asked, 2);
}

TEST_F(InstrumentTreeModelTest, AConnectedSingleServerWithoutItsInstrumentIsHidden) {
  // A question that fails with an exception counts as no standalone mode. The exception must not
  // leave the model, or the status change below would fail.
  model.SetStandaloneModeQuery([](const QString&) -> bool { throw std::runtime_error("no answer"); });
  const TFakeServerRef server = FakeServer(QStringLiteral("192.168.1.8"), true);
  server->Standalone = true;
  TInstrumentNode* node = model.GetLocationNode(server.Location.get(), true);
  std::vector<bool> shown;
  QObject::connect(&model, &TInstrumentTreeModel::VisibilityChanged,
                   [&shown](const QModelIndex&, bool visible) { shown.push_back(visible); });
  server->SetStatus(ssConnected);
  EXPECT_FALSE(node->Visible);
  // One signal, with false: the views are told of the hiding once.
  EXPECT_EQ(shown, std::vector<bool>{false});
  TFakeDeviceListItem* item = Add(5, server.Location);
  // The arriving instrument brings the hidden node back and is placed on it directly, as the
  // server is single.
  EXPECT_TRUE(node->Visible);
  EXPECT_EQ(node->Data.DeviceItem, item);
}

// A connect that failed for a reason the library does not tell apart still gives one.
TEST_F(InstrumentTreeModelTest, AServerErrorOfUnknownCauseSaysTheServerWasNotReached) {
  // Loads the texts first, since the checks below compare what they say.
  InitializeKXStrings();
  const TFakeServerRef server = FakeServer(QStringLiteral("10.9.9.8:5450"));
  model.GetLocationNode(server.Location.get(), true);
  QStringList errors;
  QObject::connect(&model, &TInstrumentTreeModel::ServerError, [&errors](const QString& text) { errors << text; });
  server->SetStatus(ssDisconnected, seUnknown);
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.at(0), FormatText(UIString(KXID_SERVER_CONNECT_FAILED),
                                     {QStringLiteral("10.9.9.8:5450"), UIString(KXID_SERVER_NOT_REACHED)}));
  EXPECT_FALSE(errors.at(0).contains(UIString(KXID_UNDEFINED))) << errors.at(0).toStdString();
}

TEST_F(InstrumentTreeModelTest, ADisconnectingServerReportsItsErrorExceptTheOneBeingConnected) {
  const TFakeServerRef server = FakeServer(QStringLiteral("10.9.9.9:5450"));
  model.GetLocationNode(server.Location.get(), true);
  QStringList errors;
  QObject::connect(&model, &TInstrumentTreeModel::ServerError, [&errors](const QString& text) { errors << text; });
  server->SetStatus(ssDisconnected, seConnectionRefused);
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.at(0), FormatText(UIString(KXID_SERVER_CONNECT_FAILED),
                                     {QStringLiteral("10.9.9.9:5450"), UIString(KXID_CONNECTION_REFUSED)}));
  // Ends without an error, so nothing is reported and the count is still 1.
  server->SetStatus(ssDisconnected, seNone);
  // From here on the model takes this server as the one being connected and keeps quiet about its
  // errors, so the timeout below adds nothing.
  model.SetServerConnecting(QueryAs<ILibKorvexDeviceLocationServer>(server.Location));
  server->SetStatus(ssDisconnected, seTimedOut);
  EXPECT_EQ(errors.count(), 1);
}

TEST_F(InstrumentTreeModelTest, ARemovedServerTakesItsNodeAndTheEmptyNetworkRoot) {
  const TFakeServerRef server = FakeServer(QStringLiteral("10.0.0.1"));
  model.GetLocationNode(server.Location.get(), true);
  ASSERT_NE(model.NetworkRootNode(), nullptr);
  server->FireRemoved();
  // The server was the last node under the network root, so the root goes as well and the tree is
  // empty.
  EXPECT_EQ(model.NetworkRootNode(), nullptr);
  EXPECT_TRUE(model.TopNodes().empty());
  // The node's subscriptions went with it.
  EXPECT_EQ(server->OnStatusChanged().Count(), 0);
}

TEST_F(InstrumentTreeModelTest, AnInstrumentOfTheServerBeingConnectedArrivesTicked) {
  const TFakeServerRef server = FakeServer(QStringLiteral("10.0.0.2"), true);
  model.GetLocationNode(server.Location.get(), true);
  // Must come before Add, because the model ticks an instrument on arrival if its server is the
  // one being connected. The server is single, so the tick is found on the server's own node.
  model.SetServerConnecting(QueryAs<ILibKorvexDeviceLocationServer>(server.Location));
  Add(7, server.Location);
  EXPECT_EQ(model.GetLocationNode(server.Location.get(), false)->CheckState, Qt::Checked);
  EXPECT_TRUE(model.AnyChecked());
}

// The titles say what the columns hold: the last one a server's description, which an
// information line also labels with the same text.
TEST_F(InstrumentTreeModelTest, TheColumnTitlesNameWhatTheColumnsHold) {
  InitializeKXStrings();
  QStringList titles;
  for (int column = 0; column < TInstrumentTreeModel::kColumnCount; ++column)
    titles << model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  ASSERT_EQ(titles.size(), 5);
  EXPECT_EQ(titles.front(), QString());
  EXPECT_EQ(titles.back(), QStringLiteral("Description"));
  // Catches a title that took the text for a missing value in place of the name of the column.
  for (const QString& title : titles) EXPECT_FALSE(title.startsWith(QStringLiteral("No "))) << title.toStdString();
}

// Aliases are stored in the INI file: the aliased cases run in a folder of their own.
class InstrumentTreeAliasTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    // Follows the list after the environment is ready, because the names the model shows depend on
    // the stored aliases.
    model.Follow(&list);
  }
  // Whether the model told its views that the node's name may have changed since the last call.
  bool NameRepainted(const QModelIndex& name) {
    // A reported range counts if it has the same parent, spans the row of the name and includes
    // column 0. Rows 0 to 3 cover row 2, for example, but not if the range starts at column 1.
    const bool repainted = std::any_of(changes.begin(), changes.end(), [&](const auto& range) {
      return range.first.parent() == name.parent() && range.first.row() <= name.row() &&
             name.row() <= range.second.row() && range.first.column() <= 0 && 0 <= range.second.column();
    });
    // Emptied on each call, so a repaint caused by one alias cannot pass for that of the next.
    changes.clear();
    return repainted;
  }

  TFakeDeviceList list;
  TInstrumentTreeModel model;
  std::vector<std::pair<QModelIndex, QModelIndex>> changes;
};

TEST_F(InstrumentTreeAliasTest, AGivenOrRemovedAliasIsShownAtOnce) {
  TFakeDeviceListItem* item = list.Add(new TFakeDeviceListItem(QStringLiteral("Scope"), 7, 1, DeviceLocationLocal()));
  const QModelIndex name = model.IndexOf(model.FindDeviceNode(item), 0);
  // Taken before an alias is set and used for all cases, so the second alias replaces the first
  // and the empty one removes it.
  const QString key = DeviceListItemDisplayName(*item);
  QObject::connect(&model, &QAbstractItemModel::dataChanged,
                   [this](const QModelIndex& from, const QModelIndex& to) { changes.emplace_back(from, to); });
  struct TCase {
    const char* Alias;
    const char* Shown;
  };
  // The empty alias brings back the instrument's own name with its number, "Scope (7)".
  const TCase cases[] = {{"Bench", "Bench"}, {"Field", "Field"}, {"", "Scope (7)"}};
  for (const TCase& c : cases) {
    DeviceAliaser().SetAlias(key, QString::fromUtf8(c.Alias));
    EXPECT_TRUE(NameRepainted(name)) << c.Alias;
    EXPECT_EQ(model.data(name, Qt::DisplayRole).toString(), QString::fromUtf8(c.Shown)) << c.Alias;
  }
}

TEST(ServerDescriptionTest, TheAliasKeyNeedsAJsonObjectWithNameAndSerial) {
  struct TCase {
    QString Description;
    QString Key;
  };
  // The key is the short name with the serial number in brackets, RZ6(12345). It stays empty when
  // the serial number is missing, when the JSON is an array, and when the text is no JSON at all.
  const TCase cases[] = {
      {QStringLiteral(R"({"name_short":"RZ6","serial_number":12345})"), QStringLiteral("RZ6(12345)")},
      {QStringLiteral(R"({"name_short":"RZ6"})"), QString()},
      {QStringLiteral(R"(["RZ6",12345])"), QString()},
      {QStringLiteral("not json"), QString()},
      {QString(), QString()},
  };
  for (const TCase& c : cases) {
    const TFakeServerRef server = FakeServer(QStringLiteral("h"));
    server->Standalone = true;
    server->DescriptionText = c.Description;
    EXPECT_EQ(ServerAliasKey(*server.Server), c.Key) << c.Description.toStdString();
    // The description text works the other way round: a JSON object or an empty description gives
    // no text, while the array and the plain words, which give no key, are shown as a description.
    EXPECT_EQ(ServerDescriptionText(*server.Server).isEmpty(),
              c.Description.startsWith(u'{') || c.Description.isEmpty());
  }
}

}  // namespace
