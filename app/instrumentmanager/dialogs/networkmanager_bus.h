#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Calls on NetworkManager's objects and typed reads of what they answer. Every reply is checked
// against the D-Bus type NetworkManager documents: a missing property or a value of another type
// is a failed read, so nothing of a malformed reply reaches the caller.

#include <QDBusConnection>
#include <QMap>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

class QDBusMessage;
enum class TWlanResult;

namespace networkmanager {

inline constexpr char kService[] = "org.freedesktop.NetworkManager";
inline constexpr char kManagerPath[] = "/org/freedesktop/NetworkManager";
inline constexpr char kSettingsPath[] = "/org/freedesktop/NetworkManager/Settings";
inline constexpr char kNoObject[] = "/";

inline constexpr char kManager[] = "org.freedesktop.NetworkManager";
inline constexpr char kDevice[] = "org.freedesktop.NetworkManager.Device";
inline constexpr char kWireless[] = "org.freedesktop.NetworkManager.Device.Wireless";
inline constexpr char kAccessPoint[] = "org.freedesktop.NetworkManager.AccessPoint";
inline constexpr char kActiveConnection[] = "org.freedesktop.NetworkManager.Connection.Active";
inline constexpr char kIP4Config[] = "org.freedesktop.NetworkManager.IP4Config";
inline constexpr char kSettings[] = "org.freedesktop.NetworkManager.Settings";
inline constexpr char kSettingsConnection[] = "org.freedesktop.NetworkManager.Settings.Connection";

// A connection's settings by section ("connection", "802-11-wireless", ...), as a{sa{sv}}.
using TConnectionSettings = QMap<QString, QVariantMap>;

class TBus {
 public:
  explicit TBus(QDBusConnection connection);

  // The call's reply; an error reply, without a call, for a path that is no object path.
  QDBusMessage Call(const QString& path, const char* interface, const char* member,
                    const QVariantList& arguments = {}) const;
  // The reply's first value when the reply has that signature; otherwise ResultOf's failure.
  TWlanResult Answer(const QString& path, const char* interface, const char* member, const QVariantList& arguments,
                     const char* signature, QVariant& answer) const;
  bool Properties(const QString& path, const char* interface, QVariantMap& properties) const;
  bool Property(const QString& path, const char* interface, const char* name, QVariant& value) const;

 private:
  QDBusConnection connection_;
};

// The D-Bus rule for object paths: "/", or "/" and non-empty elements of [A-Za-z0-9_] separated
// by single slashes. Qt would only warn about another path and send nothing.
bool IsObjectPath(const QString& path);
// Ok for a reply of that signature, Refused for NetworkManager's permission error, else Failed.
TWlanResult ResultOf(const QDBusMessage& reply, const char* signature);
bool Answered(const QDBusMessage& reply, const char* signature);

// Each is false when the value is absent or of another D-Bus type than the one named.
bool ReadUInt(const QVariant& value, uint32_t& number);                   // u
bool ReadByte(const QVariant& value, uint8_t& number);                    // y
bool ReadText(const QVariant& value, QString& text);                      // s
bool ReadBytes(const QVariant& value, QByteArray& bytes);                 // ay
bool ReadPath(const QVariant& value, QString& path);                      // o
bool ReadPaths(const QVariant& value, std::vector<QString>& paths);       // ao
bool ReadMaps(const QVariant& value, std::vector<QVariantMap>& maps);     // aa{sv}
bool ReadSettings(const QVariant& value, TConnectionSettings& settings);  // a{sa{sv}}

}  // namespace networkmanager
