/*
 * Builds a generator from a textual record and keeps its settings in memory, checking reads and
 * writes against masks derived from that record. SetUpFromRecord fills limits, masks, values and
 * trigger lists before the inherited creation runs. FNativeSupports, FValues and FChangeBackup
 * share one numbering, in which entry 0 is the generator with its own trigger and a caller's index
 * is one less than its entry. Changes reach ApplyChanges, which hands them to ApplySettings or
 * collects them while the output is off. A one-shot timer ends a burst by clearing Start.
 */
#include "generator/valid_fg.h"

#include "core/iff/iff_helper.h"
#include "core/resources/mem_ini_file.h"
#include "generator/windows1252.h"
#include "generator/fg_fixed_point.h"
#include "instruments/builtin_models.h"
#include "instruments/capability_keywords.h"
#include "instruments/owner_triggers.h"
#include "instruments/trigger_inputs.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_object.h"
#include "signals/routines/kx_timers.h"

#include <algorithm>
#include <bit>

namespace ts = trigger_setting;

namespace {

// Values of the group byte in the codes that GetNativeSupports takes apart.
constexpr uint32_t kGroupGenerator = 8, kGroupTrigger = 1;
// 0x607 is bits 0, 1, 2, 9 and 10, and 0x204 is bits 2 and 9, so what can be written can also be
// read. SetInitialValues takes the kind bits away from inputs that offer too few kinds.
constexpr TSettingMask kInputReadable = 0x607, kInputWritable = 0x204;
constexpr TSettingMask kStartStop = (TSettingMask(1) << fgs::Start) | (TSettingMask(1) << fgs::Stop);
// The data change bits of the data-fed generator pass the gate with the generator's settings.
constexpr TSettingMask kDataChangeBits = fgs::kWaveformDataBit | fgs::kArbitraryWaveformBit;

// 6 is binary 110 and gives 2. Zero needs its own case, because countr_zero would return 64 and a
// shift by that much is undefined.
int64_t LowestBitOf(int64_t mask) { return mask == 0 ? 0 : int64_t(1) << std::countr_zero(uint64_t(mask)); }

}  // namespace

// Without an output class the outputs become TTriggerOutputDummy, the type that
// CreateTriggerObjects needs in order to give them an ID and events.
TValidFG::TValidFG(QString path, TTriggerOutputClass outputClass)
    : TCustomTriggerFG(nullptr),
      FPath(std::move(path)),
      FTriggerOutputClass(outputClass ? outputClass : TriggerOutputClassOf<TTriggerOutputDummy>()) {}

TValidFG::~TValidFG() = default;

// The record is read once the object is whole, so that a descendant's AdjustInitINI takes part.
void TValidFG::AfterConstruction() {
  // This has to come before the inherited step: CreateObjects and InitObjects rely on the limits,
  // masks and trigger lists made here.
  SetUpFromRecord();
  TCustomTriggerFG::AfterConstruction();
}

void TValidFG::SetUpFromRecord() {
  // Cleared first, so that an unknown model is recognized below by its empty names and gets the
  // Custom ones.
  SetName(QString());
  SetNameShort(QString());
  FGeneratorType = GeneratorTypeOfPath(FPath);
  if (FGeneratorType != gtNone) {
    const int32_t row = GeneratorTypeScopeType(FGeneratorType);
    SetName(ScopeTypeLongName(row));
    SetNameShort(ScopeTypeShortName(row));
  }
  FInitINI = std::make_unique<TMemIniFile>(QString());
  FInitINI->SetText(GeneratorTypeRecord(FGeneratorType));
  // A descendant may change the record here, before the first value is read from it; later changes
  // would miss the limits already taken over.
  AdjustInitINI(*FInitINI);
  const QString section = QStringLiteral("Generator");
  const QString name = GetName().isEmpty() ? QStringLiteral("Custom") : GetName();
  const QString nameShort = GetNameShort().isEmpty() ? QStringLiteral("CSTM") : GetNameShort();
  // The record's own name wins over that of the model, which in turn wins over Custom.
  SetName(FInitINI->ReadString(section, QStringLiteral("Name"), name));
  SetNameShort(FInitINI->ReadString(section, QStringLiteral("NameShort"), nameShort));

  FTimer = std::make_unique<TKxTimerOneShot>();
  // Disabled before the callback is set, so nothing can elapse until StartBurstTimer enables it.
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this] { TimerElapsed(); });

  // A negative count in the record is treated as none, which also keeps the table sizes below from
  // wrapping around.
  FTriggerInputCount = std::max(0, FInitINI->ReadInteger(section, QStringLiteral("TriggerInputCount"), 0));
  FTriggerOutputCount = std::max(0, FInitINI->ReadInteger(section, QStringLiteral("TriggerOutputCount"), 0));
  // One entry for the generator and its own trigger, then the channels, then the inputs. Without
  // channels and with three inputs that makes 4, and input 0 sits in entry 1.
  const size_t elements = size_t(FChannelCount) + size_t(FTriggerInputCount) + 1;
  FNativeSupports.assign(elements, {});
  FValues.assign(elements, {});
  FChangeBackup.assign(elements, {});

  FLimits = ReadGeneratorLimits(*FInitINI);
  ReadTriggerLimits();
  // Exact comparison of fixed-point integers: limits of -12 and 12 count as symmetrical, 0 and 12
  // do not.
  CurrentSettings()->FHasSymmetricalAmplitudeRange = FLimits.nAmplitudeMin == -FLimits.nAmplitudeMax;
  // The two array elements belong to the two frequency modes. One differing data size limit is
  // enough to make the data size depend on the mode.
  FIsDataSizeModeDependent = FLimits.narDataSizeMin[0] != FLimits.narDataSizeMin[1] ||
                             FLimits.narDataSizeMax[0] != FLimits.narDataSizeMax[1] ||
                             FLimits.barIsDataSizePowerOfTwo[0] != FLimits.barIsDataSizePowerOfTwo[1] ||
                             FLimits.barIsDataSizeMultipleOfFour[0] != FLimits.barIsDataSizeMultipleOfFour[1] ||
                             FLimits.narDataSizeLimitsStart[0] != FLimits.narDataSizeLimitsStart[1];
  // The masks must be filled before the trigger objects exist, as those ask for them through
  // GetNativeSupports.
  SetInitialValues();
  CreateTriggerObjects();
}

void TValidFG::ReadTriggerLimits() {
  FTriggerInputLimits.assign(size_t(FTriggerInputCount), {});
  // Input k is counted from 0, but its section from 1: the first one is read from [TriggerInput1].
  // A missing key leaves ID 0 or an empty set of kinds.
  for (int32_t k = 0; k < FTriggerInputCount; ++k) {
    FTriggerInputLimits[k].dwID = uint32_t(ReadTriggerInput(*FInitINI, k, QStringLiteral("ID"), 0));
    FTriggerInputLimits[k].nTriggerKinds =
        TextToTriggerKinds(ReadTriggerInputString(*FInitINI, k, QStringLiteral("TriggerKinds"), QString()));
  }
  FTriggerOutputLimits.assign(size_t(FTriggerOutputCount), {});
  for (int32_t k = 0; k < FTriggerOutputCount; ++k) {
    FTriggerOutputLimits[k].dwID = uint32_t(ReadTriggerOutput(*FInitINI, k, QStringLiteral("ID"), 0));
    FTriggerOutputLimits[k].toeTriggerEvents =
        TextToTriggerOutputEvents(ReadTriggerOutputString(*FInitINI, k, QStringLiteral("TriggerEvents"), QString()));
  }
}

// Most values are stored directly, without validation or notification, so each has to be put
// within the record's limits here. The order matters where a later value is computed from an
// earlier one.
void TValidFG::SetInitialValues() {
  const TGeneratorNativeMasks masks = GeneratorNativeMasks(FLimits);
  FNativeSupports[0][0] = masks.readable;
  FNativeSupports[0][1] = masks.writable;
  // Signal frequency is preferred if the record offers it; otherwise sample frequency is taken
  // without a further check. The choice selects the limits used below.
  const TGeneratorMode mode = (FLimits.Modes & (1u << gmSignalFrequency)) ? gmSignalFrequency : gmSampleFrequency;
  const TGeneratorMode other = mode == gmSignalFrequency ? gmSampleFrequency : gmSignalFrequency;
  GeneratorValue(fgs::SupportsGet) = int64_t(masks.readable);
  GeneratorValue(fgs::SupportsSet) = int64_t(masks.writable);
  GeneratorValue(fgs::OutputOn) = GeneratorValue(fgs::OutputInvert) = GeneratorValue(fgs::Start) =
      GeneratorValue(fgs::Stop) = 0;
  GeneratorValue(fgs::Mode) = int64_t(1) << mode;
  GeneratorValue(fgs::BurstCount) = 1;
  GeneratorValue(fgs::BurstCountMax) = FLimits.nBurstCountMax;
  GeneratorValue(fgs::BurstSampleCount) = 1;
  GeneratorValue(fgs::BurstSampleCountMax) = FLimits.nBurstSampleCountMax;
  GeneratorValue(fgs::BurstMode) = 1;
  GeneratorValue(fgs::SignalTypes) = FLimits.dwSignalTypes;
  // Masks, mode and available types are stored by now. The assignments that follow overwrite
  // whatever the type change did to the same settings.
  InitialSignalType();

  // Unlike std::clamp this is defined for a lower limit above the upper one, and the lower then
  // wins: an amplitude maximum below 0 gives 0.
  const auto clamped = [](int64_t x, int64_t low, int64_t high) { return std::max(low, std::min(x, high)); };
  GeneratorValue(fgs::Frequency) =
      clamped(ToFixedPoint(1000, fg::kFrequencyBits), FLimits.narFrequencyMin[mode], FLimits.narFrequencyMax[mode]);
  GeneratorValue(fgs::FrequencyMax) = FLimits.narFrequencyMax[mode];
  // The mode not in use starts at its own maximum frequency.
  FOtherFrequencyValue = FLimits.narFrequencyMax[other];
  // The lower bound is 0 even if the record allows negative amplitudes: a range of -12 to 12 gives
  // 5, a maximum of 2 gives 2.
  GeneratorValue(fgs::Amplitude) = clamped(ToFixedPoint(5, fg::kVoltageBits), 0, FLimits.nAmplitudeMax);
  GeneratorValue(fgs::AmplitudeMax) = FLimits.nAmplitudeMax;
  GeneratorValue(fgs::Offset) = clamped(0, FLimits.nOffsetMin, FLimits.nOffsetMax);
  GeneratorValue(fgs::OffsetMin) = FLimits.nOffsetMin;
  GeneratorValue(fgs::OffsetMax) = FLimits.nOffsetMax;
  GeneratorValue(fgs::Symmetry) = ToFixedPoint(0.5, fg::kFractionBits);
  GeneratorValue(fgs::Phase) = 0;
  GeneratorValue(fgs::LeadingEdgeTime) = GeneratorValue(fgs::TrailingEdgeTime) =
      ToFixedPoint(FLimits.dEdgeTimeMin, fg::kFractionBits);
  GeneratorValue(fgs::Width) = ToFixedPoint(1e-6, fg::kFractionBits);
  GeneratorValue(fgs::DataSizeArbitrary) = 1;
  GeneratorValue(fgs::DataSizeArbitraryMax) = FLimits.narDataSizeMax[mode];
  GeneratorValue(fgs::FrequencyMin) = FLimits.narFrequencyMin[mode];
  GeneratorValue(fgs::Resolution) = FLimits.nResolution;
  const TGeneratorSignalType type = CurrentSignalType();
  // Needs the type, the resolution and the arbitrary data size stored above. Arbitrary data starts
  // with its size of 1, other types get a size computed for a symmetry of one half.
  GeneratorValue(fgs::DataSizeCurrent) = type == gstArbitrary
                                             ? GeneratorValue(fgs::DataSizeArbitrary)
                                             : GetStandardDataSize(type, mode, GeneratorValue(fgs::Resolution), 0.5);

  for (int32_t k = 0; k < FTriggerInputCount; ++k) {
    const size_t entry = size_t(FChannelCount) + 1 + size_t(k);
    const int64_t kinds = FTriggerInputLimits[k].nTriggerKinds;
    TSettingMask readable = kInputReadable, writable = kInputWritable;
    // An input without kinds cannot even report them. With exactly one kind it stays readable, but
    // the next line removes the write bit because there is nothing to choose.
    if (kinds == 0) readable &= ~(SettingBit(ts::Kind) | SettingBit(ts::Kinds));
    if (std::popcount(uint64_t(kinds)) < 2) writable &= ~SettingBit(ts::Kind);
    FNativeSupports[entry][2] = readable;
    FNativeSupports[entry][3] = writable;
    // Slots 0 and 1 of the values hold the input's own readable and writable masks, so they can be
    // read like any other setting.
    FValues[entry][1][0] = int64_t(readable);
    FValues[entry][1][1] = int64_t(writable);
    FValues[entry][1][ts::Kind] = LowestBitOf(kinds);
    FValues[entry][1][ts::Kinds] = kinds;
  }
  for (size_t entry = 0; entry < FChangeBackup.size(); ++entry)
    FChangeBackup[entry] = {FNativeSupports[entry][1] & ~(entry == 0 ? kStartStop : 0), FNativeSupports[entry][3]};
}

// The lowest available type goes through the validation, so that the readable and writable
// sets follow it; a record with one type (or none) cannot write it and stores its bit directly.
void TValidFG::InitialSignalType() {
  const int64_t lowest = FLimits.dwSignalTypes ? LowestBitOf(FLimits.dwSignalTypes) : int64_t(1) << gstSine;
  DoSetCurrent(fgs::SignalType, lowest);
  // If the validated write took effect, the type change has already been dealt with. Otherwise, as
  // for a record with DC alone, the bit is stored and SignalTypeChanged is called by hand.
  if (GeneratorValue(fgs::SignalType) == lowest) return;
  GeneratorValue(fgs::SignalType) = lowest;
  CurrentSettings()->HoldChanges();
  SignalTypeChanged(CurrentSignalType());
  CurrentSettings()->ReleaseChanges();
}

void TValidFG::CreateTriggerObjects() {
  const auto nativeCurrent = [this](uint32_t code) { return TSettingMask(GetNativeSupports(code)); };
  const auto nativeNext = [this](uint32_t code) { return TSettingMask(GetNativeSupportsNext(code)); };
  if (FTriggerInputCount > 0) {
    FTriggerInputs = NewObject<TCustomTriggerInputs>(
        OwnUnknown(), nativeCurrent, nativeNext,
        [this](TSettingIndex s, int32_t index, int64_t n) { return PutTriggerInputCurrent(s, index, n); },
        [this](TSettingIndex s, int32_t index, int64_t& n) { return GetTriggerInputCurrent(s, index, n); },
        [this](TSettingIndex s, int32_t index, int64_t n) { return PutTriggerInputNext(s, index, n); },
        [this](TSettingIndex s, int32_t index, int64_t& n) { return GetTriggerInputNext(s, index, n); });
    // The offset makes the callbacks of input k arrive with index FChannelCount + k, which matches
    // the entry numbering of the tables.
    FTriggerInputs->SetIndexOffset(FChannelCount);
    FTriggerInputs->SetCount(FTriggerInputCount);
    for (int32_t k = 0; k < FTriggerInputCount; ++k)
      FTriggerInputs->GetInputObject(k)->SetID(FTriggerInputLimits[k].dwID);
  }
  if (FTriggerOutputCount > 0) {
    FTriggerOutputs = NewObject<TCustomTriggerOutputs>(OwnUnknown());
    // The class is set before the count, so that the outputs are made from it.
    FTriggerOutputs->SetOutputObjectClass(FTriggerOutputClass);
    FTriggerOutputs->SetCount(FTriggerOutputCount);
    for (int32_t k = 0; k < FTriggerOutputCount; ++k) {
      auto* output = dynamic_cast<TTriggerOutputDummy*>(FTriggerOutputs->GetOutputObject(k));
      // An output that is not a TTriggerOutputDummy is passed over and gets neither ID nor events
      // from the record.
      if (!output) continue;
      const TGeneratorTriggerOutputLimits& limits = FTriggerOutputLimits[k];
      output->SetID(limits.dwID);
      output->SetEvents(limits.toeTriggerEvents);
      // The lowest available event is preselected: a set of 6 gives event 1. An empty set has no
      // lowest bit, so the output keeps its event.
      if (limits.toeTriggerEvents != 0)
        output->SetEvent(TTriggerOutputEvent(std::countr_zero(uint32_t(limits.toeTriggerEvents))));
    }
  }
}

int64_t TValidFG::GetNativeSupports(uint32_t code) {
  // Bit 0 selects writing, bits 8 to 15 the group and bits 16 to 23 the entry. Code 0x010101 is
  // therefore the trigger write mask of entry 1, found at position 3 of its four masks. An unknown
  // entry or group supports nothing.
  const uint32_t write = code & 1, group = (code >> 8) & 0xFF, entry = (code >> 16) & 0xFF;
  if (entry >= FNativeSupports.size()) return 0;
  if (group == kGroupGenerator) return int64_t(FNativeSupports[entry][write]);
  if (group == kGroupTrigger) return int64_t(FNativeSupports[entry][2 + write]);
  return 0;
}

TGeneratorSignalType TValidFG::CurrentSignalType() {
  const int64_t n = GeneratorValue(fgs::SignalType);
  // The setting holds a bit and the result is its position. Zero counts as sine, and a bit above
  // the pulse is capped to the pulse, so the result stays within the types.
  return n == 0 ? gstSine : TGeneratorSignalType(std::min(std::countr_zero(uint64_t(n)), int(gstPulse)));
}

TGeneratorMode TValidFG::CurrentMode() {
  return GeneratorValue(fgs::Mode) == 2 ? gmSampleFrequency : gmSignalFrequency;
}

uint64_t TValidFG::AvailableBurstModesNow() { return AvailableBurstModes(FLimits, CurrentSignalType(), CurrentMode()); }

HRESULT TValidFG::DoGetCurrent(TSettingIndex setting, int64_t& n) {
  const HRESULT inherited = TCustomTriggerFG::DoGetCurrent(setting, n);
  // E_NOTIMPL from the base class means that the setting is still unanswered; any other result is
  // final.
  if (inherited != E_NOTIMPL) return inherited;
  // The range test comes first, since a setting above 63 has no bit in the mask.
  if (setting > 63 || !(uint64_t(GeneratorValue(fgs::SupportsGet)) & SettingBit(setting))) {
    n = 0;
    return E_NOTIMPL;
  }
  // Here n is also an input: a caller passing -1 asks for the modes available with the present
  // type and mode instead of the selected one.
  if (setting == fgs::BurstMode && n == -1) {
    n = int64_t(AvailableBurstModesNow());
    return S_OK;
  }
  // The writable set is computed on each read rather than stored. With the output off both Start
  // and Stop drop out. During a burst a second Start and changes to its parameters are barred;
  // otherwise Stop is.
  if (setting == fgs::SupportsSet) {
    TSettingMask writable = TSettingMask(GeneratorValue(fgs::SupportsSet));
    if (GeneratorValue(fgs::OutputOn) == 0) writable &= ~kStartStop;
    if (GeneratorValue(fgs::Start) != 0)
      writable &= ~(SettingBit(fgs::Start) | SettingBit(fgs::BurstCount) | SettingBit(fgs::BurstMode) |
                    SettingBit(fgs::BurstSampleCount));
    else
      writable &= ~SettingBit(fgs::Stop);
    n = int64_t(writable);
    return S_OK;
  }
  n = GeneratorValue(setting);
  return S_OK;
}

HRESULT TValidFG::PutTriggerInputCurrent(TSettingIndex setting, int32_t index, int64_t n) {
  const HRESULT checked = TCustomTriggerFG::PutTriggerInputCurrent(setting, index, n);
  if (checked != E_NOTIMPL) return checked;
  const size_t entry = size_t(index + 1);
  if (setting > 63 || !(FNativeSupports[entry][3] & SettingBit(setting))) return E_NOTIMPL;
  TSettingValues& values = FValues[entry][1];
  // Sources that the trigger does not have are dropped silently, and the rest is still written.
  if (setting == ts::SourceOR || setting == ts::SourceAND) n &= values[ts::Sources];
  if (setting == ts::Kind) {
    // Tested before the mask is applied, so two kinds at once are an error even if the input has
    // just one of them. Zero fails here too.
    if (!std::has_single_bit(uint64_t(n))) return E_INVALIDARG;
    n &= values[ts::Kinds];
    if (n == 0) return E_NOTIMPL;
  }
  // Writing the present value succeeds without a notification. A new value is stored first, so
  // whoever is notified reads it already.
  if (values[setting] != n) {
    values[setting] = n;
    if (index == -1)
      FTrig->CurrentChanged(SettingBit(setting));
    else
      FTriggerInputs->GetInputObject(index - FChannelCount)->CurrentChanged(SettingBit(setting));
  }
  return S_OK;
}

HRESULT TValidFG::GetTriggerInputCurrent(TSettingIndex setting, int32_t index, int64_t& n) {
  const HRESULT checked = TCustomTriggerFG::GetTriggerInputCurrent(setting, index, n);
  if (checked != E_NOTIMPL) return checked;
  const size_t entry = size_t(index + 1);
  if (setting > 63 || !(FNativeSupports[entry][2] & SettingBit(setting))) {
    // The inherited check leaves n alone for a valid index, so a refused setting has to clear it
    // here.
    n = 0;
    return E_NOTIMPL;
  }
  n = FValues[entry][1][setting];
  return S_OK;
}

HRESULT TValidFG::VerifySignalFrequency(double& frequency, uint32_t signalType) {
  // signalType is a set of bits, of which the lowest counts, and 0 stands for the current type.
  // The mask with 7 keeps the position between 0 and 7.
  const TGeneratorSignalType type =
      signalType == 0 ? CurrentSignalType() : TGeneratorSignalType(std::countr_zero(signalType) & 7);
  int64_t n = ToFixedPoint(frequency, fg::kFrequencyBits);
  const bool changed = VerifyFrequency(n, gmSignalFrequency, type, 0);
  // The frequency is written back even if it was accepted, so it returns rounded to the
  // fixed-point grid. The result 1 is still a success code and says that the value was adjusted.
  frequency = FromFixedPoint(n, fg::kFrequencyBits);
  return changed ? 1 : S_OK;
}

HRESULT TValidFG::VerifySampleFrequencyArbitrary(double& frequency) {
  int64_t n = ToFixedPoint(frequency, fg::kFrequencyBits);
  // The type is fixed to arbitrary here, whatever type is currently set.
  const bool changed = VerifyFrequency(n, gmSampleFrequency, gstArbitrary, 0);
  frequency = FromFixedPoint(n, fg::kFrequencyBits);
  return changed ? 1 : S_OK;
}

int64_t TValidFG::GetStandardDataSize(TGeneratorSignalType type, TGeneratorMode mode, int64_t resolution,
                                      double symmetry) {
  return StandardGeneratorDataSize(FLimits, type, mode, resolution, symmetry);
}

void TValidFG::CreateObjects() {
  // The items have to exist first; property finds them by name and gives null for one that is
  // missing or of another type.
  TCustomTriggerFG::CreateObjects();
  TKxInterfaceItemListObject* items = InterfaceItems();
  const auto property = [items](const char* name) {
    return dynamic_cast<TKxPropertyObject*>(items->InterfaceItemObjectOf(QLatin1String(name)));
  };
  // The native mask is used, so the limits are attached even if the present signal type does not
  // allow the setting.
  const TSettingMask writable = FNativeSupports[0][1];
  const auto volts = [](int64_t n) { return FromFixedPoint(n, fg::kVoltageBits); };
  if (auto* p = (writable & SettingBit(fgs::Amplitude)) ? property("Amplitude") : nullptr) {
    p->AddAttributeFloatNativeMin(volts(FLimits.nAmplitudeMin));
    p->AddAttributeFloatNativeMax(volts(FLimits.nAmplitudeMax));
  }
  if (auto* p = (writable & SettingBit(fgs::Offset)) ? property("Offset") : nullptr) {
    p->AddAttributeFloatNativeMin(volts(FLimits.nOffsetMin));
    p->AddAttributeFloatNativeMax(volts(FLimits.nOffsetMax));
  }
  // Explicit checks: floating-point traps are masked, so a zero limit would give infinity.
  const double signalMin = FromFixedPoint(FLimits.narFrequencyMin[gmSignalFrequency], fg::kFrequencyBits);
  const double signalMax = FromFixedPoint(FLimits.narFrequencyMax[gmSignalFrequency], fg::kFrequencyBits);
  if (auto* p = (writable & SettingBit(fgs::Frequency)) ? property("Period") : nullptr) {
    // The period is the reciprocal of the frequency, so the limits swap places: a maximum of 10
    // MHz gives a shortest period of 0.1 microseconds. A minimum frequency of 0 leaves the longest
    // period without a limit.
    if (signalMax > 0) {
      p->AddAttributeFloatNativeMin(std::max(1 / signalMax, std::ldexp(1.0, -52)));
      if (signalMin > 0) p->AddAttributeFloatNativeMax(std::min(1 / signalMin, 2048.0));
    }
  }
  if (auto* p = (writable & SettingBit(fgs::Width)) ? property("Width") : nullptr)
    if (signalMin > 0) p->AddAttributeFloatNativeMax(std::min(1 / signalMin, 2000.0));
}

void TValidFG::InitObjects() {
  TCustomTriggerFG::InitObjects();
  for (int32_t k = 0; k < FTriggerInputCount; ++k) ApplyChanges(1, FChannelCount + k, ~TSettingMask(0));
  // Without immediate update OutputOn is left out on purpose: its bit alone would make
  // ApplyChanges hand everything over, whereas now the changes stay pending until the output is
  // switched on.
  const TSettingMask handOver = FImmediateHardwareUpdate
                                    ? ~SettingBit(fgs::Start)
                                    : ~(SettingBit(fgs::OutputOn) | SettingBit(fgs::Start) | SettingBit(fgs::Stop));
  ApplyChanges(0, -1, handOver);
}

void TValidFG::SettingsChanging(TCustomSettings* sender) {
  // Applied before the inherited handling, as in TriggerChanged.
  ApplyChanges(0, -1, sender->PendingChanges());
  TCustomTriggerFG::SettingsChanging(sender);
}

void TValidFG::TriggerChanged(int32_t index, TSettingMask changes) {
  ApplyChanges(1, index, changes);
  TCustomTriggerFG::TriggerChanged(index, changes);
}

void TValidFG::ApplyChanges(int32_t group, int32_t index, TSettingMask changes) {
  // Index -1 becomes entry 0; anything lower wraps to a huge number and is rejected by the size
  // test.
  const size_t entry = size_t(index + 1);
  if (entry >= FChangeBackup.size() || group < 0 || group > 1) return;
  TSettingMask& pending = FChangeBackup[entry][size_t(group)];
  if (FImmediateHardwareUpdate || FValues[entry][0][fgs::OutputOn] != 0 || (changes & SettingBit(fgs::OutputOn))) {
    // Position 1 is the generator's write mask and position 3 the trigger's. The data bits are
    // added by hand so that the mask does not hold them back.
    const TSettingMask writable = FNativeSupports[entry][size_t(group) * 2 + 1] | (group == 0 ? kDataChangeBits : 0);
    // Changes collected earlier go out together with the new ones: a frequency set while the
    // output was off is handed over when OutputOn changes.
    const TSettingMask handed = (changes | pending) & writable;
    // Cleared before the call, so a nested change does not hand the same bits over again.
    pending &= ~handed;
    ApplySettings(group, index, handed);
  } else {
    pending |= changes;
  }
}

// 0 means that no burst is being timed, which also covers a timer not yet created.
uint32_t TValidFG::BurstTimerInterval() const { return FTimer && FTimer->Enabled() ? FTimer->Interval() : 0; }

void TValidFG::StartBurstTimer(int64_t periods) {
  // A frequency of 0 would divide by zero below; the timer is then left as it is.
  if (GeneratorValue(fgs::Frequency) <= 0) return;
  double secondsPerPeriod = std::ldexp(1.0, fg::kFrequencyBits) / double(GeneratorValue(fgs::Frequency));
  // In sample frequency mode the value counts samples, so a period lasts as many of them as the
  // data holds: 1000 samples at 1 MHz make 1 ms, and 5 periods need 5 ms.
  if (CurrentMode() == gmSampleFrequency) secondsPerPeriod *= double(GeneratorValue(fgs::DataSizeCurrent));
  const double milliseconds = std::ceil(double(periods) * 1000 * secondsPerPeriod);
  FTimer->SetEnabled(false);
  // Rounded up so that the timer does not cut the burst short, and limited because converting a
  // double outside the range of uint32_t is undefined.
  FTimer->SetInterval(uint32_t(std::clamp(milliseconds, 1.0, 4294967295.0)));
  FTimer->SetEnabled(true);
}

void TValidFG::TimerElapsed() {
  FTimer->SetEnabled(false);
  // Start is cleared before the notification, because SupportsSet is computed from it: listeners
  // that read it now find Stop gone and the burst settings writable again.
  GeneratorValue(fgs::Start) = 0;
  CurrentSettings()->Changed(SettingBit(fgs::SupportsSet) | SettingBit(fgs::Stop));
}

uint32_t TValidFG::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomTriggerFG::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  // A known model's record can be found again by its type, so the text is stored only for gtNone.
  // It is the adjusted record, and characters outside Windows-1252 are saved as question marks.
  if (FGeneratorType == gtNone)
    TIFFHelper(AIFF, AChunk).WriteAnsiString(TFourChars{"INI "}, ToWindows1252(IniFileToText(*FInitINI)));
  return result;
}
