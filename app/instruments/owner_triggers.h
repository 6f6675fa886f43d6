#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The triggers of an instrument and of a channel: typed current and next settings whose values
// are read and written through the owner's functions.

#include "instruments/trigger.h"

class TInstrumentTrigger : public TTrigger, public virtual IInstrumentTrigger {
 public:
  TInstrumentTrigger(IInterface* controller, TGetSupports nativeSupportsCurrent, TGetSupports nativeSupportsNext,
                     TPutFunction currentPut, TGetFunction currentGet, TPutFunction nextPut, TGetFunction nextGet);

  ComPtr<IInstrumentTriggerSettings> GetCurrentSettings() override { return GetTriggerSettings(sgCur); }
  ComPtr<IInstrumentTriggerSettings> GetNextSettings() override { return GetTriggerSettings(sgNext); }
  ComPtr<IInstrumentTriggerSettings> GetTriggerSettings(TSettingsGroup level);
  TInstrumentTriggerSettings* SettingsObject(TSettingsGroup level) const;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

// The current settings tell the channel of every reported change at once, even while held.
class TChannelTrigger : public TTrigger, public virtual IChannelTrigger {
 public:
  TChannelTrigger(IInterface* controller, TGetSupports nativeSupportsCurrent, TGetSupports nativeSupportsNext,
                  TPutFunction currentPut, TGetFunction currentGet, TPutFunction nextPut, TGetFunction nextGet);

  ComPtr<IChannelTriggerSettings> GetCurrentSettings() override { return GetTriggerSettings(sgCur); }
  ComPtr<IChannelTriggerSettings> GetNextSettings() override { return GetTriggerSettings(sgNext); }
  ComPtr<IChannelTriggerSettings> GetTriggerSettings(TSettingsGroup level);
  TChannelTriggerSettings* SettingsObject(TSettingsGroup level) const;
  // Interface of this area; no caller in the program yet.
  const TNotifySettingMask& OnCurrentChangedCalled() const;
  void SetOnCurrentChangedCalled(const TNotifySettingMask& handler);

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};
