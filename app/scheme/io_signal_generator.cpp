/*
 * Computes a test signal with a worker and publishes its settings as items, as named properties
 * and as a saved record. The setters bring a value into its range, hand it to the worker, report
 * the item and ask Update for a new result. FUpdateCount and FNewDataNeeded decide when that
 * happens: while an update is open, Update only sets the flag, and the EndUpdate that closes the
 * outermost one computes once. The constructor leaves such an update open, so ConnectEvents has to
 * run before there is a first result. Without a source the worker runs on FLinearBase; with one,
 * the base class is told that the settings changed.
 */
#include "scheme/io_signal_generator.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "scheme/signal_generator_items.h"
#include "scheme/signal_generator_record.h"
#include "siggen/workers/signal_generator.h"
#include "signals/save_options.h"
#include "workers/bridges/data_outputs.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t kIOGeneratorImageIndex = 372, kIOGeneratorHelpContext = 657;
constexpr uint32_t kIOGeneratorContinuationFlag = 2, kIOGeneratorFinalFlag = 4;

// Makes a time base in seconds whose neighbouring points lie delta apart, so the sample frequency
// is 1 / delta: 1e-6 stands for 1 MHz.
TKXDataPtr NewLinearBase(double delta) {
  const auto base = NewData<TKXDataLinear>(true);
  base->SetDelta(delta);
  base->SetUnit(QStringLiteral("s"));
  return base;
}

// Both enumerations are converted by number, so their values up to noise must keep the same order.
TSoftGeneratorSignalType WorkerSignalType(TSignalTypeSoft type) { return TSoftGeneratorSignalType(type); }

// The worker may hold a type beyond noise that TSignalTypeSoft cannot express; it is read as sine.
TSignalTypeSoft SoftSignalType(TSoftGeneratorSignalType type) {
  return type <= sgstNoise ? TSignalTypeSoft(type) : ssSine;
}
}  // namespace

// The cast of Worker() is valid because the factory passed to the base class creates exactly this
// worker type.
TIOSignalGenerator::TIOSignalGenerator(IInterface* controller)
    : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerSignalGenerator>()); }),
      FWorkerSignalGenerator(static_cast<TWorkerSignalGenerator*>(Worker())),
      FLinearBase(NewLinearBase(1e-6)) {
  FWorkerSignalGenerator->SetUseInputBaseLow(true);
  FWorkerSignalGenerator->SetAutoDetermineRange(true);
  TCustomBaseOutput* output = GetOutputObj(0);
  output->InterfaceItems()->SetVisible("UnitUI", true);
  output->SetOutputRangeSnapToStd(true);
  output->SetUnit(UIString(KXID_UNIT_VOLT));
  SetNameID(KXID_SIGNAL_GENERATOR);
  SetDescriptionID(KXID_SIGNAL_GENERATOR_SOURCE_DESCRIPTION);
  SetHelpContext(kIOGeneratorHelpContext);
  FImageIndex = kIOGeneratorImageIndex;
  // Opened before the setters below, so that they only mark the result as outdated; ConnectEvents
  // closes it.
  BeginUpdate();
  FWorkerSignalGenerator->SetSignalType(sgstSine);
  SetFrequency(10000);
  SetPhase(0);
  SetAmplitude(10);
  SetOffset(0);
  SetSymmetry(0.5);
  SetDataLength(10000);
  // Set explicitly because a setter that finds its value already in the worker returns without
  // marking anything, and the first result must be computed in any case.
  FNewDataNeeded = true;
  RegisterItems();
}

const TPublishedClass* TIOSignalGenerator::PublishedClass() const {
  // Built on the first call and then shared by every instance, so the accessors must work on the
  // object passed as s and never on the captured this.
  static const TPublishedClass cls = [this] {
    using T = TIOSignalGenerator;
    TPublishedClass c(QStringLiteral("TIOSignalGenerator"), TCustomWorkerSISO::PublishedClass());
    c.Publish<T>()
        .Property(
            "SignalType", TypeInfoSignalTypeSoft(),
            [](const T& s) { return int32_t(const_cast<T&>(s).GetSignalType()); },
            [](T& s, int32_t v) {
              // Numbers outside the enumeration are dropped before the cast and leave the signal
              // type as it is.
              if (v >= ssSine && v <= ssNoise) s.SetSignalType(TSignalTypeSoft(v));
            })
        .Property(
            "Frequency", [](const T& s) { return s.Frequency(); }, [](T& s, double v) { s.SetFrequency(v); })
        .Property(
            "Phase", [](const T& s) { return s.Phase(); }, [](T& s, double v) { s.SetPhase(v); })
        .Property(
            "Amplitude", [](const T& s) { return s.Amplitude(); }, [](T& s, double v) { s.SetAmplitude(v); })
        .Property(
            "Offset", [](const T& s) { return s.Offset(); }, [](T& s, double v) { s.SetOffset(v); })
        .Property(
            "Symmetry", [](const T& s) { return s.Symmetry(); }, [](T& s, double v) { s.SetSymmetry(v); })
        .Property(
            "ModulationMode", TypeInfoGeneratorInputMode(), [](const T& s) { return int32_t(s.ModulationMode()); },
            [](T& s, int32_t v) {
              // Only these two modes can be set by property; any other number is ignored.
              if (v == gimNoModulation || v == gimFrequencyModulation) s.SetModulationMode(TGeneratorInputMode(v));
            })
        .Property(
            "SampleFrequency", [](const T& s) { return s.GetSampleFrequency(); },
            [](T& s, double v) { s.SetSampleFrequency(v); })
        .Property(
            "DataLength", [](const T& s) { return int64_t(s.FWorkerSignalGenerator->DataLength()); },
            [](T& s, int64_t v) { s.SetDataLength(v); })
        .Property(
            "Resolution", [](const T& s) { return s.Resolution(); }, [](T& s, uint32_t v) { s.SetResolution(v); })
        .Property(
            "FixedRange", [](const T& s) { return !s.FWorkerSignalGenerator->AutoDetermineRange(); },
            [](T& s, bool v) { s.SetFixedRange(v); })
        .Property(
            "RangeMin", [](const T& s) { return s.RangeMin(); }, [](T& s, double v) { s.SetRangeMin(v); })
        .Property(
            "RangeMax", [](const T& s) { return s.RangeMax(); }, [](T& s, double v) { s.SetRangeMax(v); });
    return c;
  }();
  return &cls;
}

void TIOSignalGenerator::RegisterItems() {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  // These limits repeat the ones the setters clamp to (amplitude from -1000, sample frequency from
  // 0.01, length up to kDataLengthMax), so a change to one side needs the same change on the
  // other.
  RegisterSignalGeneratorItems(*items, this,
                               {.amplitudeMin = -1000,
                                .sampleFrequencyMin = 0.01,
                                .dataLengthMax = kDataLengthMax,
                                .modulationMode = true,
                                .stepAttributes = false});
  // Has to follow the registration, since it switches items that were just added.
  EnableShapeItems();
}

bool TIOSignalGenerator::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ISignalGenerator::IID) return Provide<ISignalGenerator>(this, obj);
  return TCustomWorkerSISO::GetOwnInterface(iid, obj);
}

void TIOSignalGenerator::ConnectEvents() {
  TCustomWorkerSISO::ConnectEvents();
  // Balances the BeginUpdate of the constructor, after the base class has connected its events;
  // with no other update open, this computes the first result.
  EndUpdate();
}

// Frequency, phase and symmetry are disabled for noise, but their values stay in the worker and
// apply again once another type is chosen.
void TIOSignalGenerator::EnableShapeItems() {
  InterfaceItems()->SetEnabled(QStringList{"Frequency", "Phase", "Symmetry"}, GetSignalType() != ssNoise);
}

// ---- values ----

template <class V, class Get, class Set>
void TIOSignalGenerator::Store(const char* item, V value, Get get, Set set) {
  TWorkerSignalGenerator& w = *FWorkerSignalGenerator;
  // An unchanged value causes neither a report nor a computation. NaN never equals itself and
  // would get past this test each time, which is why the floating-point setters reject it first.
  if ((w.*get)() == value) return;
  (w.*set)(value);
  // Reported after the worker has the value, so whoever reacts reads the new one.
  InterfaceItems()->Changed(item);
  Update();
}

double TIOSignalGenerator::Frequency() const { return FWorkerSignalGenerator->Frequency(); }
double TIOSignalGenerator::Phase() const { return FWorkerSignalGenerator->Phase(); }
double TIOSignalGenerator::Amplitude() const { return FWorkerSignalGenerator->Amplitude(); }
double TIOSignalGenerator::Offset() const { return FWorkerSignalGenerator->Offset(); }
double TIOSignalGenerator::Symmetry() const { return FWorkerSignalGenerator->Symmetry(); }
uint32_t TIOSignalGenerator::Resolution() const { return uint32_t(FWorkerSignalGenerator->Resolution()); }
bool TIOSignalGenerator::GetFixedRange() { return !FWorkerSignalGenerator->AutoDetermineRange(); }
void TIOSignalGenerator::SetFixedRange(bool value) { FWorkerSignalGenerator->SetAutoDetermineRange(!value); }
int64_t TIOSignalGenerator::GetDataLength() { return FWorkerSignalGenerator->DataLength(); }
TGeneratorInputMode TIOSignalGenerator::ModulationMode() const { return FWorkerSignalGenerator->InputMode(); }
double TIOSignalGenerator::RangeMin() const { return FWorkerSignalGenerator->RangeMin(); }
void TIOSignalGenerator::SetRangeMin(double value) { FWorkerSignalGenerator->SetRangeMin(value); }
double TIOSignalGenerator::RangeMax() const { return FWorkerSignalGenerator->RangeMax(); }
void TIOSignalGenerator::SetRangeMax(double value) { FWorkerSignalGenerator->SetRangeMax(value); }

TSignalTypeSoft TIOSignalGenerator::GetSignalType() { return SoftSignalType(FWorkerSignalGenerator->SignalType()); }

void TIOSignalGenerator::SetSignalType(TSignalTypeSoft value) {
  // Compares in terms of TSignalTypeSoft and refuses values past noise.
  if (value > ssNoise || value == GetSignalType()) return;
  FWorkerSignalGenerator->SetSignalType(WorkerSignalType(value));
  EnableShapeItems();
  InterfaceItems()->Changed("SignalType");
  Update();
}

void TIOSignalGenerator::SetFrequency(double value) {
  // std::clamp passes NaN through, so it is stopped here; infinities end at the limits, as 1e9
  // ends at 5e8.
  if (std::isnan(value)) return;
  Store("Frequency", std::clamp(value, 0.01, 5e8), &TWorkerSignalGenerator::Frequency,
        &TWorkerSignalGenerator::SetFrequency);
}

void TIOSignalGenerator::SetPhase(double value) {
  if (!std::isfinite(value)) return;
  // The phase is counted in turns and wrapped into 0 up to but not including 1: 1.25 gives 2.25 -
  // 2 = 0.25, and -0.25 gives 0.75 - 0 = 0.75. Adding 1 before taking the floor makes a tiny
  // negative phase such as -1e-20 come out as 0 and not as 1. Infinity is refused above because
  // the subtraction would turn it into NaN.
  Store("Phase", value + 1 - std::floor(value + 1), &TWorkerSignalGenerator::Phase, &TWorkerSignalGenerator::SetPhase);
}

void TIOSignalGenerator::SetAmplitude(double value) {
  if (std::isnan(value)) return;
  Store("Amplitude", std::clamp(value, -1000.0, 1000.0), &TWorkerSignalGenerator::Amplitude,
        &TWorkerSignalGenerator::SetAmplitude);
}

void TIOSignalGenerator::SetOffset(double value) {
  if (std::isnan(value)) return;
  Store("Offset", std::clamp(value, -1000.0, 1000.0), &TWorkerSignalGenerator::Offset,
        &TWorkerSignalGenerator::SetOffset);
}

void TIOSignalGenerator::SetSymmetry(double value) {
  if (std::isnan(value)) return;
  Store("Symmetry", std::clamp(value, 0.0, 1.0), &TWorkerSignalGenerator::Symmetry,
        &TWorkerSignalGenerator::SetSymmetry);
}

void TIOSignalGenerator::SetResolution(uint32_t value) {
  // Limited to 4 .. 52 while still unsigned, so a huge value becomes 52 before the conversion to
  // int32_t.
  Store("Resolution", int32_t(std::clamp<uint32_t>(value, 4, 52)), &TWorkerSignalGenerator::Resolution,
        &TWorkerSignalGenerator::SetResolution);
}

void TIOSignalGenerator::SetDataLength(int64_t value) {
  // The clamp works on 64 bits and comes before the narrowing: 5000000000 becomes 10000000 and
  // does not wrap around.
  Store("DataLength", int32_t(std::clamp<int64_t>(value, 2, kDataLengthMax)), &TWorkerSignalGenerator::DataLength,
        &TWorkerSignalGenerator::SetDataLength);
}

void TIOSignalGenerator::SetModulationMode(TGeneratorInputMode value) {
  Store("ModulationMode", value, &TWorkerSignalGenerator::InputMode, &TWorkerSignalGenerator::SetInputMode);
}

// The sample frequency is not stored but derived from the time base; a base without a linear
// interface or with a delta of 0 reads as 1, which avoids a division by zero.
double TIOSignalGenerator::GetSampleFrequency() const {
  const auto linear = QueryAs<IKXDataLinear>(FLinearBase);
  const double delta = linear ? linear->GetDelta() : 0;
  return delta == 0 ? 1 : 1 / delta;
}

void TIOSignalGenerator::SetSampleFrequency(double value) {
  if (std::isnan(value)) return;
  value = std::clamp(value, 0.01, 1e9);
  const auto linear = QueryAs<IKXDataLinear>(FLinearBase);
  // Compares the deltas, the form that is kept, because 1 / (1 / value) need not round back to
  // value.
  if (linear && linear->GetDelta() == 1 / value) return;
  // A new base replaces the old one, whose delta stays unchanged for anyone still holding it. The
  // limits above allow deltas from 1e-9 s to 100 s.
  FLinearBase = NewLinearBase(1 / value);
  InterfaceItems()->Changed("SampleFrequency");
  Update();
}

// ---- computing ----

void TIOSignalGenerator::HoldChanges(bool fireChanging) {
  TCustomWorkerSISO::HoldChanges(fireChanging);
  // Nested inside the base class's hold; ReleaseChanges undoes the two in reverse order, so the
  // computation in EndUpdate still runs under that hold.
  BeginUpdate();
}

void TIOSignalGenerator::ReleaseChanges() {
  EndUpdate();
  TCustomWorkerSISO::ReleaseChanges();
}

void TIOSignalGenerator::EndUpdate() {
  // Each call must pair with a BeginUpdate. Inner calls only count down, and the outermost
  // computes if something asked for it meanwhile.
  if (--FUpdateCount == 0 && FNewDataNeeded) Update();
}

void TIOSignalGenerator::Update() {
  if (FUpdateCount > 0) {
    FNewDataNeeded = true;
    return;
  }
  // Names the base class's version on purpose: the override of this class would also change
  // FUpdateCount.
  TCustomWorkerSISO::HoldChanges(false);
  if (GetSourceCount() == 0) {
    TWorkerSignalGenerator& w = *FWorkerSignalGenerator;
    // The unit and flags set below belong to this run, so the settings are held until the flags
    // are back to FDataFlagsExtra.
    HoldSettingsChanges();
    w.SetUnit_(GetOutputObj(0)->GetUnit());
    w.SetDataFlagsExtra(FDataFlagsExtra | kIOGeneratorFinalFlag);
    TKXDataPtr result;
    try {
      // Cuts DataLength points starting at LowIndex out of the time base; with the constructor's
      // values, 10000 points 1e-6 s apart cover 10 ms.
      const TKXDataPtr input = ChangeDataFlags(CropData(FLinearBase, w.LowIndex(), w.DataLength(), 0, 0, 0),
                                               kIOGeneratorContinuationFlag, kIOGeneratorFinalFlag, false);
      result = w.Process(input);
    } catch (const std::exception&) {
      result = nullptr;  // settings the worker refuses (an empty range of codes) give no data
    }
    w.SetDataFlagsExtra(FDataFlagsExtra);
    // The run above already used the current settings, so a pending reprocess is dropped before
    // the settings are released.
    FReprocessInputPending = false;
    ReleaseSettingsChanges();
    // Also reached after a refusal, so an earlier result does not remain beside settings it no
    // longer fits.
    SetResult(result);
  } else {
    SettingsChanged(FWorkerSignalGenerator);
  }
  // Cleared only here; the early return above leaves it set for EndUpdate.
  FNewDataNeeded = false;
  TCustomWorkerSISO::ReleaseChanges();
}

// ---- persistence ----

uint32_t TIOSignalGenerator::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The samples are left out whatever the caller asks for, as they can be computed again from the
  // settings.
  const uint32_t result = TCustomWorkerSISO::SaveToIFFStreamInt(AIFF, AChunk, dwOptions | kWithoutData);
  const TWorkerSignalGenerator& w = *FWorkerSignalGenerator;
  // The record has its own units: the phase is in degrees, so 0.25 turns is written as 90, and a
  // fixed range is -1 where an automatic one is 0.
  const TSignalGeneratorRecord record{int32_t(GetSignalType()),
                                      0,
                                      w.Frequency(),
                                      w.Phase() * 360,
                                      w.Amplitude(),
                                      w.Offset(),
                                      w.Symmetry(),
                                      w.Resolution(),
                                      w.AutoDetermineRange() ? 0 : -1};
  TIFFHelper(AIFF, AChunk).Write("SOGE", &record, sizeof(record));
  return result;
}

uint32_t TIOSignalGenerator::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // Keeps the setters below from computing one by one; the matching EndUpdate is at the end.
  BeginUpdate();
  const uint32_t result = TCustomWorkerSISO::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  TSignalGeneratorRecord record{};
  // A longer record is accepted and its known beginning read; a shorter or incomplete one leaves
  // the settings untouched.
  if (h.GetSize("SOGE") >= sizeof(record) && h.ReadN("SOGE", &record, sizeof(record)) == sizeof(record)) {
    if (record.signalType >= ssSine && record.signalType <= ssNoise) SetSignalType(TSignalTypeSoft(record.signalType));
    // Values that are not finite are passed over field by field.
    if (std::isfinite(record.frequency)) SetFrequency(record.frequency);
    // Turns degrees back into turns: 90 becomes 0.25.
    if (std::isfinite(record.phaseDegrees)) SetPhase(record.phaseDegrees / 360);
    if (std::isfinite(record.amplitude)) SetAmplitude(record.amplitude);
    if (std::isfinite(record.offset)) SetOffset(record.offset);
    if (std::isfinite(record.symmetry)) SetSymmetry(record.symmetry);
    SetFixedRange(record.fixedRange != 0);
    // A record without a resolution (0) keeps the unquantised samples.
    if (record.resolution >= 4 && record.resolution <= 52) SetResolution(uint32_t(record.resolution));
  }
  // Looks for the first RIFF child of type "SRC ", which holds the length and sample frequency,
  // and stops there.
  for (int32_t i = 0; i < AIFF->GetChildCount(AChunk); ++i) {
    PChunkItem child = AIFF->GetChunk(AChunk, i);
    if (!child || child->sID != iffid::RIFF || child->sTypeID != TFourChars("SRC ")) continue;
    TIFFHelper source(AIFF, child);
    // The current value serves as the default, so a missing entry changes nothing.
    SetDataLength(source.ReadInt64("DASI", GetDataLength()));
    const double sampleFrequency = source.ReadDouble("SAFR", GetSampleFrequency());
    if (std::isfinite(sampleFrequency)) SetSampleFrequency(sampleFrequency);
    break;
  }
  // Without loaded samples a result must be computed even if every setting matched and no setter
  // marked it.
  if (result & kWithoutData) FNewDataNeeded = true;
  EndUpdate();
  return result;
}
