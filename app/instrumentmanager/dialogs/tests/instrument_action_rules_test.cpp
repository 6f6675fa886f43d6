/*
 * Checks which actions ActionStates allows for a selection of tree nodes, and how DeviceUsageText
 * words the place of an instrument. The nodes are built by hand and handed over as pointers, while
 * the model passed along stays empty, so the answers come from the nodes' own data. Three of the
 * four tests run a table of cases through one loop. The instruments and fake servers behind the
 * nodes must live until ActionStates has returned.
 */
#include "instrumentmanager/dialogs/instrument_action_rules.h"

#include "binding/device_list_searcher.h"
#include "binding/device_locations.h"
#include "instrumentmanager/devices/tests/device_list_fakes.h"
#include "instrumentmanager/devices/virtual_device_list.h"
#include "instrumentmanager/dialogs/instrument_tree_model.h"
#include "instrumentmanager/dialogs/tests/fake_server_location.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A virtual entry over a library instrument of the model at the location, as the tree holds it.
struct TRuleInstrument {
  TRuleInstrument(uint32_t productID, ComPtr<IDeviceLocation> location, uint32_t number) {
    member.reset(
        CreateLibKorvexDeviceListItem(number, dkScope, QStringLiteral("/LibKorvex/Scp") + QString::number(number)));
    member->ID = productID;
    member->Number = number;
    // The member copies the location before the entry takes it with std::move below; in the other
    // order the member could end up without one.
    member->Location = location;
    entry = std::make_unique<TVirtualDeviceListItem>(member.get());
    entry->ID = productID;
    entry->Kinds = DeviceKindBit(dkScope);
    entry->Location = std::move(location);
    node.Data.Kind = nkDevice;
    node.Data.DeviceItem = entry.get();
  }
  // Declared before the entry, which is built from a pointer to it, so that the entry is destroyed
  // first. The node holds a bare pointer to the entry and must not be used once this struct is
  // gone.
  std::unique_ptr<TCustomDeviceListItem> member;
  std::unique_ptr<TVirtualDeviceListItem> entry;
  TInstrumentNode node;
};

TEST(InstrumentActionRules, CombiningNeedsInstrumentsOfOneSet) {
  const ComPtr<IDeviceLocation> network = FakeNetworkLocation(QStringLiteral("far"));
  struct TCase {
    const char* Name;
    uint32_t FirstID;
    bool FirstLocal;
    uint32_t SecondID;
    bool SecondLocal;
    bool Combine;
  };
  // IDs 13 and 15 combine locally but not on the network, while 24 combines with 25 there and with
  // 34 locally. The pair 13 and 24 does not combine even locally.
  const TCase cases[] = {
      {"two local set-A instruments", 13, true, 15, true, true},
      {"set A and set B", 13, true, 24, true, false},
      {"two network set-B instruments", 24, false, 25, false, true},
      {"two local set-B instruments", 24, true, 34, true, true},
      {"set-A instruments on the network", 13, false, 15, false, false},
  };
  TInstrumentTreeModel model;
  uint32_t number = 1000;
  for (const TCase& c : cases) {
    TRuleInstrument first(c.FirstID, c.FirstLocal ? DeviceLocationLocal() : network, ++number);
    TRuleInstrument second(c.SecondID, c.SecondLocal ? DeviceLocationLocal() : network, ++number);
    EXPECT_EQ(ActionStates(model, {&first.node, &second.node}).Combine, c.Combine) << c.Name;
    EXPECT_FALSE(ActionStates(model, {&first.node}).Combine) << c.Name << ": one alone";
  }
}

TEST(InstrumentActionRules, TheNetworkActionsFollowTheServerStates) {
  struct TCase {
    const char* Name;
    std::vector<TLibKorvexDeviceLocationServerStatus> Servers;
    bool WithAccessPoint;
    TActionStates Expected;
  };
  const auto states = [](bool edit, bool del, bool connect, bool disconnect) {
    TActionStates s;
    s.Edit = edit;
    s.Delete = del;
    s.Connect = connect;
    s.Disconnect = disconnect;
    return s;
  };
  // Connect needs every server disconnected and Disconnect every one connected, so mixed states
  // allow neither. Edit takes a single disconnected server; Delete also takes several, connected
  // ones included, but no server still connecting and no access point beside them.
  const TCase cases[] = {
      {"an access point and a disconnected server", {ssDisconnected}, true, states(false, false, true, false)},
      {"one disconnected server", {ssDisconnected}, false, states(true, true, true, false)},
      {"two connected servers", {ssConnected, ssConnected}, false, states(false, true, false, true)},
      {"a connecting server", {ssConnecting}, false, states(false, false, false, false)},
      {"mixed states", {ssConnected, ssDisconnected}, false, states(false, true, false, false)},
  };
  TInstrumentTreeModel model;
  for (const TCase& c : cases) {
    std::vector<TFakeServerRef> servers;
    // Sized once, because selected keeps pointers into this vector and growth would move the
    // nodes. An access point with one server needs 2 nodes: the access point at index 0, the
    // server at 1.
    std::vector<TInstrumentNode> nodes(c.Servers.size() + (c.WithAccessPoint ? 1 : 0));
    std::vector<TInstrumentNode*> selected;
    size_t i = 0;
    if (c.WithAccessPoint) {
      nodes[i].Data.Kind = nkWiFiNetwork;
      selected.push_back(&nodes[i++]);
    }
    for (const TLibKorvexDeviceLocationServerStatus status : c.Servers) {
      servers.push_back(FakeServer(QStringLiteral("10.0.0.") + QString::number(i)));
      servers.back()->State = status;
      nodes[i].Data.Kind = nkLocationLibKorvexServer;
      nodes[i].Data.Location = servers.back().Location;
      selected.push_back(&nodes[i++]);
    }
    const TActionStates s = ActionStates(model, selected);
    EXPECT_EQ(s.Edit, c.Expected.Edit) << c.Name;
    EXPECT_EQ(s.Delete, c.Expected.Delete) << c.Name;
    EXPECT_EQ(s.Connect, c.Expected.Connect) << c.Name;
    EXPECT_EQ(s.Disconnect, c.Expected.Disconnect) << c.Name;
    EXPECT_FALSE(s.SetupWiFi) << c.Name;
    EXPECT_FALSE(s.Combine) << c.Name;
  }
}

TEST(InstrumentActionRules, InformationNeedsExactlyOneInstrumentServerOrAccessPoint) {
  TInstrumentTreeModel model;
  TInstrumentNode location, device, accessPoint;
  // The nodes get a kind but no instrument or location, so Info has to follow from the kind and
  // the number of selected nodes.
  location.Data.Kind = nkLocation;
  device.Data.Kind = nkDevice;
  accessPoint.Data.Kind = nkWiFiNetwork;
  EXPECT_FALSE(ActionStates(model, {&location}).Info);
  EXPECT_TRUE(ActionStates(model, {&device}).Info);
  EXPECT_TRUE(ActionStates(model, {&accessPoint}).Info);
  EXPECT_FALSE(ActionStates(model, {&device, &accessPoint}).Info);
  EXPECT_FALSE(ActionStates(model, {}).Info);
}

TEST(InstrumentActionRules, TheUsageTextNamesTheLocation) {
  struct TCase {
    ComPtr<IDeviceLocation> Location;
    QString Text;
  };
  // A location that is neither local nor network, such as the demo one, reads as Unknown.
  const TCase cases[] = {
      {DeviceLocationLocal(), QStringLiteral("QV3@Local")},
      {FakeNetworkLocation(QStringLiteral("far")), QStringLiteral("QV3@Network")},
      {DeviceLocationDemo(), QStringLiteral("QV3@Unknown")},
  };
  for (const TCase& c : cases) {
    TRuleInstrument instrument(13, c.Location, 77);
    instrument.entry->NameShort = QStringLiteral("QV3");
    EXPECT_EQ(DeviceUsageText(*instrument.entry), c.Text);
  }
}

}  // namespace
