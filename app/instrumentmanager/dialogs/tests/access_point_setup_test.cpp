// SPDX-License-Identifier: GPL-3.0-or-later
// The setup of network instruments through their own access points: the computer's WLAN is an
// in-memory stand-in, and the instrument's server on the access point is a scripted server on
// 127.0.0.1 in place of 192.168.255.1.
#include "instrumentmanager/dialogs/instruments_dialog.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/uibase/message_dialogs.h"
#include "instrumentmanager/dialogs/instrument_tree_model.h"
#include "instrumentmanager/dialogs/interface_profiles.h"
#include "instrumentmanager/dialogs/radio_form.h"
#include "instrumentmanager/dialogs/tests/answering_dialog_presenter.h"
#include "instrumentmanager/dialogs/tests/fake_wlan.h"
#include "instrumentmanager/dialogs/tests/library_servers_fixture.h"
#include "instrumentmanager/dialogs/tests/scripted_instrument_server.h"
#include "instrumentmanager/dialogs/wifi_access_point_connect.h"
#include "objectmodel/values/text_format.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The same number ends the access point's name and stands in the displayed name, so the three
// constants must change together.
constexpr uint32_t kSerial = 12345;
const QByteArray kAccessPoint = "Korvex-RZ6-12345";
const QString kInstrumentName = QStringLiteral("Zephlyn RZ6 (12345)");
// The profile name and the SSID differ on purpose of the checks: restoring goes by "Home profile",
// while the instrument is sent "Home".
const TFakeWlanProfile kHome{QStringLiteral("Home profile"), "Home", "home-secret-key"};
// The indices follow the order in which the setup hands its options to TRadioForm.
constexpr int32_t kJoinOption = 0;
constexpr int32_t kDirectOption = 1;

// Gives each test a fake WLAN, a server with one instrument and a presenter that answers dialogs.
// The order of events is checked through wlan->Calls, into which the dialog scripts also write
// their own marks.
class AccessPointSetupTest : public TLibraryServersTest {
 protected:
  void SetUp() override {
    TLibraryServersTest::SetUp();
    auto fake = std::make_unique<TFakeWlan>();
    // SetWlan takes ownership; the plain pointer stays usable until SetWlan is called again.
    wlan = fake.get();
    SetWlan(std::move(fake));
    SetInstrumentAccessPointServerURL(QString::fromStdString(instrument.Url()));
  }
  void TearDown() override {
    CloseInstruments();
    // Must come before the URL is reset below, because the server to remove is looked up by that
    // URL.
    RemoveAccessPointServer();
    SetWlan(nullptr);
    // Without a WLAN the list is only emptied.
    RestoreAllInterfaceProfiles();
    SetInstrumentAccessPointServerURL({});
    TLibraryServersTest::TearDown();
  }

  // A server removed while it is connected leaves its instrument listed: it is disconnected first.
  static void RemoveAccessPointServer() {
    const QByteArray url = InstrumentAccessPointServerURL().toUtf8();
    // The lookup hands out a handle that has to be closed here. With no such server it is 0, and
    // just the removal is tried.
    if (const korvex_hw_handle server = korvex_hw_network_servers_get_by_url(url.constData(), uint32_t(url.size()))) {
      korvex_hw_server_disconnect(server, true);
      korvex_hw_object_close(server);
    }
    korvex_hw_network_servers_remove(url.constData(), uint32_t(url.size()), true);
  }
  // Keeps the order of the tree, on which the tests that index or compare the result rely.
  static std::vector<TInstrumentNode*> AccessPointNodes(TInstrumentsDialog& dialog) {
    std::vector<TInstrumentNode*> nodes;
    for (TInstrumentNode* node : dialog.Tree().AllNodes())
      if (node->Data.Kind == nkWiFiNetwork) nodes.push_back(node);
    return nodes;
  }
  // Goes by serial number, not by kind, and passes over nodes without a device item. Returns null
  // when none matches.
  static TInstrumentNode* InstrumentNode(TInstrumentsDialog& dialog, uint32_t serial) {
    for (TInstrumentNode* node : dialog.Tree().AllNodes())
      if (node->Data.DeviceItem && node->Data.DeviceItem->Number == serial) return node;
    return nullptr;
  }
  // The instrument set up arrives through the device list and is checked to be opened.
  static TInstrumentNode* ArrivedChecked(TInstrumentsDialog& dialog) {
    TInstrumentNode* node = nullptr;
    // The device list changes through events, so they are pumped until the node is there and
    // checked. On a timeout the node may exist but be unchecked, hence the second look at its
    // state below.
    PumpEventsUntil([&] {
      node = InstrumentNode(dialog, kSerial);
      return node && node->CheckState == Qt::Checked;
    });
    return node && node->CheckState == Qt::Checked ? node : nullptr;
  }
  static void Select(TInstrumentsDialog& dialog, TInstrumentNode* node) {
    QItemSelectionModel* selection = dialog.TreeView()->selectionModel();
    // Clears first, so that the actions see this one node and not an earlier selection as well.
    selection->clearSelection();
    selection->select(dialog.Tree().IndexOf(node), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  static void Tick(TInstrumentsDialog& dialog, TInstrumentNode* node) {
    // Goes through the model's setData, the way a view's check box does, so the model reacts as to
    // a user's tick.
    dialog.Tree().setData(dialog.Tree().IndexOf(node), Qt::Checked, Qt::CheckStateRole);
  }
  // The only interface on the network W; the instrument's access point in reach.
  void OnHomeNetwork() {
    wlan->AddInterface(QStringLiteral("wlan0"));
    wlan->Profiles.push_back(kHome);
    wlan->ConnectTo(QStringLiteral("wlan0"), kHome);
    wlan->AddOpenNetwork(kAccessPoint);
  }
  // Answers the choice between joining the instrument to W and using it directly, marking the
  // moment in the WLAN's calls.
  void ChooseOnce(int32_t option) {
    // The option is captured by value, since the script runs later, when the dialog opens. For a
    // dialog of another type the assertion leaves the script early and the presenter's result
    // stays Rejected.
    presenter->Script = [this, option](QDialog& dialog) {
      auto* form = dynamic_cast<TRadioForm*>(&dialog);
      ASSERT_TRUE(form);
      choices << form->Option(0)->text() << form->Option(1)->text();
      wlan->Calls << QStringLiteral("Chosen");
      // The option's click enables OK; a click on OK before it would be ignored, as the button is
      // still disabled.
      form->Option(option)->click();
      form->btOK->click();
    };
  }

  // Members are built before SetUp and destroyed after TearDown, so the server answers while the
  // fixture connects to it and removes it.
  TScriptedInstrumentServer instrument{{{kSerial, {}}}};
  TAnsweringPresenterScope presenter;
  TFakeWlan* wlan = nullptr;
  // Gains two texts with each choice and is not cleared between choices.
  QStringList choices;
};

TEST_F(AccessPointSetupTest, AFreeInterfaceIsTakenWithoutAQuestionAndOnlyDisconnectedAgain) {
  wlan->AddInterface(QStringLiteral("wlan0"));
  wlan->AddOpenNetwork(kAccessPoint);
  // The one access point an empty tree finds is set up at once.
  TInstrumentsDialog dialog(nullptr, true);
  EXPECT_EQ(dialog.pcInstruments->currentWidget(), dialog.tabAvailable);
  EXPECT_EQ(wlan->Calls, QStringList({"Networks wlan0", "Open wlan0 Korvex-RZ6-12345"}));
  EXPECT_TRUE(presenter->Messages.isEmpty());
  // The interface had no connection to go back to. The empty profile name records that, and leads
  // to a plain disconnect later instead of a restored profile.
  ASSERT_EQ(InterfaceProfiles().size(), 1u);
  EXPECT_EQ(InterfaceProfiles()[0].InterfaceGuid, QStringLiteral("wlan0"));
  EXPECT_TRUE(InterfaceProfiles()[0].Profile.isEmpty());

  TInstrumentNode* node = ArrivedChecked(dialog);
  ASSERT_TRUE(node);
  // The access point's node now stands for a server, so it is no longer among the access points.
  EXPECT_EQ(node->Data.Kind, nkLocationLibKorvexServer);
  EXPECT_TRUE(AccessPointNodes(dialog).empty());
  // Reached through its access point, the instrument's server is not deleted, only disconnected.
  Select(dialog, node);
  dialog.UpdateActions();
  EXPECT_FALSE(dialog.Action(QStringLiteral("FAcDelete"))->isEnabled());
  ASSERT_TRUE(dialog.Action(QStringLiteral("FAcDisconnect"))->isEnabled());

  dialog.Action(QStringLiteral("FAcDisconnect"))->trigger();
  // Compares pointers: the very node that showed the server becomes the access point's node again.
  ASSERT_EQ(AccessPointNodes(dialog), std::vector<TInstrumentNode*>{node});
  EXPECT_EQ(node->Data.sSSID, kAccessPoint);
  EXPECT_EQ(dialog.Tree().NodeText(node, 0), kInstrumentName);
  EXPECT_EQ(node->CheckState, Qt::Unchecked);
  // With a remembered profile this entry would begin with "Profile", as in the next test.
  EXPECT_EQ(wlan->Calls.last(), QStringLiteral("Disconnect wlan0"));
  EXPECT_TRUE(InterfaceProfiles().empty());
}

TEST_F(AccessPointSetupTest, UsedDirectlyTheInstrumentGivesTheComputerItsNetworkBackOnDisconnect) {
  OnHomeNetwork();
  ChooseOnce(kDirectOption);
  TInstrumentsDialog dialog(nullptr, false);
  ASSERT_EQ(choices.size(), 2);
  // Joining concerns the instrument and the home network, so the first text must name both.
  EXPECT_TRUE(choices[0].contains(kInstrumentName) && choices[0].contains(QStringLiteral("Home")))
      << choices[0].toStdString();
  EXPECT_TRUE(choices[1].contains(kInstrumentName));
  // The key is not asked for when the instrument is not to join.
  EXPECT_EQ(wlan->Calls, QStringList({"Networks wlan0", "Chosen", "Open wlan0 Korvex-RZ6-12345"}));
  ASSERT_EQ(InterfaceProfiles().size(), 1u);
  // What is remembered is the name of the profile, not the SSID of the network.
  EXPECT_EQ(InterfaceProfiles()[0].Profile, kHome.Name);

  TInstrumentNode* node = ArrivedChecked(dialog);
  ASSERT_TRUE(node);
  Select(dialog, node);
  dialog.Action(QStringLiteral("FAcDisconnect"))->trigger();
  // The home profile is connected again, where an interface that was free is just disconnected.
  EXPECT_EQ(wlan->Calls.last(), QStringLiteral("Profile wlan0 Home profile"));
  EXPECT_EQ(wlan->Find(QStringLiteral("wlan0"))->Connection.SSID, kHome.SSID);
  EXPECT_TRUE(InterfaceProfiles().empty());
}

TEST_F(AccessPointSetupTest, UsedDirectlyTheInstrumentGivesTheComputerItsNetworkBackAtTheEnd) {
  OnHomeNetwork();
  ChooseOnce(kDirectOption);
  TInstrumentsDialog dialog(nullptr, false);
  ASSERT_TRUE(ArrivedChecked(dialog));
  // Leaves the restore as the only source of the calls compared below. The dialog is still open
  // then, so no disconnect action is involved.
  wlan->Calls.clear();
  RestoreAllInterfaceProfiles();
  EXPECT_EQ(wlan->Calls, QStringList({"Profile wlan0 Home profile"}));
  EXPECT_EQ(wlan->Find(QStringLiteral("wlan0"))->Connection.SSID, kHome.SSID);
  EXPECT_TRUE(InterfaceProfiles().empty());
}

TEST_F(AccessPointSetupTest, AJoiningInstrumentGetsTheNetworkAndItsKeyAndTheComputerReturnsAtOnce) {
  struct TCase {
    bool RefuseKey;
    QByteArray SavedKey;
    const char* Key;  // sent to the instrument
    bool Typed;       // from the password dialog
  };
  // A saved key that is no WPA key (8 to 64 characters) is asked for like a refused one.
  const TCase cases[] = {{false, kHome.Key, "home-secret-key", false},
                         {true, kHome.Key, "typed-key-1234", true},
                         {false, "short", "typed-key-5678", true}};
  for (const TCase& c : cases) {
    // SetUp runs once for the whole test, so each case empties the fake itself. The home profile
    // is then the first entry again, whose key is replaced below.
    wlan->InterfaceList.clear();
    wlan->Profiles.clear();
    wlan->Networks.clear();
    wlan->Calls.clear();
    OnHomeNetwork();
    wlan->Profiles[0].Key = c.SavedKey;
    wlan->RefuseKeys = c.RefuseKey;
    ChooseOnce(kJoinOption);
    // Copied because the next statement replaces the script. The wrapper passes the choice on to
    // the copy and answers any other dialog with this case's key.
    const std::function<void(QDialog&)> choose = presenter->Script;
    presenter->Script = [&](QDialog& dialog) {
      if (dynamic_cast<TRadioForm*>(&dialog)) return choose(dialog);
      wlan->Calls << QStringLiteral("Typed");
      AnswerEditForm(dialog, QString::fromLatin1(c.Key));
    };
    // The instrument keeps the joins of earlier cases, so the count is compared with its value
    // before this one.
    const size_t joinsBefore = instrument.WiFiJoins().size();
    {
      TInstrumentsDialog dialog(nullptr, false);
      // The key is read only once the join was chosen, and only for the join.
      QStringList expected = {"Networks wlan0", "Chosen", "Open wlan0 Korvex-RZ6-12345", "Key Home profile"};
      if (c.Typed) expected << QStringLiteral("Typed");
      expected << QStringLiteral("Profile wlan0 Home profile");
      EXPECT_EQ(wlan->Calls, expected) << c.Key;
      const std::vector<TScriptedWiFiJoin> joins = instrument.WiFiJoins();
      ASSERT_EQ(joins.size(), joinsBefore + 1) << c.Key;
      // The SSID, without the " profile" of the profile's name.
      EXPECT_EQ(joins.back().SSID, "Home");
      EXPECT_EQ(joins.back().Key, c.Key);
      // The instrument comes back as a server on the computer's network: its node goes.
      EXPECT_TRUE(AccessPointNodes(dialog).empty()) << c.Key;
      EXPECT_EQ(wlan->Find(QStringLiteral("wlan0"))->Connection.SSID, kHome.SSID);
      EXPECT_TRUE(InterfaceProfiles().empty());
      EXPECT_TRUE(presenter->Messages.isEmpty()) << presenter->Messages.join(u'\n').toStdString();
    }
    // Runs after the dialog's block has closed it, so that the next case starts without this
    // server.
    RemoveAccessPointServer();
  }
}

TEST_F(AccessPointSetupTest, OnAnotherInstrumentsAccessPointTheComputerAsksAndRemembersNothing) {
  const QByteArray other = "Korvex-QV6-777";
  wlan->AddInterface(QStringLiteral("wlan0"));
  wlan->AddOpenNetwork(other);
  wlan->AddOpenNetwork(kAccessPoint);
  // Connecting is recorded as a call too, hence the clearing that follows.
  ASSERT_TRUE(wlan->ConnectOpenNetwork(QStringLiteral("wlan0"), other));
  wlan->Calls.clear();
  TInstrumentsDialog dialog(nullptr, false);
  // The access point the computer is on has no node; the other one is set up.
  ASSERT_EQ(presenter->Messages.size(), 1);
  EXPECT_EQ(presenter->Messages[0],
            FormatText(UIString(KXID_WLAN_SETUP_LEAVE_PROFILE), {QString::fromLatin1(other), kInstrumentName}));
  EXPECT_EQ(wlan->Calls, QStringList({"Networks wlan0", "Open wlan0 Korvex-RZ6-12345"}));
  // The connection left behind was to an open network without a saved profile, so there is none to
  // give back.
  EXPECT_TRUE(InterfaceProfiles().empty());
  TInstrumentNode* node = ArrivedChecked(dialog);
  ASSERT_TRUE(node);
}

TEST_F(AccessPointSetupTest, AServerThatDoesNotConnectEndsTheSetupWithAMessageAndAnUncheckedNode) {
  // Replaces the address set in SetUp by one where the connection is expected to fail. TearDown
  // reads the same setting and so removes this server.
  SetInstrumentAccessPointServerURL(QStringLiteral("127.0.0.1:1"));
  wlan->AddInterface(QStringLiteral("wlan0"));
  wlan->AddOpenNetwork(kAccessPoint);
  TInstrumentsDialog dialog(nullptr, false);
  EXPECT_EQ(presenter->Messages, QStringList({FormatText(UIString(KXID_WLAN_SETUP_FAILED), {kInstrumentName})}));
  const std::vector<TInstrumentNode*> nodes = AccessPointNodes(dialog);
  // The node stays in the list, so the setup can be started from it again.
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0]->CheckState, Qt::Unchecked);
}

TEST_F(AccessPointSetupTest, SeveralAccessPointsAreListedUncheckedAndAScanChangesNoNode) {
  wlan->AddInterface(QStringLiteral("wlan0"));
  wlan->AddInterface(QStringLiteral("wlan1"));
  wlan->AddOpenNetwork(kAccessPoint);
  wlan->AddOpenNetwork("Korvex-XY9-4242");
  wlan->AddOpenNetwork("Korvex-RZ6-4294967296");  // beyond 32 bits: no instrument
  wlan->AddOpenNetwork("Home");
  // The last byte alone is not valid UTF-8, so the scan also meets a name that cannot be decoded
  // cleanly.
  wlan->AddOpenNetwork("Caf\xE9");
  // The length is given because a plain literal would be cut at the zero: 13 bytes of name, the
  // zero and 3 more make 17.
  wlan->AddOpenNetwork(QByteArray("Korvex-RZ5-77\0xyz", 17));  // the name ends at its first zero
  wlan->AddOpenNetwork("Korvex-QV5-55");
  // Applies to the network added just before, so the two lines belong together.
  wlan->Networks.back().SecurityEnabled = true;  // not an instrument's own access point
  // Serial number 0 is no setup running.
  wlan->AddOpenNetwork("Korvex-RZ6-0");
  TInstrumentsDialog dialog(nullptr, false);
  const std::vector<TInstrumentNode*> nodes = AccessPointNodes(dialog);
  std::vector<QByteArray> names;
  for (TInstrumentNode* node : nodes) names.push_back(node->Data.sSSID);
  // Four of the eight networks remain, in the order they were added.
  ASSERT_EQ(names, std::vector<QByteArray>({kAccessPoint, "Korvex-XY9-4242", "Korvex-RZ5-77", "Korvex-RZ6-0"}));
  EXPECT_EQ(dialog.Tree().NodeText(nodes[0], 0), kInstrumentName);
  // An unknown model is shown by its network's name with the unknown image.
  EXPECT_EQ(dialog.Tree().NodeText(nodes[1], 0), QStringLiteral("Korvex-XY9-4242"));
  EXPECT_EQ(dialog.Tree().NodeImage(nodes[1], 0), 340);
  for (TInstrumentNode* node : nodes) EXPECT_EQ(node->CheckState, Qt::Unchecked);
  // Both interfaces are asked for their networks, but with several access points found none is
  // opened.
  EXPECT_EQ(wlan->Calls, QStringList({"Networks wlan0", "Networks wlan1"}));

  wlan->Calls.clear();
  // Added after the listing, to show that a refresh starts a scan without bringing in new nodes by
  // itself.
  wlan->AddOpenNetwork("Korvex-RZ5-99");
  dialog.Action(QStringLiteral("FAcRefresh"))->trigger();
  EXPECT_EQ(wlan->Calls, QStringList({"Scan wlan0"}));
  // The same pointers in the same order: the nodes were neither rebuilt nor added to.
  EXPECT_EQ(AccessPointNodes(dialog), nodes);
}

TEST_F(AccessPointSetupTest, ATickOrConnectStartsTheSetupOfThatAccessPoint) {
  wlan->AddInterface(QStringLiteral("wlan0"));
  wlan->AddOpenNetwork(kAccessPoint);
  // A second access point keeps the dialog from setting up the first by itself, so the tick or the
  // action is what starts it.
  wlan->AddOpenNetwork("Korvex-XY9-4242");
  for (const bool tick : {true, false}) {
    {
      TInstrumentsDialog dialog(nullptr, false);
      ASSERT_EQ(AccessPointNodes(dialog).size(), 2u);
      TInstrumentNode* node = AccessPointNodes(dialog)[0];
      if (tick) {
        Tick(dialog, node);
      } else {
        Select(dialog, node);
        // Actions take their enabled state from the selection, and a disabled action ignores
        // trigger().
        dialog.UpdateActions();
        dialog.Action(QStringLiteral("FAcConnect"))->trigger();
      }
      EXPECT_EQ(wlan->Calls.last(), QStringLiteral("Open wlan0 Korvex-RZ6-12345")) << tick;
      ASSERT_TRUE(ArrivedChecked(dialog)) << tick;
      EXPECT_TRUE(dialog.btnOK->isEnabled());
    }
    RemoveAccessPointServer();
    // The instrument leaves the device list through events. The second round has to begin without
    // it, as the first did.
    ASSERT_TRUE(PumpEventsUntil([] { return !NetworkInstrumentListed(); }));
    // Frees the interface again, so that both rounds start from the same state.
    wlan->Disconnect(QStringLiteral("wlan0"));
  }
}

TEST_F(AccessPointSetupTest, ARefusedListingIsReportedOnceWhenTheAnswerIsRemembered) {
  wlan->AddInterface(QStringLiteral("wlan0"));
  wlan->RefuseListing = true;
  // Ticks the message's box, so the first refusal is also the last one reported.
  presenter->RememberAnswers = true;
  {
    TInstrumentsDialog dialog(nullptr, false);
    dialog.Action(QStringLiteral("FAcRefresh"))->trigger();
  }
  // A second dialog shows that the remembered answer outlives the first. Three refused calls lead
  // to one message.
  TInstrumentsDialog again(nullptr, false);
  EXPECT_EQ(presenter->Messages, QStringList({UIString(KXID_WLAN_ACCESS_DENIED)}));
  EXPECT_EQ(wlan->Calls, QStringList({"Networks wlan0", "Scan wlan0", "Networks wlan0"}));
  // The remembered answer is kept outside the fixture and would silence this message in later
  // tests.
  ForgetAnswer({KXID_WLAN_ACCESS_DENIED});
}

TEST_F(AccessPointSetupTest, WithoutAWlanNothingIsListedOrRestored) {
  // Gives up the fake installed by SetUp, so the wlan member must not be used from here on.
  SetWlan(nullptr);
  TInstrumentsDialog dialog(nullptr, false);
  EXPECT_TRUE(AccessPointNodes(dialog).empty());
  RememberInterfaceProfile(QStringLiteral("wlan0"), kHome.Name);
  // Restoring reports failure without a WLAN, and yet no entry is left over for a later attempt.
  EXPECT_FALSE(RestoreInterfaceProfile(Wlan(), QStringLiteral("wlan0")));
  EXPECT_TRUE(InterfaceProfiles().empty());
}

}  // namespace
