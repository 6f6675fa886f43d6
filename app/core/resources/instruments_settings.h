#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The user's switches for finding, opening and announcing instruments, section "Instruments" of
// the shared INI store. One process-wide object, loaded when first asked for.

#include <cstdint>
#include <functional>

class TMemIniFile;

class TInstrumentsSettings {
 public:
  using TNotify = std::function<void(TInstrumentsSettings* sender)>;
  static constexpr int32_t kAutoOpenAllCount = INT32_MAX;

  void Load();
  void LoadFrom(const TMemIniFile* ini);
  // Writes the keys and the store's file.
  void Save() const;
  void SaveTo(TMemIniFile* ini) const;

  bool DoNotShowInstrumentsDialogAtStartup() const { return FDoNotShowInstrumentsDialogAtStartup; }
  void SetDoNotShowInstrumentsDialogAtStartup(bool value) { FDoNotShowInstrumentsDialogAtStartup = value; }
  bool SearchInstrumentsInLocalNetwork() const { return FSearchInstrumentsInLocalNetwork; }
  void SetSearchInstrumentsInLocalNetwork(bool value);
  bool ConsiderLocalhostAsLocal() const { return FConsiderLocalhostAsLocal; }
  void SetConsiderLocalhostAsLocal(bool value) { FConsiderLocalhostAsLocal = value; }
  bool AutoOpenNetwork() const { return FAutoOpenNetwork; }
  void SetAutoOpenNetwork(bool value) { FAutoOpenNetwork = value; }
  // How many instruments open by themselves; negative values are ignored.
  int32_t AutoOpenCount() const { return FAutoOpenCount; }
  void SetAutoOpenCount(int32_t value);
  bool AutoOpenAll() const { return FAutoOpenCount == kAutoOpenAllCount; }
  void SetAutoOpenAll(bool value);
  bool NotifyLocal() const { return FNotifyLocal; }
  void SetNotifyLocal(bool value) { FNotifyLocal = value; }
  bool NotifyNetwork() const { return FNotifyNetwork; }
  void SetNotifyNetwork(bool value) { FNotifyNetwork = value; }
  bool NotifyNetworkAvailable() const { return FNotifyNetworkAvailable; }
  void SetNotifyNetworkAvailable(bool value) { FNotifyNetworkAvailable = value; }
  bool CloseUnusedDevices() const { return FCloseUnusedDevices; }
  void SetCloseUnusedDevices(bool value) { FCloseUnusedDevices = value; }

  TNotify OnSearchInstrumentsInLocalNetworkChanged;

 private:
  bool FDoNotShowInstrumentsDialogAtStartup = false;
  bool FSearchInstrumentsInLocalNetwork = true;
  bool FConsiderLocalhostAsLocal = false;
  bool FAutoOpenNetwork = true;
  int32_t FAutoOpenCount = 1;
  bool FNotifyLocal = true;
  bool FNotifyNetwork = false;
  bool FNotifyNetworkAvailable = false;
  bool FCloseUnusedDevices = false;
};

// Made and loaded on first use; null once the program has begun to end, so late users (a
// searcher freed at exit) test for it.
TInstrumentsSettings* InstrumentsSettings();
