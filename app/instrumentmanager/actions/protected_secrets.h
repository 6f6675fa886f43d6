#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Passwords kept in the settings file are enciphered (AES-256-GCM) under a random key of the
// user, kept in a file only the user can read beside the settings file. This keeps them from
// casual reading of the settings; it does not guard them against the same user.

#include <QString>

class TMemIniFile;

// The stored form of a secret: a marked, enciphered text. An empty secret stays empty.
QString ProtectSecret(const QString& secret);
// The secret of a stored form. A text without the mark is taken as it stands (older files kept
// passwords in clear text); a marked text that does not decipher under this user's key gives an
// empty secret.
QString UnprotectSecret(const QString& stored);

QString ReadProtectedString(const TMemIniFile& ini, const QString& section, const QString& key);
void WriteProtectedString(TMemIniFile& ini, const QString& section, const QString& key, const QString& secret);

// The file holding this user's key, made with the first protected secret.
QString SecretKeyFileName();
