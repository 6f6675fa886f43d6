/*
 * Caches the AppConfig settings in one static record and serves them through generated accessors.
 * The first access reads the INI store if start-up has not done so, and finalizing makes the next
 * access read again. The record-length limit is separate: it is computed at each call and not
 * cached.
 */
#include "core/resources/app_config.h"

#include "core/resources/app_ini.h"
#include "core/resources/ini_int64.h"

#include <algorithm>
#include <limits>

namespace {

const QString kSection = QStringLiteral("AppConfig");

struct AppConfigValues {
  bool loaded = false;
  QString factoryInstrumentInfoWritePath;
  int32_t graphDrawStyleDefault = 1;
// The header's key lists are expanded three times here, into fields, reads and accessors, so a key
// added to a list gets all three.
#define LUMETRA_APP_CONFIG_FIELD(name, key, defaultValue) bool name = defaultValue;
  LUMETRA_APP_CONFIG_BOOL_KEYS_GENERAL(LUMETRA_APP_CONFIG_FIELD)
  LUMETRA_APP_CONFIG_BOOL_KEYS_CURSOR_WINDOW(LUMETRA_APP_CONFIG_FIELD)
  LUMETRA_APP_CONFIG_BOOL_KEYS_MEASUREMENTS(LUMETRA_APP_CONFIG_FIELD)
  LUMETRA_APP_CONFIG_BOOL_KEYS_REST(LUMETRA_APP_CONFIG_FIELD)
#undef LUMETRA_APP_CONFIG_FIELD
};

// Gives the record without loading it. InitializeAppConfig must use this one: through Values() it
// would call itself without end, as loaded is still false while it reads.
AppConfigValues& RawValues() {
  static AppConfigValues values;
  return values;
}

AppConfigValues& Values() {
  if (!RawValues().loaded) InitializeAppConfig();
  return RawValues();
}

}  // namespace

void InitializeAppConfig() {
  AppConfigValues& v = RawValues();
  TAppIniAccess ini;
  v.factoryInstrumentInfoWritePath = ini->ReadString(kSection, QStringLiteral("Factory.InstrumentInfoWritePath"), {});
#define LUMETRA_READ_APP_CONFIG_BOOL(name, key, defaultValue) \
  v.name = ini->ReadBool(kSection, QStringLiteral(key), defaultValue);
  LUMETRA_APP_CONFIG_BOOL_KEYS_GENERAL(LUMETRA_READ_APP_CONFIG_BOOL)
  const int32_t drawStyle = ini->ReadInteger(kSection, QStringLiteral("Graph.DrawStyleDefault"), 1);
  // A stored 2 or -1 becomes 1.
  v.graphDrawStyleDefault = drawStyle == 0 || drawStyle == 1 ? drawStyle : 1;
  LUMETRA_APP_CONFIG_BOOL_KEYS_CURSOR_WINDOW(LUMETRA_READ_APP_CONFIG_BOOL)
  LUMETRA_APP_CONFIG_BOOL_KEYS_MEASUREMENTS(LUMETRA_READ_APP_CONFIG_BOOL)
  LUMETRA_APP_CONFIG_BOOL_KEYS_REST(LUMETRA_READ_APP_CONFIG_BOOL)
#undef LUMETRA_READ_APP_CONFIG_BOOL
  v.loaded = true;
}

void FinalizeAppConfig() {
  // The flags keep their old values, but no accessor returns them before the next read has
  // replaced them.
  RawValues().factoryInstrumentInfoWritePath.clear();
  RawValues().loaded = false;
}

QString AppConfigFactoryInstrumentInfoWritePath() { return Values().factoryInstrumentInfoWritePath; }
int32_t AppConfigGraphDrawStyleDefault() { return Values().graphDrawStyleDefault; }

#define LUMETRA_DEFINE_APP_CONFIG_BOOL(name, key, defaultValue) \
  bool AppConfig##name() { return Values().name; }
LUMETRA_APP_CONFIG_BOOL_KEYS_GENERAL(LUMETRA_DEFINE_APP_CONFIG_BOOL)
LUMETRA_APP_CONFIG_BOOL_KEYS_CURSOR_WINDOW(LUMETRA_DEFINE_APP_CONFIG_BOOL)
LUMETRA_APP_CONFIG_BOOL_KEYS_MEASUREMENTS(LUMETRA_DEFINE_APP_CONFIG_BOOL)
LUMETRA_APP_CONFIG_BOOL_KEYS_REST(LUMETRA_DEFINE_APP_CONFIG_BOOL)
#undef LUMETRA_DEFINE_APP_CONFIG_BOOL

int64_t SpecialTimeBaseDataSizeMax() {
  constexpr int64_t kDefault = 100000;
  TAppIniAccess ini;
  return IniReadIntegerHex(*ini, QStringLiteral("Instrument"), QStringLiteral("SpecialTimeBaseDataSizeMax"), kDefault);
}

int64_t GetSpecialTimeBaseDataSizeMax(int64_t instrumentMax) {
  if (instrumentMax != std::numeric_limits<int64_t>::max() && instrumentMax > 0) {
    // For 524288 the power grows to 100000, and 524287 / 100000 = 5 gives 500000. An exact power
    // such as 100000 stays as it is. Subtracting 1 makes 50000 step down to 40000. Comparing with
    // instrumentMax / 10 keeps the multiplication from overflowing.
    int64_t power = 1;
    while (power <= instrumentMax / 10) power *= 10;
    // The largest whole multiple of the power below the maximum.
    if (power < instrumentMax) instrumentMax = (instrumentMax - 1) / power * power;
  }
  // A zero or negative maximum skips the rounding and is returned unchanged if the setting is not
  // smaller.
  return std::min(instrumentMax, SpecialTimeBaseDataSizeMax());
}
