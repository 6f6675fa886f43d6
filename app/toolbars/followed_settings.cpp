/*
 * Keeps one subscription to a settings object and passes its change masks to a handler. Set moves
 * the subscription, the capability checks test one bit of the object's support masks, and Read and
 * Write turn negative result codes into false.
 */
#include "toolbars/followed_settings.h"

#include "core/objects/kx_object.h"
#include "signals/settings/instrument_interfaces.h"

bool TFollowedSettings::Set(ISettings* settings, TSettingMask firstChanges) {
  if (settings == FSettings.get()) return false;
  // Done while FSettings still holds the old object, which would otherwise keep calling this one.
  if (FSettings) FSettings->RemoveChangeHandler(Handler());
  FSettings = settings;
  if (FSettings) {
    FSettings->AddChangeHandler(Handler());
    // Not run for null, so a follower is not told here that its settings are gone.
    FHandler(firstChanges);
  }
  return true;
}

bool TFollowedSettings::CanRead(TSettingIndex setting) const {
  return FSettings && (FSettings->GetSupportsGet() & SettingBit(setting));
}
bool TFollowedSettings::CanWrite(TSettingIndex setting) const {
  return FSettings && (FSettings->GetSupportsSet() & SettingBit(setting));
}
bool TFollowedSettings::NativeReadable(TSettingIndex setting) const {
  return FSettings && (FSettings->GetNativeSupportsGet() & SettingBit(setting));
}
bool TFollowedSettings::NativeWritable(TSettingIndex setting) const {
  return FSettings && (FSettings->GetNativeSupportsSet() & SettingBit(setting));
}

bool TFollowedSettings::Read(TSettingIndex setting, int64_t& value, int64_t entry) const {
  if (!FSettings) return false;
  // Get takes the entry in and returns the value in the same variable; the copy keeps value
  // untouched on failure.
  int64_t n = entry;
  if (FSettings->Get(setting, n) < 0) return false;
  value = n;
  return true;
}

bool TFollowedSettings::Write(TSettingIndex setting, int64_t value) const {
  return FSettings && FSettings->Put(setting, value) >= 0;
}

void TFollowedSettings::Changed(void* data, IInterface*, uint64_t changes) {
  static_cast<TFollowedSettings*>(data)->FHandler(changes);
}

QString ActionTracePrefix(ISettings* settings) {
  const ComPtr<IInterface> controller = settings ? settings->GetController() : nullptr;
  const ComPtr<IKXObject> named = QueryAs<IKXObject>(controller.get());
  if (!named) return {};
  // The name comes without its number, since channels add their own: a channel 0 named Ch gives
  // "InstrumentToolbar.Ch1.".
  QString prefix = QStringLiteral("InstrumentToolbar.") + named->GetName(0, TNameFlags(nfShort | nfNoNumber));
  if (const ComPtr<IChannel> channel = QueryAs<IChannel>(controller.get()))
    prefix += QString::number(channel->GetChannelNr() + 1);
  return prefix + QLatin1Char('.');
}
