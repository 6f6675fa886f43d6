// SPDX-License-Identifier: GPL-3.0-or-later
// How the validated generator accepts a write: the checks before the value is stored, the
// clipping rules, and the dependent values that follow each change.
#include "generator/valid_fg.h"

#include "generator/fg_fixed_point.h"
#include "instruments/trigger_inputs.h"
#include "instruments/trigger_settings.h"
#include "objectmodel/items/item_list_object.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr TSettingMask Bit(TSettingIndex i) { return SettingBit(i); }
constexpr TSettingMask Bits(std::initializer_list<TSettingIndex> indices) {
  TSettingMask mask = 0;
  for (TSettingIndex i : indices) mask |= SettingBit(i);
  return mask;
}

// The settings a write stores; the stop is a command, not a value.
constexpr TSettingMask kStoredSettings = 0xDB86556C;
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min(), kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kOne52 = int64_t(1) << 52, kOne32 = int64_t(1) << 32;
// The burst modes that need a gate input.
constexpr int64_t kGatedBurstModes = 0x3FC;

constexpr TSettingMask kBurstCountSettings =
    Bits({fgs::BurstCount, fgs::BurstCountMax, fgs::BurstSampleCount, fgs::BurstSampleCountMax});

// The settings a signal type hides and those it shows.
constexpr TSettingMask kTypeHidden = 0xC9823000;
// Indexed by signal type. Each entry is a subset of kTypeHidden: a bit shown for one type but
// missing from the hidden mask would stay set after a change to another type.
constexpr TSettingMask kTypeShown[] = {0x1823000, 0x1823000, 0x1823000, 0, 0x1003000, 0x1803000, 0xC9803000};

double Fixed(int64_t n, int bits) { return FromFixedPoint(n, bits); }

// The settings of a burst mode: its counts and their maxima.
TSettingMask BurstModeSettings(int64_t burstMode) {
  if (burstMode == int64_t(1) << bmCount) return Bits({fgs::BurstCount, fgs::BurstCountMax});
  if (burstMode == int64_t(1) << bmSampleCount || burstMode == int64_t(1) << bmSampleCountOutput)
    return Bits({fgs::BurstSampleCount, fgs::BurstSampleCountMax});
  return 0;
}

// Answers whether n was changed, which the callers turn into the result 1 for a clipped write.
bool ClipInto(int64_t& n, int64_t low, int64_t high) {
  const int64_t x = n < low ? low : (n > high ? high : n);
  const bool changed = x != n;
  n = x;
  return changed;
}

}  // namespace

void TValidFG::ReportChanged(TSettingMask mask) { CurrentSettings()->Changed(mask); }

// Writes a dependent value past PreCheck and React, so a reaction can set other settings without
// starting further reactions. Whoever needs the follow-up steps must call them. An equal value
// reports nothing.
void TValidFG::Store(TSettingIndex setting, int64_t n) {
  if (GeneratorValue(setting) == n) return;
  GeneratorValue(setting) = n;
  ReportChanged(Bit(setting));
}

HRESULT TValidFG::DoSetCurrent(TSettingIndex setting, int64_t n) {
  TFGSettings* settings = CurrentSettings();
  // Changes are held until the end, so a write and the dependent values it moves are released
  // together. The code below has no return before ReleaseChanges, and a new branch must keep it
  // that way.
  settings->HoldChanges();
  HRESULT result = TCustomTriggerFG::DoSetCurrent(setting, n);
  if (setting <= 63 && (settings->GetSupportsSet() & Bit(setting))) {
    // Taken before the value is stored, because CommonTail compares it with the burst modes
    // available afterwards.
    const uint64_t burstModesBefore = AvailableBurstModesNow();
    // PreCheck may alter n, and from here on the altered value counts. A clipped write returns 1,
    // which is not negative, so it is stored and the caller still learns of the clipping.
    result = PreCheck(setting, n);
    if (result >= 0) {
      if (kStoredSettings & Bit(setting)) {
        // Compared after clipping: a request above the maximum while the maximum is already set
        // returns 1 but triggers no reaction.
        if (GeneratorValue(setting) != n) {
          GeneratorValue(setting) = n;
          ReportChanged(Bit(setting));
          React(setting, n);
          CommonTail(setting, burstModesBefore);
        }
      } else if (setting == fgs::Stop) {
        GeneratorValue(fgs::Start) = 0;
        ReportChanged(Bits({fgs::SupportsSet, fgs::Stop}));
      }
      // Pending changes that became writable are announced again; the output state only when it
      // changes, since the gate hands everything over on that bit.
      ReportChanged(TSettingMask(GeneratorValue(fgs::SupportsSet)) & FChangeBackup[0][0] & ~Bit(fgs::OutputOn));
    }
  }
  settings->ReleaseChanges();
  return result;
}

HRESULT TValidFG::DryRunCurrent(TSettingIndex setting, int64_t& n) {
  // Stop is refused here as well, since it is not among the stored settings. The index is tested
  // first because a setting above 63 has no bit in the masks.
  if (setting > 63 || !(CurrentSettings()->GetSupportsSet() & Bit(setting)) || !(kStoredSettings & Bit(setting)))
    return E_NOTIMPL;
  return PreCheck(setting, n);
}

// A negative result refuses the write, S_OK accepts it and 1 accepts it with n clipped. Only n is
// altered, which lets DryRunCurrent share these checks with the real write.
HRESULT TValidFG::PreCheck(TSettingIndex setting, int64_t& n) {
  const auto clip = [&n](int64_t to) {
    n = to;
    return HRESULT(1);
  };
  switch (setting) {
    case fgs::Start:
      if (n < -1) return E_INVALIDARG;
      // A start with 0 runs the stored burst count: with BurstCount at 5, n becomes 5. The value
      // -1 passes through unchanged.
      if (n == 0) n = GeneratorValue(fgs::BurstCount);
      return S_OK;
    case fgs::Stop: return n < 0 ? E_INVALIDARG : S_OK;
    // The mode is held as a single bit: 1 is gmSignalFrequency and 2 is gmSampleFrequency.
    case fgs::Mode: return n == 1 || n == 2 ? S_OK : E_INVALIDARG;
    case fgs::BurstCount:
      if (n < -1 || n == 0) return E_INVALIDARG;
      return n > GeneratorValue(fgs::BurstCountMax) ? clip(GeneratorValue(fgs::BurstCountMax)) : S_OK;
    case fgs::BurstSampleCount:
      // Limited like the burst count; the hardware's own answer still wins when it stores back.
      return n > GeneratorValue(fgs::BurstSampleCountMax) ? clip(GeneratorValue(fgs::BurstSampleCountMax)) : S_OK;
    case fgs::SignalType:
      // Unsupported types are masked out before the test for a single bit. With 0b0010 supported,
      // a request of 0b0110 becomes 0b0010 and is accepted; with both bits supported it is refused
      // as ambiguous, and with neither the remaining 0 is refused too.
      n &= GeneratorValue(fgs::SignalTypes);
      return std::has_single_bit(uint64_t(n)) ? S_OK : E_INVALIDARG;
    case fgs::Frequency:
      if (n < 0) return E_INVALIDARG;
      if (n > GeneratorValue(fgs::FrequencyMax)) return clip(GeneratorValue(fgs::FrequencyMax));
      if (n < GeneratorValue(fgs::FrequencyMin)) return clip(GeneratorValue(fgs::FrequencyMin));
      return FrequencyRule(n, CurrentMode()) ? 1 : S_OK;
    case fgs::Amplitude: return AmplitudeRule(n) ? 1 : S_OK;
    case fgs::Offset:
      if (n < GeneratorValue(fgs::OffsetMin)) return clip(GeneratorValue(fgs::OffsetMin));
      if (n > GeneratorValue(fgs::OffsetMax)) return clip(GeneratorValue(fgs::OffsetMax));
      return OffsetRule(n) ? 1 : S_OK;
    case fgs::Symmetry:
      if (n < 0) return clip(0);
      if (n > kOne52) return clip(kOne52);
      return VerifySymmetry(n, CurrentSignalType()) ? 1 : S_OK;
    case fgs::DataSizeArbitrary:
      if (n <= 0) return E_INVALIDARG;
      if (n > GeneratorValue(fgs::DataSizeArbitraryMax)) return clip(GeneratorValue(fgs::DataSizeArbitraryMax));
      return CheckDataSizeArbitrary(n);
    case fgs::Phase:
      if (n < -kOne32) return clip(-kOne32);
      if (n > kOne32) return clip(kOne32);
      return VerifyPhase(n, CurrentSignalType()) ? 1 : S_OK;
    case fgs::BurstMode: {
      // A value that is not exactly one of the bits 0 to 9 is invalid. A well-formed mode that the
      // present state does not offer gets E_NOTIMPL instead, so callers can tell the two apart.
      if (!std::has_single_bit(uint64_t(n)) || std::countr_zero(uint64_t(n)) >= 10) return E_INVALIDARG;
      return (AvailableBurstModesNow() & uint64_t(n)) ? S_OK : E_NOTIMPL;
    }
    case fgs::Width: return WidthRule(n) ? 1 : S_OK;
    case fgs::LeadingEdgeTime: return LeadingEdgeRule(n) ? 1 : S_OK;
    case fgs::TrailingEdgeTime: return TrailingEdgeRule(n) ? 1 : S_OK;
    default: return S_OK;
  }
}

HRESULT TValidFG::CheckDataSizeArbitrary(int64_t& n) { return VerifyDataSize(n, CurrentMode()) ? 1 : S_OK; }

// ---- the rules with the present state ----

double TValidFG::SignalFrequency() {
  const double frequency = Fixed(GeneratorValue(fgs::Frequency), fg::kFrequencyBits);
  if (CurrentMode() == gmSignalFrequency) return frequency;
  const int64_t samples = GeneratorValue(fgs::DataSizeCurrent);
  // A sample frequency of 1 MHz with 1000 samples per period is a signal frequency of 1 kHz.
  // Without samples the result is 0, which VerifyEdgeTime takes as no room for edges and
  // VerifyWidth as no upper end.
  return samples > 0 ? frequency / double(samples) : 0;
}

bool TValidFG::FrequencyRule(int64_t& n, TGeneratorMode mode) {
  double width = 0;
  if (CurrentSignalType() == gstPulse && n > 0) {
    double frequency = Fixed(n, fg::kFrequencyBits);
    if (mode == gmSampleFrequency) frequency *= double(GeneratorValue(fgs::DataSizeCurrent));
    const double period = frequency > 0 ? 1 / frequency : 0;
    // The stored width may stem from a lower frequency, so it is capped at the period of the
    // proposed one: 300 µs stored and 10 kHz requested in gmSignalFrequency give 100 µs.
    width = std::clamp(Fixed(GeneratorValue(fgs::Width), fg::kFractionBits), 0.0, period);
  }
  return VerifyFrequency(n, mode, CurrentSignalType(), width);
}

// Checks against the stored offset, while OffsetRule checks against the stored amplitude. When
// both are to be adjusted, the one settled first therefore decides how much room the other gets.
bool TValidFG::AmplitudeRule(int64_t& n) {
  return VerifyAmplitude(n, CurrentSignalType(), Fixed(GeneratorValue(fgs::Offset), fg::kVoltageBits),
                         GeneratorValue(fgs::OutputInvert) != 0);
}

bool TValidFG::OffsetRule(int64_t& n) {
  return VerifyOffset(n, CurrentSignalType(), Fixed(GeneratorValue(fgs::Amplitude), fg::kVoltageBits),
                      GeneratorValue(fgs::OutputInvert) != 0);
}

// The stored trailing edge is passed as the other edge, and TrailingEdgeRule swaps the roles, so
// each edge is limited to the room the other leaves.
bool TValidFG::LeadingEdgeRule(int64_t& n) {
  return VerifyLeadingEdgeTime(n, CurrentSignalType(), SignalFrequency(),
                               Fixed(GeneratorValue(fgs::Symmetry), fg::kFractionBits),
                               Fixed(GeneratorValue(fgs::Width), fg::kFractionBits),
                               Fixed(GeneratorValue(fgs::TrailingEdgeTime), fg::kFractionBits));
}

bool TValidFG::TrailingEdgeRule(int64_t& n) {
  return VerifyTrailingEdgeTime(n, CurrentSignalType(), SignalFrequency(),
                                Fixed(GeneratorValue(fgs::Symmetry), fg::kFractionBits),
                                Fixed(GeneratorValue(fgs::Width), fg::kFractionBits),
                                Fixed(GeneratorValue(fgs::LeadingEdgeTime), fg::kFractionBits));
}

bool TValidFG::WidthRule(int64_t& n) { return VerifyWidth(n, CurrentSignalType(), SignalFrequency()); }

// ---- the clipping operations ----

bool TValidFG::VerifyFrequency(int64_t& n, TGeneratorMode mode, TGeneratorSignalType, double) {
  // The limits come from the record for the given mode. Signal type and width are not used here
  // but are passed so that an override can depend on them.
  return ClipInto(n, FLimits.narFrequencyMin[mode], FLimits.narFrequencyMax[mode]);
}

bool TValidFG::VerifyAmplitude(int64_t& n, TGeneratorSignalType, double offset, bool) {
  const int64_t maximum = GeneratorValue(fgs::AmplitudeMax);
  int64_t x = n;
  if (n < 0 && FLimits.nAmplitudeMin == 0)
    x = 0;
  else if (n < -maximum && FLimits.nAmplitudeMin != 0)
    x = -maximum;
  else if (n > maximum)
    x = maximum;
  else if (!FLimits.bIndependentAmplitudeAndOffset) {
    const double amplitude = Fixed(n, fg::kVoltageBits);
    const TFGSettings* settings = CurrentSettings();
    // The signal swings by the amplitude to both sides of the offset and must stay inside the
    // output range. With a range of -10 V to 10 V and an offset of 4 V, an amplitude of 8 V would
    // reach 12 V and is cut to 6 V; at an offset of -4 V the lower end gives the same 6 V.
    if (offset + amplitude > settings->FOutputValueMax)
      x = ToFixedPoint(settings->FOutputValueMax - offset, fg::kVoltageBits);
    else if (offset - amplitude < settings->FOutputValueMin)
      x = ToFixedPoint(offset - settings->FOutputValueMin, fg::kVoltageBits);
  }
  const bool changed = x != n;
  n = x;
  return changed;
}

bool TValidFG::VerifyOffset(int64_t& n, TGeneratorSignalType, double amplitude, bool) {
  if (ClipInto(n, GeneratorValue(fgs::OffsetMin), GeneratorValue(fgs::OffsetMax))) return true;
  // With independent amplitude and offset, the offset's own limits are the whole rule.
  if (FLimits.bIndependentAmplitudeAndOffset) return false;
  const double offset = Fixed(n, fg::kVoltageBits);
  const TFGSettings* settings = CurrentSettings();
  int64_t x = n;
  // Here the amplitude stays and the offset gives way: with a range of -10 V to 10 V and an
  // amplitude of 8 V, an offset of 4 V becomes 2 V and one of -4 V becomes -2 V.
  if (offset + amplitude > settings->FOutputValueMax)
    x = ToFixedPoint(settings->FOutputValueMax - amplitude, fg::kVoltageBits);
  else if (offset - amplitude < settings->FOutputValueMin)
    x = ToFixedPoint(settings->FOutputValueMin + amplitude, fg::kVoltageBits);
  const bool changed = x != n;
  n = x;
  return changed;
}

bool TValidFG::VerifySymmetry(int64_t& n, TGeneratorSignalType) { return ClipInto(n, 0, kOne52); }

bool TValidFG::VerifyPhase(int64_t& n, TGeneratorSignalType) { return ClipInto(n, -kOne32, kOne32); }

bool TValidFG::VerifyEdgeTime(int64_t& n, TGeneratorSignalType type, double frequency, double, double width,
                              double otherEdgeTime) {
  // Both ends stay 0 for a type other than pulse or without a frequency, so any edge time becomes
  // 0.
  int64_t low = 0, high = 0;
  if (type == gstPulse && frequency > 0) {
    low = ToFixedPoint(FLimits.dEdgeTimeMin, fg::kFractionBits);
    // The shorter of the pulse and the pause sets the room for both edges. At 1 kHz and a width of
    // 300 µs the pause is 700 µs, so 300 µs times 1.6 gives 480 µs, and another edge of 100 µs
    // leaves 380 µs.
    high = ToFixedPoint((std::min(width, 1 / frequency - width) * 1.6 - otherEdgeTime), fg::kFractionBits);
  }
  const int64_t x = n < low ? low : (n > high ? high : n);
  const bool changed = x != n;
  n = x;
  return changed;
}

// Both edges share one rule here; separate virtual methods let a derived generator limit them
// differently.
bool TValidFG::VerifyLeadingEdgeTime(int64_t& n, TGeneratorSignalType type, double frequency, double symmetry,
                                     double width, double otherEdgeTime) {
  return VerifyEdgeTime(n, type, frequency, symmetry, width, otherEdgeTime);
}

bool TValidFG::VerifyTrailingEdgeTime(int64_t& n, TGeneratorSignalType type, double frequency, double symmetry,
                                      double width, double otherEdgeTime) {
  return VerifyEdgeTime(n, type, frequency, symmetry, width, otherEdgeTime);
}

bool TValidFG::VerifyWidth(int64_t& n, TGeneratorSignalType, double frequency) {
  // The same minimum applies to the pulse and to the pause after it: with dWidthMin at 20 ns and 1
  // kHz, the width may run from 20 ns to 999.98 µs.
  const int64_t low = ToFixedPoint(FLimits.dWidthMin, fg::kFractionBits);
  // A frequency of 0 leaves no upper end (traps are masked: no division by zero here).
  const int64_t high = frequency > 0 ? ToFixedPoint(1 / frequency - FLimits.dWidthMin, fg::kFractionBits) : kInt64Max;
  const int64_t x = n < low ? low : (n > high ? high : n);
  const bool changed = x != n;
  n = x;
  return changed;
}

bool TValidFG::VerifyDataSize(int64_t& n, TGeneratorMode mode) { return VerifyGeneratorDataSize(FLimits, n, mode); }

// ---- reactions ----

void TValidFG::React(TSettingIndex setting, int64_t n) {
  switch (setting) {
    case fgs::OutputOn:
      // Any change of the output state, on or off, ends a pending start.
      if (GeneratorValue(fgs::Start) != 0) {
        GeneratorValue(fgs::Start) = 0;
        ReportChanged(Bits({fgs::SupportsSet, fgs::Stop}));
      } else {
        ReportChanged(Bit(fgs::SupportsSet));
      }
      break;
    case fgs::Start:
      // A start of -1 gets no timer, since only a positive count gives a duration to wait for.
      // Generators with FCanHandleBurstComplete set do without the timer too.
      if (n > 0 && !FCanHandleBurstComplete) StartBurstTimer(n);
      ReportChanged(Bit(fgs::SupportsSet));
      break;
    case fgs::Mode: SwitchMode(n == 2 ? gmSampleFrequency : gmSignalFrequency); break;
    case fgs::SignalType: SignalTypeChanged(CurrentSignalType()); break;
    case fgs::Amplitude: UpdateOffsetLimits(); break;
    case fgs::Offset: UpdateAmplitudeMax(); break;
    case fgs::DataSizeArbitrary:
      // The hook tells a derived class the accepted size; TValidFGKXData keeps it for its
      // single-precision copy. DataSizeCurrent follows only while the arbitrary type is selected,
      // because other types have their own size.
      DataSizeArbitraryChanged(n);
      if (CurrentSignalType() == gstArbitrary) Store(fgs::DataSizeCurrent, n);
      break;
    case fgs::BurstMode:
      UpdateBurstCountSettings();
      ApplyTriggerInputRule();
      break;
    case fgs::OutputInvert: {
      // The rules hand the inversion to the Verify methods, whose overrides may have other limits
      // for it. The offset is settled before the amplitude, whose rule reads the stored offset.
      // Both bits are reported even when the values stay the same.
      UpdateOffsetLimits();
      int64_t offset = GeneratorValue(fgs::Offset);
      OffsetRule(offset);
      Store(fgs::Offset, offset);
      ReportChanged(Bit(fgs::Offset));
      UpdateAmplitudeMax();
      int64_t amplitude = GeneratorValue(fgs::Amplitude);
      AmplitudeRule(amplitude);
      Store(fgs::Amplitude, amplitude);
      ReportChanged(Bit(fgs::Amplitude));
      break;
    }
    default: break;
  }
}

void TValidFG::UpdateOffsetLimits() {
  int64_t low = kInt64Min, high = kInt64Max;
  OffsetRule(low);
  OffsetRule(high);
  Store(fgs::OffsetMin, low);
  Store(fgs::OffsetMax, high);
}

void TValidFG::UpdateAmplitudeMax() {
  int64_t maximum = kInt64Max;
  AmplitudeRule(maximum);
  Store(fgs::AmplitudeMax, maximum);
}

void TValidFG::UpdateFrequencyLimits(TGeneratorMode mode) {
  // The separate pulse maximum applies to a signal frequency; in gmSampleFrequency a pulse has the
  // mode's ordinary maximum.
  const bool pulse = mode == gmSignalFrequency && CurrentSignalType() == gstPulse;
  Store(fgs::FrequencyMax, pulse ? FLimits.nSignalFrequencyPulseMax : FLimits.narFrequencyMax[mode]);
  Store(fgs::FrequencyMin, FLimits.narFrequencyMin[mode]);
}

// Each mode keeps its own frequency.
void TValidFG::SwitchMode(TGeneratorMode mode) {
  const int64_t before = GeneratorValue(fgs::Frequency);
  // After the swap FOtherFrequencyValue holds the frequency of the mode being left. With 1 kHz in
  // use and 1 MHz kept, the switch makes 1 MHz current and keeps 1 kHz for the way back.
  std::swap(GeneratorValue(fgs::Frequency), FOtherFrequencyValue);
  UpdateFrequencyLimits(mode);
  // Clips the stored value in place, which reports nothing by itself; the comparison with the
  // value from before the swap does that.
  FrequencyRule(GeneratorValue(fgs::Frequency), mode);
  if (GeneratorValue(fgs::Frequency) != before) ReportChanged(Bit(fgs::Frequency));
  const int64_t maximum = FLimits.narDataSizeMax[mode];
  if (GeneratorValue(fgs::DataSizeArbitraryMax) == maximum) return;
  Store(fgs::DataSizeArbitraryMax, maximum);
  if (GeneratorValue(fgs::DataSizeCurrent) > maximum) Store(fgs::DataSizeCurrent, maximum);
  // For other signal types the arbitrary size is left alone here; SignalTypeChanged clips it when
  // the arbitrary type is selected.
  if (CurrentSignalType() == gstArbitrary && GeneratorValue(fgs::DataSizeArbitrary) > maximum)
    Store(fgs::DataSizeArbitrary, maximum);
}

// The order matters: the mode is settled first because size and frequency limits depend on it,
// then the data size, which FrequencyRule reads, then the frequency, and the offset before the
// amplitude that is checked against it.
void TValidFG::SignalTypeChanged(TGeneratorSignalType type) {
  TSettingMask hidden = kTypeHidden, shown = kTypeShown[type];
  const uint32_t modes = FLimits.arModes[type];
  // The present mode is kept if the type allows it. Otherwise the lowest allowed one is taken:
  // with modes at 2 and Mode at 1, countr_zero gives 1 and Mode becomes 2. Store runs no reaction,
  // so SwitchMode is called directly.
  if (modes != 0 && !(modes & uint32_t(GeneratorValue(fgs::Mode)))) {
    const TGeneratorMode lowest = TGeneratorMode(std::countr_zero(modes));
    Store(fgs::Mode, int64_t(1) << lowest);
    SwitchMode(lowest);
  }
  // With at most one mode there is nothing to choose, so Mode is not writable. The frequency stays
  // available with one mode and is hidden for a type that has none.
  if (std::popcount(modes) <= 1) {
    hidden |= Bit(fgs::Mode);
    (modes == 0 ? hidden : shown) |= Bit(fgs::Frequency);
  } else {
    shown |= Bits({fgs::Mode, fgs::Frequency});
  }
  // The burst counts are hidden first and those of the current burst mode shown again, provided
  // the burst mode itself is readable.
  hidden |= kBurstCountSettings;
  if ((TSettingMask(GeneratorValue(fgs::SupportsGet)) | shown) & Bit(fgs::BurstMode))
    shown |= BurstModeSettings(GeneratorValue(fgs::BurstMode));
  Store(fgs::SupportsSet,
        int64_t((TSettingMask(GeneratorValue(fgs::SupportsSet)) & ~hidden) | (shown & FNativeSupports[0][1])));
  // Added after SupportsSet is stored, so a type with a single mode has a readable but not
  // writable Mode.
  if (modes != 0) shown |= Bit(fgs::Mode);
  Store(fgs::SupportsGet,
        int64_t((TSettingMask(GeneratorValue(fgs::SupportsGet)) & ~hidden) | (shown & FNativeSupports[0][0])));

  const TGeneratorMode mode = CurrentMode();
  if (type == gstArbitrary) {
    if (GeneratorValue(fgs::DataSizeArbitrary) > FLimits.narDataSizeMax[mode])
      Store(fgs::DataSizeArbitrary, FLimits.narDataSizeMax[mode]);
    Store(fgs::DataSizeCurrent, GeneratorValue(fgs::DataSizeArbitrary));
  } else {
    Store(fgs::DataSizeCurrent, GetStandardDataSize(type, mode, GeneratorValue(fgs::Resolution),
                                                    Fixed(GeneratorValue(fgs::Symmetry), fg::kFractionBits)));
  }
  // A type without a readable frequency keeps its stored value and limits, ready for the next type
  // that has one.
  if (GeneratorValue(fgs::SupportsGet) & int64_t(Bit(fgs::Frequency))) {
    UpdateFrequencyLimits(mode);
    int64_t frequency = GeneratorValue(fgs::Frequency);
    FrequencyRule(frequency, mode);
    Store(fgs::Frequency, frequency);
  }
  UpdateOffsetLimits();
  int64_t offset = GeneratorValue(fgs::Offset);
  OffsetRule(offset);
  Store(fgs::Offset, offset);
  ReportChanged(Bit(fgs::Offset));
  UpdateAmplitudeMax();
  // DC leaves the stored amplitude untouched, so it is still there when another type is selected.
  if (type != gstDC) {
    int64_t amplitude = GeneratorValue(fgs::Amplitude);
    AmplitudeRule(amplitude);
    Store(fgs::Amplitude, amplitude);
    ReportChanged(Bit(fgs::Amplitude));
  }
}

// Removes all four count settings and shows those of the new burst mode again, as far as the
// generator natively supports them. A change from bmCount to bmSampleCount thus replaces the burst
// count and its maximum by the sample count and its maximum.
void TValidFG::UpdateBurstCountSettings() {
  const TSettingMask shown = (TSettingMask(GeneratorValue(fgs::SupportsGet)) & Bit(fgs::BurstMode))
                                 ? BurstModeSettings(GeneratorValue(fgs::BurstMode))
                                 : 0;
  Store(fgs::SupportsGet, int64_t((TSettingMask(GeneratorValue(fgs::SupportsGet)) & ~kBurstCountSettings) |
                                  ((shown | Bit(fgs::Mode)) & FNativeSupports[0][0])));
  Store(fgs::SupportsSet, int64_t((TSettingMask(GeneratorValue(fgs::SupportsSet)) & ~kBurstCountSettings) |
                                  (shown & FNativeSupports[0][1])));
}

void TValidFG::CommonTail(TSettingIndex setting, uint64_t burstModesBefore) {
  if (setting == fgs::SignalType || setting == fgs::Mode) {
    const uint64_t available = AvailableBurstModesNow();
    if (available != burstModesBefore) {
      // A burst mode no longer available gives way to the lowest one left: with 0b110 available
      // and mode 1 stored, it becomes 2. If none is available the stored mode stays. The bit is
      // reported in either case, because the choice has changed.
      if (available != 0 && !(available & uint64_t(GeneratorValue(fgs::BurstMode))))
        GeneratorValue(fgs::BurstMode) = int64_t(1) << std::countr_zero(available);
      ReportChanged(Bit(fgs::BurstMode));
    }
  }
  const bool pulse = CurrentSignalType() == gstPulse;
  // The width is settled before the edge times, whose limits are derived from it.
  if (pulse && (setting == fgs::SignalType || setting == fgs::Frequency)) UpdateWidthLimits();
  const bool edges = FLimits.bHasEdgeTime && pulse;
  if (edges && (setting == fgs::SignalType || setting == fgs::Frequency || setting == fgs::Width)) {
    UpdateEdgeTimeLimits();
    ScaleEdgeTimesToFit();
  }
  // Writing one edge changes the room of the other, so the limits are renewed. No scaling is
  // needed, as the written edge was already checked against the other one.
  if (FLimits.bHasEdgeTime && (setting == fgs::LeadingEdgeTime || setting == fgs::TrailingEdgeTime))
    UpdateEdgeTimeLimits();
}

void TValidFG::UpdateWidthLimits() {
  TFGSettings* settings = CurrentSettings();
  int64_t low = 0, high = 0x7D00000000000000;  // 2000 s
  // The limits are found by sending extreme values through the rule and keeping what it makes of
  // them. At 1 kHz with dWidthMin at 20 ns they become 20 ns and 999.98 µs; at frequency 0 the
  // rule has no upper end and the 2000 s remain.
  WidthRule(low);
  WidthRule(high);
  const auto update = [&](double& field, int64_t n, const char* attribute) {
    const double value = Fixed(n, fg::kFractionBits);
    if (field == value) return;
    field = value;
    // These limits are fields of the settings object rather than stored values with a bit of their
    // own, so a change is announced as an attribute of the item, and only when the value differs.
    InterfaceItems()->AttributeChanged(QStringLiteral("Width"), QLatin1String(attribute));
  };
  update(settings->FWidthMin, low, "Min");
  update(settings->FWidthMax, high, "Max");
  int64_t width = GeneratorValue(fgs::Width);
  // The stored width follows the new limits: a 500 µs pulse raised from 1 kHz to 10 kHz is cut to
  // just under 100 µs.
  WidthRule(width);
  Store(fgs::Width, width);
}

void TValidFG::UpdateEdgeTimeLimits() {
  TFGSettings* settings = CurrentSettings();
  const auto update = [&](double& field, int64_t n, const char* item, const char* attribute) {
    const double value = Fixed(n, fg::kFractionBits);
    if (field == value) return;
    field = value;
    InterfaceItems()->AttributeChanged(QLatin1String(item), QLatin1String(attribute));
  };
  int64_t leadingLow = 0, leadingHigh = kInt64Max, trailingLow = 0, trailingHigh = kInt64Max;
  // Each call reads the stored time of the opposite edge, so the maximum found for one edge is
  // what the other leaves at present.
  LeadingEdgeRule(leadingLow);
  LeadingEdgeRule(leadingHigh);
  TrailingEdgeRule(trailingLow);
  TrailingEdgeRule(trailingHigh);
  update(settings->FLeadingEdgeTimeMin, leadingLow, "LeadingEdgeTime", "Min");
  update(settings->FLeadingEdgeTimeMax, leadingHigh, "LeadingEdgeTime", "Max");
  update(settings->FTrailingEdgeTimeMin, trailingLow, "TrailingEdgeTime", "Min");
  update(settings->FTrailingEdgeTimeMax, trailingHigh, "TrailingEdgeTime", "Max");
}

// Both edges together must fit into the pulse: when their sum exceeds what one edge may take
// alone, both shrink in proportion.
void TValidFG::ScaleEdgeTimesToFit() {
  const TGeneratorSignalType type = CurrentSignalType();
  const double frequency = Fixed(GeneratorValue(fgs::Frequency), fg::kFrequencyBits);
  const double symmetry = Fixed(GeneratorValue(fgs::Symmetry), fg::kFractionBits),
               width = Fixed(GeneratorValue(fgs::Width), fg::kFractionBits);
  int64_t leading = kInt64Max, trailing = kInt64Max;
  // Passing 0 as the other edge yields the whole room for edges, the measure for the sum of both.
  VerifyLeadingEdgeTime(leading, type, frequency, symmetry, width, 0);
  VerifyTrailingEdgeTime(trailing, type, frequency, symmetry, width, 0);
  const double most = Fixed(std::max(leading, trailing), fg::kFractionBits);
  const double sum = Fixed(GeneratorValue(fgs::LeadingEdgeTime), fg::kFractionBits) +
                     Fixed(GeneratorValue(fgs::TrailingEdgeTime), fg::kFractionBits);
  // The test for a positive sum also protects the division below.
  if (!(sum > most && sum > 0)) return;
  // At 1 kHz in gmSignalFrequency with a 300 µs width the room is 480 µs. Edges of 400 µs and 200
  // µs add up to 600 µs, so the scale is 0.8 and they become 320 µs and 160 µs.
  const double scale = most / sum;
  GeneratorValue(fgs::LeadingEdgeTime) = int64_t(std::nearbyint(double(GeneratorValue(fgs::LeadingEdgeTime)) * scale));
  GeneratorValue(fgs::TrailingEdgeTime) =
      int64_t(std::nearbyint(double(GeneratorValue(fgs::TrailingEdgeTime)) * scale));
  // Rounding and the minimum edge time can still move the scaled values, so each goes through its
  // rule again, the trailing edge against the final leading one. The values are changed in place,
  // hence the explicit report.
  LeadingEdgeRule(GeneratorValue(fgs::LeadingEdgeTime));
  TrailingEdgeRule(GeneratorValue(fgs::TrailingEdgeTime));
  ReportChanged(Bits({fgs::LeadingEdgeTime, fgs::TrailingEdgeTime}));
}

// A gated burst needs an input: the second one is used for it unless the user chose one.
void TValidFG::ApplyTriggerInputRule() {
  // The rule needs a second input, index 1, to switch on.
  if (FTriggerInputCount < 2 || !FTriggerInputs) return;
  const int64_t burstMode = GeneratorValue(fgs::BurstMode);
  TCachedSettings* second = FTriggerInputs->GetInputObject(1)->Current();
  if (burstMode & kGatedBurstModes) {
    // The trigger inputs come after the generator's entry 0 and the channels: with two channels
    // the first input is entry 3. One input already in use is enough to leave everything as it is.
    for (int32_t k = 0; k < FTriggerInputCount; ++k)
      if (FValues[size_t(FChannelCount) + 1 + size_t(k)][1][trigger_setting::Used] != 0) return;
    // Remembers that this input was switched on here and not by the user. It is set before the
    // write, so code run by Put already sees it.
    FTriggerInputImplicitlyEnabled = true;
    second->Put(trigger_setting::Used, 1);
  } else if ((burstMode == int64_t(1) << bmDisabled || burstMode == int64_t(1) << bmCount) &&
             FTriggerInputImplicitlyEnabled) {
    // Reached only for an input that was switched on implicitly, so one the user chose stays in
    // use when the gated burst ends.
    FTriggerInputImplicitlyEnabled = false;
    second->Put(trigger_setting::Used, 0);
  }
}
