/*
 * Builds the current and next settings of instrument and channel triggers and hands them out as
 * typed interfaces. The constructors choose the concrete settings classes, and the accessors cast
 * back to them without a check, so both must change together. Reads, writes and support queries of
 * the settings go through functions passed in at construction.
 */
#include "instruments/owner_triggers.h"

namespace {

constexpr TSettingMask kCachable = 0xEFFDFFF, kCachableIndices = 0x1000000;

// Gives instrument and channel settings, current and next alike, the same cache masks. The
// functions are moved into the new object, so a caller cannot use its copies afterwards.
template <class TSettings>
TSettings* MakeSettings(IInterface* controller, TPutFunction put, TGetFunction get, TGetSupports supports) {
  auto* settings = NewObject<TSettings>(controller, std::move(put), std::move(get), std::move(supports));
  settings->SetCachable(kCachable);
  settings->SetCachableIndices(kCachableIndices);
  return settings;
}

}  // namespace

TInstrumentTrigger::TInstrumentTrigger(IInterface* controller, TGetSupports nativeSupportsCurrent,
                                       TGetSupports nativeSupportsNext, TPutFunction currentPut,
                                       TGetFunction currentGet, TPutFunction nextPut, TGetFunction nextGet)
    : TTrigger(controller, std::move(nativeSupportsCurrent), std::move(nativeSupportsNext)) {
  // The support functions have already been moved into the base class, so the settings ask through
  // this trigger. The lambda holds a plain pointer: the settings must not query support after the
  // trigger is gone.
  FSettings[sgCur] =
      MakeSettings<TInstrumentTriggerSettings>(controller, std::move(currentPut), std::move(currentGet),
                                               [this](uint32_t options) { return NativeSupportsCurrent(options); });
  FSettings[sgNext] =
      MakeSettings<TInstrumentTriggerSettings>(controller, std::move(nextPut), std::move(nextGet),
                                               [this](uint32_t options) { return NativeSupportsNext(options); });
}

bool TInstrumentTrigger::GetOwnInterface(const QUuid& iid, void** obj) {
  // Answers its own interface first and leaves other IDs to the base class.
  if (iid == IInstrumentTrigger::IID) return Provide<IInstrumentTrigger>(this, obj);
  return TTrigger::GetOwnInterface(iid, obj);
}

// A level other than sgCur selects the next settings, so an unexpected value never indexes outside
// these two entries.
TInstrumentTriggerSettings* TInstrumentTrigger::SettingsObject(TSettingsGroup level) const {
  return static_cast<TInstrumentTriggerSettings*>(FSettings[level == sgCur ? sgCur : sgNext]);
}

ComPtr<IInstrumentTriggerSettings> TInstrumentTrigger::GetTriggerSettings(TSettingsGroup level) {
  return ComPtr<IInstrumentTriggerSettings>(static_cast<IInstrumentTriggerSettings*>(SettingsObject(level)));
}

TChannelTrigger::TChannelTrigger(IInterface* controller, TGetSupports nativeSupportsCurrent,
                                 TGetSupports nativeSupportsNext, TPutFunction currentPut, TGetFunction currentGet,
                                 TPutFunction nextPut, TGetFunction nextGet)
    : TTrigger(controller, std::move(nativeSupportsCurrent), std::move(nativeSupportsNext)) {
  // Only the current settings use the extended class, which carries the OnChangedCalled handler;
  // the next settings below are plain.
  FSettings[sgCur] =
      MakeSettings<TChannelTriggerSettingsEx>(controller, std::move(currentPut), std::move(currentGet),
                                              [this](uint32_t options) { return NativeSupportsCurrent(options); });
  FSettings[sgNext] =
      MakeSettings<TChannelTriggerSettings>(controller, std::move(nextPut), std::move(nextGet),
                                            [this](uint32_t options) { return NativeSupportsNext(options); });
}

bool TChannelTrigger::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IChannelTrigger::IID) return Provide<IChannelTrigger>(this, obj);
  return TTrigger::GetOwnInterface(iid, obj);
}

TChannelTriggerSettings* TChannelTrigger::SettingsObject(TSettingsGroup level) const {
  return static_cast<TChannelTriggerSettings*>(FSettings[level == sgCur ? sgCur : sgNext]);
}

ComPtr<IChannelTriggerSettings> TChannelTrigger::GetTriggerSettings(TSettingsGroup level) {
  return ComPtr<IChannelTriggerSettings>(static_cast<IChannelTriggerSettings*>(SettingsObject(level)));
}

// The downcast holds because the constructor puts the extended class at sgCur; the same cast on
// sgNext would be invalid. The reference is to the live handler, so a later set shows through it.
const TNotifySettingMask& TChannelTrigger::OnCurrentChangedCalled() const {
  return static_cast<TChannelTriggerSettingsEx*>(FSettings[sgCur])->OnChangedCalled;
}

void TChannelTrigger::SetOnCurrentChangedCalled(const TNotifySettingMask& handler) {
  static_cast<TChannelTriggerSettingsEx*>(FSettings[sgCur])->OnChangedCalled = handler;
}
