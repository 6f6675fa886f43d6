#include "instrumentmanager/dialogs/networkmanager_wlan.h"

#include "instrumentmanager/dialogs/networkmanager_bus.h"
#include "instrumentmanager/dialogs/networkmanager_connections.h"
#include "instrumentmanager/dialogs/wlan_backend.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>

#include <arpa/inet.h>

namespace networkmanager {
namespace {

constexpr char kTestBusVariable[] = "LUMETRA_WLAN_TEST_BUS";
constexpr char kTestBusName[] = "lumetra-wlan-test-bus";

constexpr uint32_t kDeviceTypeWifi = 2;
constexpr uint32_t kDeviceStateDisconnected = 30;
constexpr uint32_t kDeviceStatePrepare = 40;
constexpr uint32_t kDeviceStateSecondaries = 90;
constexpr uint32_t kDeviceStateActivated = 100;
constexpr uint32_t kAccessPointPrivacy = 0x1;
// A volatile connection vanishes once it is deactivated: there is no profile to go back to.
constexpr uint32_t kConnectionVolatile = 0x4;
constexpr qsizetype kMaxSSIDLength = 32;

TWlanInterfaceState InterfaceStateOf(uint32_t deviceState) {
  if (deviceState == kDeviceStateActivated) return TWlanInterfaceState::Connected;
  if (deviceState == kDeviceStateDisconnected) return TWlanInterfaceState::Disconnected;
  if (deviceState >= kDeviceStatePrepare && deviceState <= kDeviceStateSecondaries)
    return TWlanInterfaceState::Connecting;
  return TWlanInterfaceState::Other;
}

bool ReadAccessPoint(const QVariantMap& properties, TWlanNetwork& network) {
  QByteArray ssid;
  uint32_t frequency = 0;
  uint8_t strength = 0;
  if (!ReadBytes(properties.value("Ssid"), ssid) || !ReadUInt(properties.value("Flags"), network.Flags) ||
      !ReadUInt(properties.value("WpaFlags"), network.WpaFlags) ||
      !ReadUInt(properties.value("RsnFlags"), network.RsnFlags) ||
      !ReadUInt(properties.value("Frequency"), frequency) || !ReadByte(properties.value("Strength"), strength))
    return false;
  network.SSID = ssid.left(kMaxSSIDLength);
  network.SecurityEnabled = (network.Flags & kAccessPointPrivacy) || network.WpaFlags || network.RsnFlags;
  network.Connectable = true;
  network.Frequency = static_cast<float>(frequency);
  network.Strength = strength;
  return true;
}

bool ReadIPv4Address(const QVariantMap& addressData, uint32_t& address) {
  QString text;
  in_addr parsed{};
  if (!ReadText(addressData.value("address"), text) || inet_pton(AF_INET, text.toLatin1().constData(), &parsed) != 1)
    return false;
  address = ntohl(parsed.s_addr);
  return true;
}

class TNetworkManagerWlan final : public IWlanBackend {
 public:
  TNetworkManagerWlan(QDBusConnection connection, bool privateBus)
      : bus_(std::move(connection)), privateBus_(privateBus) {
    qDBusRegisterMetaType<TConnectionSettings>();
  }
  ~TNetworkManagerWlan() override {
    if (privateBus_) QDBusConnection::disconnectFromBus(QLatin1String(kTestBusName));
  }

  bool Interfaces(std::vector<TWlanInterface>& interfaces) override {
    QVariant answer;
    std::vector<QString> devices;
    if (bus_.Answer(QLatin1String(kManagerPath), kManager, "GetDevices", {}, "ao", answer) != TWlanResult::Ok ||
        !ReadPaths(answer, devices))
      return false;
    std::vector<TWlanInterface> found;
    for (const auto& device : devices) {
      QVariantMap properties;
      uint32_t type = 0;
      uint32_t state = 0;
      if (!bus_.Properties(device, kDevice, properties) || !ReadUInt(properties.value("DeviceType"), type) ||
          !ReadUInt(properties.value("State"), state))
        return false;
      if (type == kDeviceTypeWifi) found.push_back({device, InterfaceStateOf(state)});
    }
    interfaces = std::move(found);
    return true;
  }

  TWlanResult RequestScan(const QString& interface) override {
    return ResultOf(bus_.Call(interface, kWireless, "RequestScan", {QVariantMap()}), "");
  }

  TWlanResult AvailableNetworks(const QString& interface, std::vector<TWlanNetwork>& networks) override {
    QVariant answer;
    const auto result = bus_.Answer(interface, kWireless, "GetAllAccessPoints", {}, "ao", answer);
    if (result != TWlanResult::Ok) return result;
    std::vector<QString> accessPoints;
    if (!ReadPaths(answer, accessPoints)) return TWlanResult::Failed;
    std::vector<TWlanNetwork> found(accessPoints.size());
    for (size_t i = 0; i < accessPoints.size(); ++i) {
      QVariantMap properties;
      if (!bus_.Properties(accessPoints[i], kAccessPoint, properties) || !ReadAccessPoint(properties, found[i]))
        return TWlanResult::Failed;
    }
    networks = std::move(found);
    return TWlanResult::Ok;
  }

  bool InterfaceState(const QString& interface, TWlanInterfaceState& state) override {
    QVariant value;
    uint32_t deviceState = 0;
    if (!bus_.Property(interface, kDevice, "State", value) || !ReadUInt(value, deviceState)) return false;
    state = InterfaceStateOf(deviceState);
    return true;
  }

  bool CurrentConnection(const QString& interface, TWlanConnection& connection) override {
    QString active;
    QString settingsPath;
    TConnectionSettings settings;
    QString id;
    QByteArray ssid;
    uint32_t flags = 0;
    if (!PathProperty(interface, kDevice, "ActiveConnection", active) || active == QLatin1String(kNoObject) ||
        !PathProperty(active, kActiveConnection, "Connection", settingsPath) ||
        !ConnectionSettings(bus_, settingsPath, settings) ||
        !ReadText(settings.value(kConnectionSection).value("id"), id) ||
        !ReadBytes(settings.value(kWirelessSection).value("ssid"), ssid) ||
        !UIntProperty(settingsPath, kSettingsConnection, "Flags", flags))
      return false;
    connection.SSID = ssid.left(kMaxSSIDLength);
    connection.Profile = (flags & kConnectionVolatile) ? QString() : id;
    return true;
  }

  TWlanResult ProfileKey(const QString& profile, QByteArray& key) override {
    QString connection;
    if (!FindConnection(bus_, profile, connection)) return TWlanResult::Failed;
    QVariant answer;
    const auto result = bus_.Answer(connection, kSettingsConnection, "GetSecrets",
                                    {QLatin1String(kWirelessSecuritySection)}, "a{sa{sv}}", answer);
    if (result != TWlanResult::Ok) return result;
    TConnectionSettings secrets;
    if (!ReadSettings(answer, secrets)) return TWlanResult::Failed;
    // A profile without a stored key (an open network, or a key kept by the user's agent) has none.
    const auto psk = secrets.value(kWirelessSecuritySection).value("psk");
    QString text;
    if (psk.isValid() && !ReadText(psk, text)) return TWlanResult::Failed;
    key = text.toUtf8();
    return TWlanResult::Ok;
  }

  bool ConnectOpenNetwork(const QString& interface, const QByteArray& ssid) override {
    if (ssid.isEmpty() || ssid.size() > kMaxSSIDLength || !IsObjectPath(interface)) return false;
    // Volatile: never written to disk, and gone once it is deactivated.
    const QVariantMap options{{"persist", QStringLiteral("volatile")}};
    const auto reply = bus_.Call(QLatin1String(kManagerPath), kManager, "AddAndActivateConnection2",
                                 {QVariant::fromValue(OpenNetworkSettings(ssid)), ObjectPath(interface),
                                  ObjectPath(QLatin1String(kNoObject)), options});
    return Answered(reply, "ooa{sv}");
  }

  bool ConnectProfile(const QString& interface, const QString& profile) override {
    QString connection;
    if (!IsObjectPath(interface) || !FindConnection(bus_, profile, connection)) return false;
    const auto reply = bus_.Call(QLatin1String(kManagerPath), kManager, "ActivateConnection",
                                 {ObjectPath(connection), ObjectPath(interface), ObjectPath(QLatin1String(kNoObject))});
    return Answered(reply, "o");
  }

  bool Disconnect(const QString& interface) override {
    return Answered(bus_.Call(interface, kDevice, "Disconnect"), "");
  }

  bool IPv4Addresses(const QString& interface, std::vector<uint32_t>& addresses) override {
    QString config;
    if (!PathProperty(interface, kDevice, "Ip4Config", config)) return false;
    std::vector<uint32_t> found;
    if (config != QLatin1String(kNoObject)) {
      QVariant value;
      std::vector<QVariantMap> addressData;
      if (!bus_.Property(config, kIP4Config, "AddressData", value) || !ReadMaps(value, addressData)) return false;
      found.resize(addressData.size());
      for (size_t i = 0; i < addressData.size(); ++i)
        if (!ReadIPv4Address(addressData[i], found[i])) return false;
    }
    addresses = std::move(found);
    return true;
  }

 private:
  static QVariant ObjectPath(const QString& path) { return QVariant::fromValue(QDBusObjectPath(path)); }

  bool PathProperty(const QString& object, const char* interface, const char* name, QString& path) const {
    QVariant value;
    return bus_.Property(object, interface, name, value) && ReadPath(value, path);
  }
  bool UIntProperty(const QString& object, const char* interface, const char* name, uint32_t& number) const {
    QVariant value;
    return bus_.Property(object, interface, name, value) && ReadUInt(value, number);
  }

  TBus bus_;
  bool privateBus_;
};

}  // namespace
}  // namespace networkmanager

std::unique_ptr<IWlanBackend> ConnectNetworkManagerWlan() {
  using namespace networkmanager;
  const auto testBus = qEnvironmentVariable(kTestBusVariable);
  const bool privateBus = !testBus.isEmpty();
  auto connection =
      privateBus ? QDBusConnection::connectToBus(testBus, QLatin1String(kTestBusName)) : QDBusConnection::systemBus();
  const bool served =
      connection.isConnected() && connection.interface()->isServiceRegistered(QLatin1String(kService)).value();
  if (!served) {
    if (privateBus) QDBusConnection::disconnectFromBus(QLatin1String(kTestBusName));
    return nullptr;
  }
  return std::make_unique<TNetworkManagerWlan>(std::move(connection), privateBus);
}
