/*
 * Translates the names in legacy files into device numbers, trigger masks, trigger kinds and
 * measurement bits. Lookups walk small constant tables and ignore case. An unlisted trigger name
 * still gives a usable setting, while an unlisted device name gives 0 and an unlisted measurement
 * an empty mask. The order of the device and measurement tables carries meaning, because a row's
 * position is its number or bit. A separate helper inserts a value into an array at a checked
 * position.
 */
#include "sinks/legacy/pravix_tables.h"

#include "signals/settings/trigger_interfaces.h"

#include <array>
#include <stdexcept>

namespace {

// The device number is the row plus 1, and the screen import tests for number 3, so rows must not
// be reordered. The voltmeter has no screen keys of its own here and shares those of the
// oscilloscope.
const std::array<TPravixDevice, 4> kDevices{{
    {"Oscilloscope", "Oscilloscope", "ScopeMemo ", "SCOPE CURSOR READOUT Channel "},
    {"Transient recorder", "Transient Recorder", "TransientMemo ", "TRANS CURSOR READOUT Channel "},
    {"Spectrum analyzer", "Spectrum Analyzer", "SpectrumMemo ", "SPECTRUM CURSOR READOUT Channel "},
    {"Voltmeter", "Oscilloscope", "ScopeMemo ", "SCOPE CURSOR READOUT Channel "},
}};

bool SameText(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Shifts an unsigned value, so n may run from 0 to 63.
constexpr int64_t Bit(int n) { return int64_t(uint64_t(1) << n); }

struct TSourceName {
  const char* Name;
  int64_t SourceOR, SourceAND;
};
// Channel n owns bit n - 1, so 3 means Ch1 and Ch2 together: "Or" puts them in the OR mask, "And"
// in the AND mask. Rows with two zeros select no source at all.
const TSourceName kSources[] = {
    {"Ch1", 1, 0},
    {"Ch2", 2, 0},
    {"Ch3", 4, 0},
    {"Ch4", 8, 0},
    {"External", Bit(trigger_source::kExternal1), 0},
    {"Analog external", Bit(trigger_source::kExternalAnalog), 0},
    {"And", 0, 3},
    {"Or", 3, 0},
    {"Xor", 0, 0},
    {"NoTrig", 0, 0},
    {"NeverTrig", 0, 0},
    {"PxiExt", Bit(trigger_source::kExternal2), 0},
    {"GenStart", Bit(trigger_source::kGeneratorStart), 0},
    {"GenStop", Bit(trigger_source::kGeneratorStop), 0},
    {"GenNew", Bit(trigger_source::kGeneratorNewPeriod), 0},
    {"Unknown", 0, 0},
};

struct TKindName {
  const char* Name;
  TTriggerKind Kind;
};
const TKindName kKinds[] = {
    {"Rising", tkRisingEdge},
    {"Falling", tkFallingEdge},
    {"InWindow", tkInWindow},
    {"OutWindow", tkOutWindow},
};

}  // namespace

// Returns 0 for an unlisted name. That result must be checked before it reaches PravixDevice,
// which accepts 1 to 4 only.
int32_t PravixDeviceNumber(const QString& AName) {
  for (size_t i = 0; i < kDevices.size(); ++i)
    if (SameText(AName, kDevices[i].Name)) return int32_t(i) + 1;
  return 0;
}

// Number 0 wraps to a huge index, which at() rejects with std::out_of_range just like a number
// above 4.
const TPravixDevice& PravixDevice(int32_t ANumber) { return kDevices.at(size_t(ANumber - 1)); }

void PravixTriggerSource(const QString& AName, int64_t& ASourceOR, int64_t& ASourceAND) {
  for (const TSourceName& s : kSources)
    if (SameText(AName, s.Name)) {
      ASourceOR = s.SourceOR;
      ASourceAND = s.SourceAND;
      return;
    }
  // An unlisted name triggers on Ch1. This differs from the listed name "Unknown", which sets both
  // masks to 0.
  ASourceOR = 1;
  ASourceAND = 0;
}

TTriggerKind PravixTriggerKind(const QString& AName) {
  // The television, net, pulse-count and glitch kinds of the old software have no match here
  // and trigger on a rising edge, like an unknown name.
  for (const TKindName& k : kKinds)
    if (SameText(AName, k.Name)) return k.Kind;
  return tkRisingEdge;
}

// The index of a name is its bit in the measurement mask, from 0 for "Voltage left" to 32 for
// "EdgeCountFalling", so entries can't be moved or removed. The list is built once, on the first
// call, and the returned reference stays valid.
const std::vector<QString>& PravixMeasurementNames() {
  static const std::vector<QString> names = {"Voltage left",
                                             "Voltage right",
                                             "Voltage difference",
                                             "smTop",
                                             "smBottom",
                                             "smTopMinBottom",
                                             "Slope",
                                             "Momentary",
                                             "Maximum",
                                             "Minimum",
                                             "Peak-Peak",
                                             "True RMS",
                                             "Mean",
                                             "Variance",
                                             "StdDev",
                                             "Frequency",
                                             "Period",
                                             "Duty cycle",
                                             "Duty cycle",
                                             "Pulse width positive",
                                             "Pulse width negative",
                                             "THD",
                                             "Crest",
                                             "Rise time left",
                                             "Fall time",
                                             "Slew rate left",
                                             "Power",
                                             "dBm",
                                             "PeriodCount",
                                             "PulseCount",
                                             "PulseCountNegative",
                                             "EdgeCountRising",
                                             "EdgeCountFalling"};
  return names;
}

// Does not stop at the first match, because "Duty cycle" is listed twice and must set both bits 17
// and 18. "Period" sets bit 16 alone. The 1 is widened to the mask type before the shift, as bit
// 32 would not fit a 32-bit integer.
TStdMeasurements PravixMeasurementMask(const QString& AName) {
  TStdMeasurements mask = 0;
  const auto& names = PravixMeasurementNames();
  for (size_t m = 0; m < names.size(); ++m)
    if (AName.compare(names[m], Qt::CaseInsensitive) == 0) mask |= TStdMeasurements(1) << m;
  return mask;
}

// A negative index appends, and so does an index equal to the size. Inserting 6 at index 1 of {5,
// 7} gives {5, 6, 7}. A larger index throws before the array is touched.
void InsertCardinal(std::vector<uint32_t>& AValues, uint32_t AValue, int32_t AIndex) {
  if (AIndex < 0) {
    AValues.push_back(AValue);
    return;
  }
  if (size_t(AIndex) > AValues.size()) throw std::out_of_range("InsertCardinal: index beyond the array");
  AValues.insert(AValues.begin() + AIndex, AValue);
}
