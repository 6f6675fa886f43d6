#include "services/std_measurements_ini.h"

#include "core/resources/app_ini.h"
#include "core/resources/mem_ini_file.h"

#include <array>

namespace {

constexpr std::array<const char*, kStdMeasurementCount> kStdMeasurementKeys = {"Left",
                                                                               "Right",
                                                                               "RightMinLeft",
                                                                               "Top",
                                                                               "Bottom",
                                                                               "TopMinBottom",
                                                                               "Slope",
                                                                               "Momentary",
                                                                               "Max",
                                                                               "Min",
                                                                               "TopTop",
                                                                               "RMS",
                                                                               "Mean",
                                                                               "Variance",
                                                                               "StdDeviation",
                                                                               "SignalFrequency",
                                                                               "SignalPeriod",
                                                                               "SignalDutyCycle",
                                                                               "SignalDutyCycleInverted",
                                                                               "PulseWidthPositive",
                                                                               "PulseWidthNegative",
                                                                               "THD",
                                                                               "Crest",
                                                                               "RiseTime",
                                                                               "FallTime",
                                                                               "SlewRate",
                                                                               "Power",
                                                                               "dBm",
                                                                               "PeriodCount",
                                                                               "PulseCount",
                                                                               "PulseCountNegative",
                                                                               "EdgeCountRising",
                                                                               "EdgeCountFalling"};

}  // namespace

QString StdMeasurementIniKey(TStdMeasurement member) { return QString::fromLatin1(kStdMeasurementKeys.at(member)); }

TStdMeasurements IniReadStdMeasurements(const TMemIniFile& ini, const QString& section, TStdMeasurements defaults) {
  TStdMeasurements set = 0;
  for (int32_t i = 0; i < kStdMeasurementCount; ++i) {
    const auto member = TStdMeasurement(i);
    QString key = StdMeasurementIniKey(member);
    if (member == smDutyCycleInverted && !ini.ValueExists(section, key)) key = StdMeasurementIniKey(smDutyCycle);
    if (ini.ReadBool(section, key, (defaults & SetOf(member)) != 0)) set |= SetOf(member);
  }
  return set;
}

void IniWriteStdMeasurements(TMemIniFile& ini, const QString& section, TStdMeasurements set,
                             TStdMeasurements notAllowed) {
  for (int32_t i = 0; i < kStdMeasurementCount; ++i) {
    const auto member = TStdMeasurement(i);
    if (notAllowed & SetOf(member)) continue;
    ini.WriteBool(section, StdMeasurementIniKey(member), (set & SetOf(member)) != 0);
  }
}

TStdMeasurements ReadStdMeasurements(const QString& section, TStdMeasurements defaults) {
  TAppIniAccess ini;
  return IniReadStdMeasurements(*ini, section, defaults);
}
