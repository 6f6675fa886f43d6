#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal dialogs that ask the user for a password or for a new one; their fields echo "*".
// They go through the dialog presenter.

#include <QString>

class TPasswordProviderDialog {
 public:
  static bool TryGetPassword(const QString& id, const QString& caption, QString& password);
  static bool TryGetNewPassword(const QString& caption, QString& password);
};

// Start-up: the password manager asks the user through these dialogs.
void RegisterPasswordDialogs();
