#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings object that an action follows: subscribing to its changes, and the reads and
// capability questions every action asks of it.

#include "core/objects/common_interfaces.h"
#include "signals/settings/settings_objects.h"

#include <QString>

#include <functional>

constexpr TSettingMask kAllSettingBits = ~TSettingMask(0);

class TFollowedSettings {
 public:
  using THandler = std::function<void(TSettingMask changes)>;

  explicit TFollowedSettings(THandler handler) : FHandler(std::move(handler)) {}
  ~TFollowedSettings() { Set(nullptr, 0); }
  TFollowedSettings(const TFollowedSettings&) = delete;
  TFollowedSettings& operator=(const TFollowedSettings&) = delete;

  ISettings* Get() const { return FSettings.get(); }
  // Leaves the old object, follows the new one and runs the handler once with firstChanges, so
  // that the follower shows the present state. False when the object is the one held.
  bool Set(ISettings* settings, TSettingMask firstChanges = kAllSettingBits);

  // Now (SupportsGet / SupportsSet) and natively; false without settings.
  bool CanRead(TSettingIndex setting) const;
  bool CanWrite(TSettingIndex setting) const;
  bool CanReadWrite(TSettingIndex setting) const { return CanRead(setting) && CanWrite(setting); }
  bool NativeReadable(TSettingIndex setting) const;
  bool NativeWritable(TSettingIndex setting) const;
  // The value of a setting, or of an entry of its list; false when there are no settings or the
  // read fails.
  bool Read(TSettingIndex setting, int64_t& value, int64_t entry = 0) const;
  // Most callers leave the result alone: the settings' change notice keeps the followers in
  // step. False when there are no settings or the write was refused.
  bool Write(TSettingIndex setting, int64_t value) const;

 private:
  static void Changed(void* data, IInterface* sender, uint64_t changes);
  TNotifySettingMask Handler() { return {this, &TFollowedSettings::Changed}; }

  THandler FHandler;
  ComPtr<ISettings> FSettings;
};

// "InstrumentToolbar." + the short name of the settings' instrument or channel (with the
// channel's 1-based number) + "."; empty when the owner has no name.
QString ActionTracePrefix(ISettings* settings);
