/*
 * Moves the instrument switches between the INI store and one settings object that is created on
 * demand. InstrumentsSettings builds the object and loads it once; after that the setters change
 * memory only, and Save has to be called to make a change last. LoadFrom and SaveTo work on a
 * store the caller supplies, and must use the same keys to round-trip. An end flag outlives the
 * object and guards access during program exit.
 */
#include "core/resources/instruments_settings.h"

#include "core/resources/app_ini.h"

#include <memory>

namespace {

const QString kSection = QStringLiteral("Instruments");
const QString kDoNotShowKey = QStringLiteral("Do not show instruments dialog at startup");
const QString kSearchKey = QStringLiteral("Search instruments in local network");
const QString kLocalhostKey = QStringLiteral("Consider localhost as local");
const QString kAutoOpenNetworkKey = QStringLiteral("Auto open network");
const QString kAutoOpenCountKey = QStringLiteral("Auto open count");
const QString kNotifyLocalKey = QStringLiteral("Notify local");
const QString kNotifyNetworkKey = QStringLiteral("Notify network");
const QString kNotifyAvailableKey = QStringLiteral("Notify network available");
const QString kCloseUnusedKey = QStringLiteral("Close unused devices");

// Trivially destructible, so it can still be read while other statics are destroyed.
bool gInstrumentsSettingsEnded = false;

// Owns the settings object. Its destructor raises the flag before freeing the object, so a call to
// InstrumentsSettings made during that destruction already gets null.
struct TInstrumentsSettingsHolder {
  std::unique_ptr<TInstrumentsSettings> settings;
  ~TInstrumentsSettingsHolder() {
    gInstrumentsSettingsEnded = true;
    settings.reset();
  }
};

}  // namespace

void TInstrumentsSettings::Load() {
  TAppIniAccess ini;
  LoadFrom(&*ini);
}

// Assigns the fields directly, so loading does not fire OnSearchInstrumentsInLocalNetworkChanged.
// The defaults given here repeat the field initialisers in the class; change both together.
void TInstrumentsSettings::LoadFrom(const TMemIniFile* ini) {
  if (!ini) return;
  FDoNotShowInstrumentsDialogAtStartup = ini->ReadBool(kSection, kDoNotShowKey, false);
  FSearchInstrumentsInLocalNetwork = ini->ReadBool(kSection, kSearchKey, true);
  FConsiderLocalhostAsLocal = ini->ReadBool(kSection, kLocalhostKey, false);
  FAutoOpenNetwork = ini->ReadBool(kSection, kAutoOpenNetworkKey, true);
  const int32_t count = ini->ReadInteger(kSection, kAutoOpenCountKey, 1);
  // A negative stored count falls back to 1, while 0 is kept and means that none opens by itself.
  FAutoOpenCount = count < 0 ? 1 : count;
  FNotifyLocal = ini->ReadBool(kSection, kNotifyLocalKey, true);
  FNotifyNetwork = ini->ReadBool(kSection, kNotifyNetworkKey, false);
  FNotifyNetworkAvailable = ini->ReadBool(kSection, kNotifyAvailableKey, false);
  FCloseUnusedDevices = ini->ReadBool(kSection, kCloseUnusedKey, false);
}

void TInstrumentsSettings::Save() const {
  TAppIniAccess ini;
  SaveTo(&*ini);
  // SaveTo only changes the store in memory; this call writes its file.
  ini->UpdateFile();
}

void TInstrumentsSettings::SaveTo(TMemIniFile* ini) const {
  if (!ini) return;
  ini->WriteBool(kSection, kDoNotShowKey, FDoNotShowInstrumentsDialogAtStartup);
  ini->WriteBool(kSection, kSearchKey, FSearchInstrumentsInLocalNetwork);
  ini->WriteBool(kSection, kLocalhostKey, FConsiderLocalhostAsLocal);
  ini->WriteBool(kSection, kAutoOpenNetworkKey, FAutoOpenNetwork);
  ini->WriteInteger(kSection, kAutoOpenCountKey, FAutoOpenCount);
  ini->WriteBool(kSection, kNotifyLocalKey, FNotifyLocal);
  ini->WriteBool(kSection, kNotifyNetworkKey, FNotifyNetwork);
  ini->WriteBool(kSection, kNotifyAvailableKey, FNotifyNetworkAvailable);
  ini->WriteBool(kSection, kCloseUnusedKey, FCloseUnusedDevices);
}

void TInstrumentsSettings::SetSearchInstrumentsInLocalNetwork(bool value) {
  // Leaving early on an equal value keeps the handler from running without a change. The field is
  // set before the call, so the handler already reads the new value.
  if (value == FSearchInstrumentsInLocalNetwork) return;
  FSearchInstrumentsInLocalNetwork = value;
  if (OnSearchInstrumentsInLocalNetworkChanged) OnSearchInstrumentsInLocalNetworkChanged(this);
}

void TInstrumentsSettings::SetAutoOpenCount(int32_t value) {
  if (value >= 0) FAutoOpenCount = value;
}

void TInstrumentsSettings::SetAutoOpenAll(bool value) {
  // The comparison protects a chosen count: with 5 stored, passing false leaves 5, whereas passing
  // false while all are opened resets it to 1.
  if (value != AutoOpenAll()) FAutoOpenCount = value ? kAutoOpenAllCount : 1;
}

TInstrumentsSettings* InstrumentsSettings() {
  static TInstrumentsSettingsHolder holder;
  // Tested before the holder is touched, because the holder may already be destroyed at this
  // point.
  if (gInstrumentsSettingsEnded) return nullptr;
  if (!holder.settings) {
    holder.settings = std::make_unique<TInstrumentsSettings>();
    holder.settings->Load();
  }
  return holder.settings.get();
}
