/*
 * Maps the automatic setup's defaults to keys of one INI section and back: six on/off keys for the
 * setup kinds and two numbers for the measure times. Reading supplies a default for each absent
 * key, so an empty section still gives a complete set. Reading and writing share the key table, so
 * a written set of kinds reads back as the same bits.
 */
#include "binding/auto_setup_ini.h"

#include "core/resources/mem_ini_file.h"

namespace {

const QString kAutoSetupSection = QStringLiteral("AutoSetup");
// Indexed by the value of TSetupKind, so the order must follow that enum: entry 2, Range, stands
// for bit 1 << 2 = 4.
const char* const kSetupKindKeys[] = {"SampleFrequency", "RecordLength", "Range",
                                      "TrigTimeOut",     "TrigLevel",    "TrigHyst"};

}  // namespace

TSetupKinds IniReadSetupKinds(const TMemIniFile& ini) {
  // Built up from zero: with TrigLevel alone switched off, the result is 63 - 16 = 47.
  TSetupKinds kinds = 0;
  for (int kind = 0; kind < 6; ++kind)
    if (ini.ReadBool(kAutoSetupSection, QLatin1String(kSetupKindKeys[kind]), true))
      kinds |= SetupKindBit(TSetupKind(kind));
  return kinds;
}

void IniWriteSetupKinds(TMemIniFile& ini, TSetupKinds kinds) {
  for (int kind = 0; kind < 6; ++kind)
    ini.WriteBool(kAutoSetupSection, QLatin1String(kSetupKindKeys[kind]), kinds & SetupKindBit(TSetupKind(kind)));
}

TAutoSetupSettings IniReadAutoSetupSettings(const TMemIniFile& ini) {
  TAutoSetupSettings settings;
  settings.SetupKinds = IniReadSetupKinds(ini);
  settings.MeasureTimeMaxOnce = ini.ReadFloat(kAutoSetupSection, QStringLiteral("MeasureTimeMaxOnce"), 2.0);
  settings.MeasureTimeMaxContinuous = ini.ReadFloat(kAutoSetupSection, QStringLiteral("MeasureTimeMaxContinuous"), 0.5);
  return settings;
}

void IniWriteAutoSetupSettings(TMemIniFile& ini, const TAutoSetupSettings& settings) {
  IniWriteSetupKinds(ini, settings.SetupKinds);
  ini.WriteFloat(kAutoSetupSection, QStringLiteral("MeasureTimeMaxOnce"), settings.MeasureTimeMaxOnce);
  ini.WriteFloat(kAutoSetupSection, QStringLiteral("MeasureTimeMaxContinuous"), settings.MeasureTimeMaxContinuous);
}

bool SameAutoSetupSettings(const TAutoSetupSettings& a, const TAutoSetupSettings& b) {
  return a.SetupKinds == b.SetupKinds && a.MeasureTimeMaxOnce == b.MeasureTimeMaxOnce &&
         a.MeasureTimeMaxContinuous == b.MeasureTimeMaxContinuous;
}
