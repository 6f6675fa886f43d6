#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The application-wide store of passwords by identifier, in memory only, and the two events
// through which the user is asked for a password or a new one. Callers decide what is cached.

#include <QHash>
#include <QString>

#include <functional>

using TOnPasswordRequired = std::function<bool(const QString& id, const QString& description, QString& password)>;
using TOnNewPasswordRequired = std::function<bool(const QString& description, QString& password)>;

class TPasswordManager {
 public:
  // The cached password, else the answer of OnPasswordRequired, which is not cached.
  bool TryGetPassword(const QString& id, QString& password, const QString& description);
  void SetPassword(const QString& id, const QString& password) { FCache.insert(id, password); }
  bool TryGetNewPassword(QString& password, const QString& description);

  TOnPasswordRequired OnPasswordRequired;
  TOnNewPasswordRequired OnNewPasswordRequired;

 private:
  QHash<QString, QString> FCache;
};

TPasswordManager& GetPasswordManager();
