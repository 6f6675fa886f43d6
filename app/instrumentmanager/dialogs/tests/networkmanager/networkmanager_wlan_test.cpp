// SPDX-License-Identifier: GPL-3.0-or-later
// The WLAN back end against a scripted NetworkManager on a private bus: what it reads, what it
// asks NetworkManager to do, and that a malformed answer is a failed call.
#include "scripted_networkmanager.h"

#include "instrumentmanager/dialogs/networkmanager_wlan.h"
#include "instrumentmanager/dialogs/wlan_backend.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <memory>

namespace {

// Names the environment variable through which the back end is pointed at the private bus.
constexpr char kTestBusVariable[] = "LUMETRA_WLAN_TEST_BUS";
// These paths repeat the ones in the JSON text below and have to be changed together with it.
const QString kEthernet = QStringLiteral("/org/freedesktop/NetworkManager/Devices/1");
const QString kConnectedWifi = QStringLiteral("/org/freedesktop/NetworkManager/Devices/2");
const QString kFreeWifi = QStringLiteral("/org/freedesktop/NetworkManager/Devices/3");
const QString kActive = QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/1");
const QString kIP4Config = QStringLiteral("/org/freedesktop/NetworkManager/IP4Config/1");
const QString kWiredHome = QStringLiteral("/org/freedesktop/NetworkManager/Settings/1");
const QString kWifiHome = QStringLiteral("/org/freedesktop/NetworkManager/Settings/2");
const QString kAccessPoint = QStringLiteral("/org/freedesktop/NetworkManager/AccessPoint/1");

// An ethernet device, a Wi-Fi device on the saved profile "Home" (SSID "HomeNet", next to a wired
// profile of the same name) and a free Wi-Fi device.
const char kComputer[] = R"({
  "devices": ["/org/freedesktop/NetworkManager/Devices/1", "/org/freedesktop/NetworkManager/Devices/2",
              "/org/freedesktop/NetworkManager/Devices/3"],
  "connections": ["/org/freedesktop/NetworkManager/Settings/1", "/org/freedesktop/NetworkManager/Settings/2"],
  "objects": {
    "/org/freedesktop/NetworkManager/Devices/1": {"kind": "device", "type": 1, "state": 100},
    "/org/freedesktop/NetworkManager/Devices/2": {"kind": "device", "type": 2, "state": 100,
        "active": "/org/freedesktop/NetworkManager/ActiveConnection/1",
        "ip4": "/org/freedesktop/NetworkManager/IP4Config/1",
        "access_points": ["/org/freedesktop/NetworkManager/AccessPoint/1"]},
    "/org/freedesktop/NetworkManager/Devices/3": {"kind": "device", "type": 2, "state": 30},
    "/org/freedesktop/NetworkManager/ActiveConnection/1": {"kind": "active",
        "connection": "/org/freedesktop/NetworkManager/Settings/2"},
    "/org/freedesktop/NetworkManager/IP4Config/1": {"kind": "ip4", "addresses": ["192.168.255.20", "10.1.2.3"]},
    "/org/freedesktop/NetworkManager/Settings/1": {"kind": "connection", "id": "Home", "type": "802-3-ethernet"},
    "/org/freedesktop/NetworkManager/Settings/2": {"kind": "connection", "id": "Home", "type": "802-11-wireless",
        "ssid": [72, 111, 109, 101, 78, 101, 116], "psk": "correct horse"},
    "/org/freedesktop/NetworkManager/AccessPoint/1": {"kind": "access_point",
        "ssid": [75, 111, 114, 118, 101, 120], "frequency": 2412, "strength": 70}
  }
})";

// Parsed afresh on each call, so a test can alter its scenario without affecting another.
QJsonObject Computer() { return QJsonDocument::fromJson(kComputer).object(); }

// scenario["objects"][path] := entry
void Put(QJsonObject& scenario, const QString& path, const QJsonObject& entry) {
  // value() returns a copy, so the changed object has to be stored back into the scenario.
  auto objects = scenario.value("objects").toObject();
  objects[path] = entry;
  scenario["objects"] = objects;
}

// scenario[group][path][field] := value
void Set(QJsonObject& scenario, const char* group, const QString& path, const char* field, const QJsonValue& value) {
  // A missing group or entry reads as an empty object and is created by the assignments. That is
  // how "errors" and "overrides", which the basic scenario lacks, come about: setting RequestScan
  // under "errors" gives scenario["errors"][path]["RequestScan"].
  auto entries = scenario.value(QLatin1String(group)).toObject();
  auto entry = entries.value(path).toObject();
  entry[QLatin1String(field)] = value;
  entries[path] = entry;
  scenario[QLatin1String(group)] = entries;
}

// The cast to unsigned keeps bytes above 127 positive: 0xFF is stored as 255, not as -1 where char
// is signed.
QJsonArray Bytes(const QByteArray& bytes) {
  QJsonArray array;
  for (const char c : bytes) array.append(static_cast<uint8_t>(c));
  return array;
}

// Reverses Bytes; a value that is no array gives an empty result.
QByteArray BytesOf(const QJsonValue& value) {
  QByteArray bytes;
  for (const auto& b : value.toArray()) bytes.append(static_cast<char>(b.toInt()));
  return bytes;
}

// All tests of the suite share one scripted NetworkManager, and each serves its own scenario on it
// before connecting a back end.
class NetworkManagerWlan : public ::testing::Test {
 protected:
  // The outcome is only stored here. SetUp turns it into a skip or a failure for each test.
  static void SetUpTestSuite() {
    networkManager = new TScriptedNetworkManager;
    start = networkManager->Start();
  }
  static void TearDownTestSuite() {
    delete networkManager;
    networkManager = nullptr;
  }

  // Missing tools skip the test, whereas tools that are there but fail to start it are an error.
  void SetUp() override {
    if (start == TScriptedNetworkManager::TStart::Unavailable)
      GTEST_SKIP() << "python3-dbus, python3-gi or dbus-daemon is missing";
    ASSERT_EQ(start, TScriptedNetworkManager::TStart::Started) << networkManager->Error().toStdString();
  }

  // A back end on the scripted NetworkManager, which serves the scenario from now on.
  std::unique_ptr<IWlanBackend> Serve(const QJsonObject& scenario) {
    // The scenario is in place before the back end connects. The variable is set every time
    // because the test of the bare bus points it elsewhere.
    networkManager->Serve(scenario);
    qputenv(kTestBusVariable, networkManager->Address().toUtf8());
    auto wlan = ConnectNetworkManagerWlan();
    // Does not end the test when the back end is null, so callers assert on the returned pointer
    // before using it.
    EXPECT_NE(wlan, nullptr);
    return wlan;
  }
  // Recorded calls count from the latest Serve, as the loops that serve once per case and expect
  // one call show.
  std::vector<QJsonObject> Calls(const char* member) const { return networkManager->Calls(QLatin1String(member)); }

  static TScriptedNetworkManager* networkManager;
  static TScriptedNetworkManager::TStart start;
};

TScriptedNetworkManager* NetworkManagerWlan::networkManager = nullptr;
// Counts as failed until SetUpTestSuite has stored the real outcome.
TScriptedNetworkManager::TStart NetworkManagerWlan::start = TScriptedNetworkManager::TStart::Failed;

TEST_F(NetworkManagerWlan, ListsTheWifiDevicesWithTheirStates) {
  struct Case {
    uint32_t deviceState;
    TWlanInterfaceState state;
  };
  // The first number is the device state as NetworkManager reports it. Several states on the way
  // to a connection become Connecting, and those that fit none of the three named states become
  // Other.
  const Case kCases[] = {
      {100, TWlanInterfaceState::Connected}, {30, TWlanInterfaceState::Disconnected},
      {40, TWlanInterfaceState::Connecting}, {70, TWlanInterfaceState::Connecting},
      {90, TWlanInterfaceState::Connecting}, {20, TWlanInterfaceState::Other},
      {110, TWlanInterfaceState::Other},     {120, TWlanInterfaceState::Other},
      {0, TWlanInterfaceState::Other},
  };
  auto scenario = Computer();
  // The ethernet device comes first, so the interface at index i is the device at index i + 1.
  QJsonArray devices{kEthernet};
  for (size_t i = 0; i < std::size(kCases); ++i) {
    // Numbering from 10 keeps clear of the devices 1 to 3 in the basic scenario.
    const auto path = QStringLiteral("/org/freedesktop/NetworkManager/Devices/%1").arg(i + 10);
    devices.append(path);
    Put(scenario, path, {{"kind", "device"}, {"type", 2}, {"state", int(kCases[i].deviceState)}});
  }
  scenario["devices"] = devices;
  auto wlan = Serve(scenario);
  ASSERT_TRUE(wlan);

  std::vector<TWlanInterface> interfaces;
  ASSERT_TRUE(wlan->Interfaces(interfaces));
  ASSERT_EQ(interfaces.size(), std::size(kCases)) << "the ethernet device is no WLAN interface";
  for (size_t i = 0; i < std::size(kCases); ++i) {
    EXPECT_EQ(interfaces[i].Id, devices[int(i) + 1].toString());
    EXPECT_EQ(interfaces[i].State, kCases[i].state) << kCases[i].deviceState;
    TWlanInterfaceState state = TWlanInterfaceState::Other;
    // The single query has to agree with the state given in the list.
    EXPECT_TRUE(wlan->InterfaceState(interfaces[i].Id, state));
    EXPECT_EQ(state, kCases[i].state) << kCases[i].deviceState;
  }
}

TEST_F(NetworkManagerWlan, ListsTheNetworksWithTheirFlags) {
  struct Case {
    QByteArray ssid;
    uint32_t flags, wpa, rsn, frequency, strength;
    bool security;
    QByteArray shown;
  };
  // The length is given because the name starts with a zero byte, at which a plain C string would
  // end.
  const QByteArray anyBytes("\x00\xff\x80-\n", 5);
  // An SSID has at most 32 bytes, so only the first 32 of these 40 are expected back.
  const QByteArray longName(40, 'x');
  // Any one of the three flag fields being nonzero marks a network as secured. Strength 255 is
  // passed on as it is, not limited to 100.
  const Case kCases[] = {
      {"Korvex-RZ6-12345", 0, 0, 0, 2412, 70, false, "Korvex-RZ6-12345"},
      {"WEP", 0x1, 0, 0, 5180, 0, true, "WEP"},
      {"WPA", 0, 0x148, 0, 2437, 100, true, "WPA"},
      {"RSN", 0, 0, 0x188, 5745, 255, true, "RSN"},
      {anyBytes, 0, 0, 0, 0, 1, false, anyBytes},
      {longName, 0, 0, 0, 0xFFFFFFFF, 50, false, longName.left(32)},
  };
  auto scenario = Computer();
  QJsonArray accessPoints;
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const auto& c = kCases[i];
    const auto path = QStringLiteral("/org/freedesktop/NetworkManager/AccessPoint/%1").arg(i + 10);
    accessPoints.append(path);
    // The numbers go in as 64-bit values because 0xFFFFFFFF does not fit a signed 32-bit integer.
    Put(scenario, path,
        {{"kind", "access_point"},
         {"ssid", Bytes(c.ssid)},
         {"flags", qint64(c.flags)},
         {"wpa", qint64(c.wpa)},
         {"rsn", qint64(c.rsn)},
         {"frequency", qint64(c.frequency)},
         {"strength", qint64(c.strength)}});
  }
  // Replaces the device's list, so the access point of the basic scenario is no longer reported.
  Set(scenario, "objects", kConnectedWifi, "access_points", accessPoints);
  auto wlan = Serve(scenario);
  ASSERT_TRUE(wlan);

  std::vector<TWlanNetwork> networks;
  ASSERT_EQ(wlan->AvailableNetworks(kConnectedWifi, networks), TWlanResult::Ok);
  ASSERT_EQ(networks.size(), std::size(kCases));
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const auto& c = kCases[i];
    const auto& n = networks[i];
    EXPECT_EQ(n.SSID, c.shown) << i;
    EXPECT_EQ(n.Flags, c.flags) << i;
    EXPECT_EQ(n.WpaFlags, c.wpa) << i;
    EXPECT_EQ(n.RsnFlags, c.rsn) << i;
    EXPECT_EQ(n.SecurityEnabled, c.security) << i;
    EXPECT_TRUE(n.Connectable) << i;
    // Both sides are rounded to float in the same way, which matters for 0xFFFFFFFF, as a float
    // cannot hold it exactly.
    EXPECT_FLOAT_EQ(n.Frequency, float(c.frequency)) << i;
    EXPECT_FLOAT_EQ(n.Strength, float(c.strength)) << i;
  }
}

TEST_F(NetworkManagerWlan, RequestsAScanOfThatDeviceAndReportsARefusal) {
  struct Case {
    const char* error;
    TWlanResult result;
  };
  // Either of the two PermissionDenied names counts as a refusal; another error is a plain
  // failure.
  const Case kCases[] = {
      {"", TWlanResult::Ok},
      {"org.freedesktop.NetworkManager.Device.PermissionDenied", TWlanResult::Refused},
      {"org.freedesktop.NetworkManager.PermissionDenied", TWlanResult::Refused},
      {"org.freedesktop.NetworkManager.Device.NotAllowed", TWlanResult::Failed},
  };
  for (const auto& c : kCases) {
    auto scenario = Computer();
    // An empty name means no error, so the scan request succeeds.
    if (*c.error) Set(scenario, "errors", kFreeWifi, "RequestScan", QLatin1String(c.error));
    auto wlan = Serve(scenario);
    ASSERT_TRUE(wlan);
    EXPECT_EQ(wlan->RequestScan(kFreeWifi), c.result) << c.error;
    const auto scans = Calls("RequestScan");
    // A refused request is recorded as well, so one call is expected in every case.
    ASSERT_EQ(scans.size(), 1u) << c.error;
    EXPECT_EQ(scans[0]["path"].toString(), kFreeWifi);
    EXPECT_EQ(scans[0]["args"].toArray(), QJsonArray{QJsonObject()}) << "an empty options dictionary";
  }
}

TEST_F(NetworkManagerWlan, ReadsTheCurrentProfileWithoutItsKey) {
  auto wlan = Serve(Computer());
  ASSERT_TRUE(wlan);
  TWlanConnection connection;
  ASSERT_TRUE(wlan->CurrentConnection(kConnectedWifi, connection));
  EXPECT_EQ(connection.SSID, "HomeNet");
  EXPECT_EQ(connection.Profile, "Home");
  // The return value alone is checked, as the same variable still served the successful call
  // before.
  EXPECT_FALSE(wlan->CurrentConnection(kFreeWifi, connection)) << "a device without an active connection";

  // Everything but ProfileKey leaves the key where it is.
  std::vector<TWlanInterface> interfaces;
  std::vector<TWlanNetwork> networks;
  std::vector<uint32_t> addresses;
  EXPECT_TRUE(wlan->Interfaces(interfaces));
  EXPECT_EQ(wlan->AvailableNetworks(kConnectedWifi, networks), TWlanResult::Ok);
  EXPECT_TRUE(wlan->IPv4Addresses(kConnectedWifi, addresses));
  // The calls that change the connection are included, since activating a saved profile needs no
  // key from this side.
  EXPECT_TRUE(wlan->ConnectProfile(kFreeWifi, QStringLiteral("Home")));
  EXPECT_TRUE(wlan->ConnectOpenNetwork(kFreeWifi, "Korvex-RZ6-12345"));
  EXPECT_TRUE(wlan->Disconnect(kFreeWifi));
  EXPECT_TRUE(Calls("GetSecrets").empty()) << "the key is asked for only when it is to be used";
}

TEST_F(NetworkManagerWlan, AsksForAProfilesKeyOnlyWhenCalled) {
  struct Case {
    const char* profile;
    const char* error;
    TWlanResult result;
    const char* key;
    size_t secretsAsked;
  };
  // Two profiles are called "Home" and the wired one is listed first, so the right one is found by
  // its type as well. An unknown name fails before any key is asked for.
  const Case kCases[] = {
      {"Home", "", TWlanResult::Ok, "correct horse", 1},
      {"Home", "org.freedesktop.NetworkManager.Settings.Connection.PermissionDenied", TWlanResult::Refused, "", 1},
      {"Home", "org.freedesktop.NetworkManager.Settings.Connection.Failed", TWlanResult::Failed, "", 1},
      {"Nowhere", "", TWlanResult::Failed, "", 0},
  };
  for (const auto& c : kCases) {
    auto scenario = Computer();
    if (*c.error) Set(scenario, "errors", kWifiHome, "GetSecrets", QLatin1String(c.error));
    auto wlan = Serve(scenario);
    ASSERT_TRUE(wlan);
    QByteArray key;
    EXPECT_EQ(wlan->ProfileKey(QLatin1String(c.profile), key), c.result) << c.error;
    EXPECT_EQ(key, c.key) << c.error;
    const auto asked = Calls("GetSecrets");
    ASSERT_EQ(asked.size(), c.secretsAsked) << c.error;
    if (!asked.empty()) {
      EXPECT_EQ(asked[0]["path"].toString(), kWifiHome) << "the Wi-Fi profile of that name";
      // The one argument names the settings group whose secrets are wanted.
      EXPECT_EQ(asked[0]["args"].toArray(), QJsonArray{"802-11-wireless-security"});
    }
  }
}

TEST_F(NetworkManagerWlan, JoinsAnOpenNetworkWithAVolatileConnectionWithoutDefaultRouteOrNameServers) {
  auto wlan = Serve(Computer());
  ASSERT_TRUE(wlan);
  // An empty name, a name of 33 bytes and a device that is no object path are all turned down
  // before NetworkManager is asked, as the empty call list shows.
  EXPECT_FALSE(wlan->ConnectOpenNetwork(kFreeWifi, QByteArray()));
  EXPECT_FALSE(wlan->ConnectOpenNetwork(kFreeWifi, QByteArray(33, 'x')));
  EXPECT_FALSE(wlan->ConnectOpenNetwork(QStringLiteral("wlan0"), "Korvex-RZ6-12345"));
  EXPECT_TRUE(Calls("AddAndActivateConnection2").empty());

  ASSERT_TRUE(wlan->ConnectOpenNetwork(kFreeWifi, "Korvex-RZ6-12345"));
  const auto added = Calls("AddAndActivateConnection2");
  ASSERT_EQ(added.size(), 1u);
  const auto args = added[0]["args"].toArray();
  ASSERT_EQ(args.size(), 4);
  // The four arguments are the settings, the device, the specific object and the options.
  const auto settings = args[0].toObject();
  EXPECT_EQ(settings["connection"]["type"], "802-11-wireless");
  EXPECT_EQ(settings["connection"]["autoconnect"], false);
  EXPECT_EQ(BytesOf(settings["802-11-wireless"]["ssid"]), "Korvex-RZ6-12345");
  EXPECT_EQ(settings["802-11-wireless"]["mode"], "infrastructure");
  // Without this group NetworkManager treats the network as open.
  EXPECT_FALSE(settings.contains("802-11-wireless-security"));
  EXPECT_EQ(settings["ipv4"]["method"], "auto");
  // With these two settings the computer keeps its default route and name servers on its other
  // connections while it is joined to this network.
  EXPECT_EQ(settings["ipv4"]["never-default"], true);
  EXPECT_EQ(settings["ipv4"]["ignore-auto-dns"], true);
  EXPECT_EQ(settings["ipv6"]["method"], "ignore");
  EXPECT_EQ(args[1], kFreeWifi);
  EXPECT_EQ(args[2], "/");
  // A volatile connection is not saved and disappears once it is no longer active.
  EXPECT_EQ(args[3].toObject(), (QJsonObject{{"persist", "volatile"}}));

  TWlanConnection connection;
  ASSERT_TRUE(wlan->CurrentConnection(kFreeWifi, connection));
  EXPECT_EQ(connection.SSID, "Korvex-RZ6-12345");
  EXPECT_EQ(connection.Profile, "") << "a volatile connection is no profile to restore";
}

TEST_F(NetworkManagerWlan, ActivatesTheWifiProfileOfThatNameOnThatDevice) {
  auto wlan = Serve(Computer());
  ASSERT_TRUE(wlan);
  // An unknown name fails without any activation request.
  EXPECT_FALSE(wlan->ConnectProfile(kFreeWifi, QStringLiteral("Nowhere")));
  EXPECT_TRUE(Calls("ActivateConnection").empty());

  ASSERT_TRUE(wlan->ConnectProfile(kFreeWifi, QStringLiteral("Home")));
  const auto activated = Calls("ActivateConnection");
  ASSERT_EQ(activated.size(), 1u);
  // The wired profile has the same name and comes first in the list, so this also checks that the
  // type is compared. The "/" names no particular access point.
  EXPECT_EQ(activated[0]["args"].toArray(), (QJsonArray{kWifiHome, kFreeWifi, "/"}));
  TWlanInterfaceState state = TWlanInterfaceState::Other;
  ASSERT_TRUE(wlan->InterfaceState(kFreeWifi, state));
  EXPECT_EQ(state, TWlanInterfaceState::Connected);
}

TEST_F(NetworkManagerWlan, DisconnectsThatDevice) {
  auto scenario = Computer();
  // The free device answers with an error, which must come back as false.
  Set(scenario, "errors", kFreeWifi, "Disconnect", "org.freedesktop.NetworkManager.Device.NotActive");
  auto wlan = Serve(scenario);
  ASSERT_TRUE(wlan);
  EXPECT_FALSE(wlan->Disconnect(kFreeWifi));
  ASSERT_TRUE(wlan->Disconnect(kConnectedWifi));
  const auto disconnects = Calls("Disconnect");
  // The failed call is recorded too, so the successful one is at index 1.
  ASSERT_EQ(disconnects.size(), 2u);
  EXPECT_EQ(disconnects[1]["path"].toString(), kConnectedWifi);
  EXPECT_EQ(disconnects[1]["interface"].toString(), "org.freedesktop.NetworkManager.Device");
  TWlanInterfaceState state = TWlanInterfaceState::Other;
  ASSERT_TRUE(wlan->InterfaceState(kConnectedWifi, state));
  EXPECT_EQ(state, TWlanInterfaceState::Disconnected);
}

TEST_F(NetworkManagerWlan, ReadsTheIPv4AddressesInHostOrder) {
  auto wlan = Serve(Computer());
  ASSERT_TRUE(wlan);
  // Starts with an entry of its own, to show that the result replaces the contents and is not
  // appended.
  std::vector<uint32_t> addresses{1};
  ASSERT_TRUE(wlan->IPv4Addresses(kConnectedWifi, addresses));
  EXPECT_EQ(addresses, (std::vector<uint32_t>{0xC0A8FF14, 0x0A010203}));
  // No configuration is a success with an empty list, not a failure, and the addresses of the
  // previous call are cleared.
  ASSERT_TRUE(wlan->IPv4Addresses(kFreeWifi, addresses)) << "a device without an IPv4 configuration";
  EXPECT_TRUE(addresses.empty());
}

// Each case spoils one answer of NetworkManager; the call that reads it fails, crashes nothing and
// keeps its output as it was.
TEST_F(NetworkManagerWlan, AMalformedAnswerIsAFailedCall) {
  using TCall = bool (*)(IWlanBackend&);
  // These functions return true when something is wrong: the call succeeded or, where the output
  // is checked too, it was changed. One EXPECT_FALSE at the end then covers both.
  const TCall interfaces = [](IWlanBackend& w) {
    std::vector<TWlanInterface> found;
    return w.Interfaces(found);
  };
  // Begins with one network, so a list that was cleared or extended before the failure is noticed.
  const TCall networks = [](IWlanBackend& w) {
    std::vector<TWlanNetwork> found{TWlanNetwork{}};
    return w.AvailableNetworks(kConnectedWifi, found) == TWlanResult::Ok || found.size() != 1;
  };
  const TCall state = [](IWlanBackend& w) {
    TWlanInterfaceState s;
    return w.InterfaceState(kConnectedWifi, s);
  };
  const TCall current = [](IWlanBackend& w) {
    TWlanConnection c;
    return w.CurrentConnection(kConnectedWifi, c) || !c.SSID.isEmpty();
  };
  // The key starts with a known text, so a partial write would show.
  const TCall key = [](IWlanBackend& w) {
    QByteArray k("kept");
    return w.ProfileKey(QStringLiteral("Home"), k) == TWlanResult::Ok || k != "kept";
  };
  const TCall addresses = [](IWlanBackend& w) {
    std::vector<uint32_t> found{7};
    return w.IPv4Addresses(kConnectedWifi, found) || found != std::vector<uint32_t>{7};
  };
  // The group decides what is spoiled: "overrides" replaces a property by a pair of D-Bus type and
  // value, "errors" makes a method fail, and "objects" changes the data behind an object. A null
  // override stands for a property that is absent.
  struct Case {
    const char* what;
    const char* group;
    QString path;
    const char* field;
    QJsonValue value;
    TCall call;
  };
  // A flat map of texts where settings should be a map of maps.
  const QJsonArray oddSettings{"a{ss}", QJsonObject{{"connection", "Home"}}};
  // The right shape, but holding nothing except the profile's name.
  const QJsonArray withoutSsid{"a{sa{sv}}", QJsonObject{{"connection", QJsonObject{{"id", QJsonArray{"s", "Home"}}}}}};
  // Some values would be usable if types were not checked, such as the state 100 sent as a byte.
  // In the last case a good address comes before the bad one, and the call must still fail without
  // returning the good one.
  const Case kCases[] = {
      {"a device type as text", "overrides", kEthernet, "DeviceType", QJsonArray{"s", "2"}, interfaces},
      {"a device without a state", "overrides", kFreeWifi, "State", QJsonValue::Null, interfaces},
      {"a state of another width", "overrides", kConnectedWifi, "State", QJsonArray{"y", 100}, state},
      {"an access point without strength", "overrides", kAccessPoint, "Strength", QJsonValue::Null, networks},
      {"a frequency as text", "overrides", kAccessPoint, "Frequency", QJsonArray{"s", "2412"}, networks},
      {"an SSID as text", "overrides", kAccessPoint, "Ssid", QJsonArray{"s", "Korvex"}, networks},
      {"a vanished access point", "errors", kAccessPoint, "GetAll", "org.freedesktop.DBus.Error.UnknownObject",
       networks},
      {"an active connection as text", "overrides", kConnectedWifi, "ActiveConnection", QJsonArray{"s", "/"}, current},
      {"settings of another shape", "objects", kWifiHome, "settings", oddSettings, current},
      {"settings without an SSID", "objects", kWifiHome, "settings", withoutSsid, current},
      {"a connection without flags", "overrides", kWifiHome, "Flags", QJsonValue::Null, current},
      {"a key that is no text", "objects", kWifiHome, "psk", QJsonArray{"u", 12345}, key},
      {"an address list of texts", "overrides", kIP4Config, "AddressData", QJsonArray{"as", QJsonArray{"10.0.0.1"}},
       addresses},
      {"an address that is none", "objects", kIP4Config, "addresses", QJsonArray{"10.0.0.1", "10.0.0.256"}, addresses},
  };
  for (const auto& c : kCases) {
    // Built anew for each case, so that exactly one answer is spoiled at a time.
    auto scenario = Computer();
    Set(scenario, c.group, c.path, c.field, c.value);
    auto wlan = Serve(scenario);
    ASSERT_TRUE(wlan);
    EXPECT_FALSE(c.call(*wlan)) << c.what;
  }
}

// Two ways of having no NetworkManager, a bus without the service and an address nobody listens
// on, must both give null.
TEST(NetworkManagerWlanBus, IsNullWithoutNetworkManagerOnTheBus) {
  TScriptedNetworkManager bareBus;
  // False starts the bus alone, without the scripted NetworkManager on it.
  const auto start = bareBus.Start(false);
  if (start == TScriptedNetworkManager::TStart::Unavailable) GTEST_SKIP() << "python3-dbus or dbus-daemon is missing";
  ASSERT_EQ(start, TScriptedNetworkManager::TStart::Started) << bareBus.Error().toStdString();
  qputenv(kTestBusVariable, bareBus.Address().toUtf8());
  EXPECT_EQ(ConnectNetworkManagerWlan(), nullptr);
  qputenv(kTestBusVariable, "unix:path=/nonexistent/lumetra-bus");
  EXPECT_EQ(ConnectNetworkManagerWlan(), nullptr) << "a bus that cannot be reached";
}

}  // namespace
