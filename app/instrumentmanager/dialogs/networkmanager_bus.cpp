#include "instrumentmanager/dialogs/networkmanager_bus.h"

#include "instrumentmanager/dialogs/wlan_backend.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>

namespace networkmanager {

namespace {

constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

// Compound values arrive as a D-Bus argument still to be read; it is read only when its
// signature is the expected one.
bool ArgumentOf(const QVariant& value, const char* signature, QDBusArgument& argument) {
  if (value.metaType() != QMetaType::fromType<QDBusArgument>()) return false;
  argument = qvariant_cast<QDBusArgument>(value);
  return argument.currentSignature() == QLatin1String(signature);
}

template <typename T>
bool ReadPlain(const QVariant& value, T& result) {
  if (value.metaType() != QMetaType::fromType<T>()) return false;
  result = value.value<T>();
  return true;
}

}  // namespace

bool IsObjectPath(const QString& path) {
  if (path == QLatin1String(kNoObject)) return true;
  if (!path.startsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('/'))) return false;
  bool elementStarted = false;
  for (const QChar c : path.mid(1)) {
    if (c == QLatin1Char('/')) {
      if (!elementStarted) return false;
      elementStarted = false;
    } else if (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('_'))) {
      elementStarted = true;
    } else {
      return false;
    }
  }
  return true;
}

TBus::TBus(QDBusConnection connection) : connection_(std::move(connection)) {}

QDBusMessage TBus::Call(const QString& path, const char* interface, const char* member,
                        const QVariantList& arguments) const {
  if (!IsObjectPath(path)) return QDBusMessage::createError(QDBusError::InvalidArgs, QStringLiteral("no object path"));
  auto call =
      QDBusMessage::createMethodCall(QLatin1String(kService), path, QLatin1String(interface), QLatin1String(member));
  call.setArguments(arguments);
  return connection_.call(call);
}

TWlanResult TBus::Answer(const QString& path, const char* interface, const char* member, const QVariantList& arguments,
                         const char* signature, QVariant& answer) const {
  const auto reply = Call(path, interface, member, arguments);
  const auto result = ResultOf(reply, signature);
  if (result != TWlanResult::Ok) return result;
  if (reply.arguments().isEmpty()) return TWlanResult::Failed;
  answer = reply.arguments().at(0);
  return TWlanResult::Ok;
}

bool TBus::Properties(const QString& path, const char* interface, QVariantMap& properties) const {
  QVariant answer;
  QDBusArgument argument;
  if (Answer(path, kProperties, "GetAll", {QLatin1String(interface)}, "a{sv}", answer) != TWlanResult::Ok ||
      !ArgumentOf(answer, "a{sv}", argument))
    return false;
  properties.clear();
  argument >> properties;
  return true;
}

bool TBus::Property(const QString& path, const char* interface, const char* name, QVariant& value) const {
  QVariant answer;
  if (Answer(path, kProperties, "Get", {QLatin1String(interface), QLatin1String(name)}, "v", answer) != TWlanResult::Ok)
    return false;
  value = answer.value<QDBusVariant>().variant();
  return true;
}

bool Answered(const QDBusMessage& reply, const char* signature) {
  return reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String(signature);
}

TWlanResult ResultOf(const QDBusMessage& reply, const char* signature) {
  if (Answered(reply, signature)) return TWlanResult::Ok;
  // Each of NetworkManager's interfaces names its permission error "<interface>.PermissionDenied".
  if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName().endsWith(QLatin1String(".PermissionDenied")))
    return TWlanResult::Refused;
  return TWlanResult::Failed;
}

bool ReadUInt(const QVariant& value, uint32_t& number) {
  uint result = 0;
  if (!ReadPlain(value, result)) return false;
  number = result;
  return true;
}

bool ReadByte(const QVariant& value, uint8_t& number) {
  uchar result = 0;
  if (!ReadPlain(value, result)) return false;
  number = result;
  return true;
}

bool ReadText(const QVariant& value, QString& text) { return ReadPlain(value, text); }

bool ReadBytes(const QVariant& value, QByteArray& bytes) { return ReadPlain(value, bytes); }

bool ReadPath(const QVariant& value, QString& path) {
  QDBusObjectPath objectPath;
  if (!ReadPlain(value, objectPath)) return false;
  path = objectPath.path();
  return true;
}

bool ReadPaths(const QVariant& value, std::vector<QString>& paths) {
  QDBusArgument argument;
  if (!ArgumentOf(value, "ao", argument)) return false;
  QList<QDBusObjectPath> list;
  argument >> list;
  paths.clear();
  for (const auto& path : list) paths.push_back(path.path());
  return true;
}

bool ReadMaps(const QVariant& value, std::vector<QVariantMap>& maps) {
  QDBusArgument argument;
  if (!ArgumentOf(value, "aa{sv}", argument)) return false;
  QList<QVariantMap> list;
  argument >> list;
  maps.assign(list.begin(), list.end());
  return true;
}

bool ReadSettings(const QVariant& value, TConnectionSettings& settings) {
  QDBusArgument argument;
  if (!ArgumentOf(value, "a{sa{sv}}", argument)) return false;
  settings.clear();
  argument >> settings;
  return true;
}

}  // namespace networkmanager
