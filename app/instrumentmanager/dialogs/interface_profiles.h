#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The connections the access-point setup took the computer's WLAN interfaces from: one entry
// per interface, restored when the instrument is disconnected and when the application ends.
// The list lives for the whole process.

#include <QString>

#include <vector>

class IWlanBackend;

struct TInterfaceProfile {
  QString InterfaceGuid;  // the back end's name of the interface
  QString Profile;        // the saved connection to return to; empty: none, only disconnect
};
using TInterfaceProfileArray = std::vector<TInterfaceProfile>;

const TInterfaceProfileArray& InterfaceProfiles();

// Connects the interface with a saved profile and waits until it is connected; false without a
// WLAN or a profile.
bool ConnectWlanProfile(IWlanBackend* wlan, const QString& interface, const QString& profile);
// Replaces the interface's entry or appends one.
void RememberInterfaceProfile(const QString& interface, const QString& profile);
// Connects the interface's entry and drops it; false when there was none or it did not connect
// (the caller then disconnects the interface).
bool RestoreInterfaceProfile(IWlanBackend* wlan, const QString& interface);
// The application's shut-down: every entry is connected again, or its interface disconnected.
void RestoreAllInterfaceProfiles();
