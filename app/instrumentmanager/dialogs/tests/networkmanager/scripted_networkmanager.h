#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted NetworkManager of scripted_networkmanager.py on a private bus of its own, for the
// life of this object.

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <vector>

class TScriptedNetworkManager {
 public:
  enum class TStart { Started, Unavailable, Failed };

  ~TScriptedNetworkManager();

  // Unavailable when python3-dbus, python3-gi or dbus-daemon is missing.
  TStart Start(bool withNetworkManager = true);
  QString Address() const { return address_; }
  QString Error() const { return error_; }

  // Answers from the scenario from now on and forgets the calls received so far.
  void Serve(const QJsonObject& scenario);
  // The calls of that member received since the last Serve, in order.
  std::vector<QJsonObject> Calls(const QString& member) const;

 private:
  QString FilePath(const char* name) const { return folder_.filePath(QLatin1String(name)); }

  QTemporaryDir folder_;
  QProcess process_;
  QString address_;
  QString error_;
};
