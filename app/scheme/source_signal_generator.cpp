/*
 * Computes classic test waveforms into the source's own sample buffer and announces each
 * recomputation to the graph. The waveform setters limit or reject their value, return early when
 * nothing changes, notify the interface item and end in Generate. Generate computes at once or,
 * while an update is open, collects the change flags and leaves the work to the EndUpdate that
 * brings FUpdateCount back to zero. The constructor and the loader use this to set many values
 * with one computation. Saving writes the parameters without the samples, which are computed again
 * after loading.
 */
#include "scheme/source_signal_generator.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "scheme/signal_generator_items.h"
#include "scheme/signal_generator_record.h"
#include "signals/save_options.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int32_t kGeneratorSourceImageIndex = 372, kGeneratorSourceHelpContext = 657;
}  // namespace

TSourceSignalGenerator::TSourceSignalGenerator(IInterface* controller) : TCustomSource(controller) {
  FImageIndex = kGeneratorSourceImageIndex;
  SetDataTypeSI(dtFloat64);
  SetNameID(KXID_SIGNAL_GENERATOR);
  SetDescriptionID(KXID_SIGNAL_GENERATOR_SOURCE_DESCRIPTION);
  SetHelpContext(kGeneratorSourceHelpContext);
  SetOutputRangeSnapToStd(true);
  // From here on the setters only note what changed, so the buffer is computed once in EndUpdate
  // and not after each of the following lines.
  BeginUpdate();
  SetSignalType(ssSine);
  SetFrequency(10000);
  SetPhase(0);
  SetAmplitude(10);
  SetOffset(0);
  SetSymmetry(0.5);
  SetSampleFrequency(1000000);
  SetDataSize(10000);
  SetResolution(52);
  // The setters for amplitude and offset skip the range when their value equals the one already
  // held, so it is set explicitly. Amplitude 10 and offset 0 span -10 to 10, and the margin of 2
  // makes that -12 to 12.
  UpdateRange();
  // Asks for the first computation outright, without relying on a setter having found a change.
  FNewDataNeeded = true;
  EndUpdate();
}

const TPublishedClass* TSourceSignalGenerator::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TSourceSignalGenerator;
    TPublishedClass c(QStringLiteral("TSourceSignalGenerator"), TCustomSource::PublishedClass());
    c.Publish<T>()
        .Property(
            "SignalType", TypeInfoSignalTypeSoft(), [](const T& s) { return int32_t(s.FWave.type); },
            [](T& s, int32_t v) {
              // Numbers outside the known types are ignored, so the cast only sees values from
              // ssSine to ssNoise.
              if (v >= ssSine && v <= ssNoise) s.SetSignalType(TSignalTypeSoft(v));
            })
        .Property(
            "Frequency", [](const T& s) { return s.FWave.frequency; }, [](T& s, double v) { s.SetFrequency(v); })
        .Property(
            "Phase", [](const T& s) { return s.FWave.phase; }, [](T& s, double v) { s.SetPhase(v); })
        .Property(
            "Amplitude", [](const T& s) { return s.FWave.amplitude; }, [](T& s, double v) { s.SetAmplitude(v); })
        .Property(
            "Offset", [](const T& s) { return s.FWave.offset; }, [](T& s, double v) { s.SetOffset(v); })
        .Property(
            "Symmetry", [](const T& s) { return s.FWave.symmetry; }, [](T& s, double v) { s.SetSymmetry(v); })
        .Property(
            "SampleFrequency", [](const T& s) { return s.FWave.sampleFrequency; },
            [](T& s, double v) { s.SetSampleFrequency(v); })
        .Property(
            "DataLength", [](const T& s) { return int64_t(s.FData.size()); }, [](T& s, int64_t v) { s.SetDataSize(v); })
        .Property(
            "Resolution", [](const T& s) { return uint32_t(s.FResolutionBits); },
            [](T& s, uint32_t v) { s.SetResolution(v); })
        .Property(
            "FixedRange", [](const T& s) { return s.FRangeFixed; }, [](T& s, bool v) { s.SetFixedRange(v); });
    return c;
  }();
  return &cls;
}

void TSourceSignalGenerator::CreateObjects() {
  TCustomSource::CreateObjects();
  TKxInterfaceItemListObject* items = InterfaceItems();
  items->SetVisible("UnitUI", true);
  RegisterSignalGeneratorItems(*items, this,
                               {.amplitudeMin = 0,
                                .sampleFrequencyMin = 1e-6,
                                .dataLengthMax = kDataLengthMax,
                                .modulationMode = false,
                                .stepAttributes = true});
  EnableShapeItems();
}

bool TSourceSignalGenerator::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ISignalGenerator::IID) return Provide<ISignalGenerator>(this, obj);
  return TCustomSource::GetOwnInterface(iid, obj);
}

// Noise has no period that frequency, phase or symmetry could shape, so their items are disabled
// for it. SetSignalType calls this on each change of type, CreateObjects once the items exist.
void TSourceSignalGenerator::EnableShapeItems() {
  InterfaceItems()->SetEnabled(QStringList{"Frequency", "Phase", "Symmetry"}, FWave.type != ssNoise);
}

// ---- setters ----

void TSourceSignalGenerator::SetSignalType(TSignalTypeSoft value) {
  if (value == FWave.type) return;
  FWave.type = value;
  EnableShapeItems();
  InterfaceItems()->Changed("SignalType");
  Generate(0);
}

void TSourceSignalGenerator::SetFrequency(double value) {
  // NaN compares false with both limits and would pass through std::clamp unchanged. Infinity
  // needs no check, as it is clamped to a limit.
  if (std::isnan(value)) return;
  value = std::clamp(value, 0.01, 5e8);
  if (value == FWave.frequency) return;
  FWave.frequency = value;
  InterfaceItems()->Changed("Frequency");
  Generate(0);
}

void TSourceSignalGenerator::SetPhase(double value) {
  if (!std::isfinite(value)) return;
  // The phase is kept in turns, from 0 up to but not including 1, by removing whole turns: 1.25
  // gives 2.25 - 2 = 0.25 and -0.25 gives 0.75 - 0 = 0.75. Infinity would become NaN here, hence
  // the stricter check above.
  value = value + 1 - std::floor(value + 1);
  if (value == FWave.phase) return;
  FWave.phase = value;
  InterfaceItems()->Changed("Phase");
  Generate(0);
}

void TSourceSignalGenerator::SetAmplitude(double value) {
  if (std::isnan(value)) return;
  value = std::clamp(value, 0.0, 1000.0);
  if (value == FWave.amplitude) return;
  FWave.amplitude = value;
  InterfaceItems()->Changed("Amplitude");
  // The range is updated before Generate, so whoever reacts to its change notification already
  // finds the limits that fit the new samples.
  UpdateRange();
  Generate(0);
}

void TSourceSignalGenerator::SetOffset(double value) {
  if (std::isnan(value)) return;
  value = std::clamp(value, -1000.0, 1000.0);
  if (value == FWave.offset) return;
  FWave.offset = value;
  InterfaceItems()->Changed("Offset");
  UpdateRange();
  Generate(0);
}

void TSourceSignalGenerator::SetSymmetry(double value) {
  // Written as a negated range test so that NaN is rejected too. Values outside 0 to 1 are
  // ignored, while amplitude and offset clamp theirs.
  if (!(value >= 0 && value <= 1) || value == FWave.symmetry) return;
  FWave.symmetry = value;
  InterfaceItems()->Changed("Symmetry");
  Generate(0);
}

void TSourceSignalGenerator::SetSampleFrequency(double value) {
  if (std::isnan(value)) return;
  value = std::clamp(value, 1e-6, 1e9);
  // The base class keeps a sample frequency of its own, so the call is skipped only when both
  // copies already hold the value.
  if (value == FWave.sampleFrequency && value == TCustomSource::GetSampleFrequency()) return;
  FWave.sampleFrequency = value;
  TCustomSource::SetSampleFrequency(value);
  InterfaceItems()->Changed("SampleFrequency");
  Generate(change::SampleFrequency);
}

void TSourceSignalGenerator::SetDataSize(int64_t value) {
  TCustomSource::SetDataSize(value);
  // A record has at least two samples: a request for 0 gives 2.
  value = std::clamp<int64_t>(value, 2, kDataLengthMax);
  if (value == int64_t(FData.size())) return;
  // Clears the samples and may move the buffer. Inside an open update the zeros stay until the
  // outermost EndUpdate computes the waveform.
  FData.assign(size_t(value), 0.0);
  InterfaceItems()->Changed("DataLength");
  Generate(change::DataSize);
}

void TSourceSignalGenerator::SetResolution(uint32_t value) {
  value = std::clamp<uint32_t>(value, 4, 52);
  if (value == FResolutionBits) return;
  FResolutionBits = value;
  TCustomSource::SetResolution(value);
  InterfaceItems()->Changed("Resolution");
  Generate(change::Resolution);
}

// Leaves a tenth of the span free on each side: offset 5 and amplitude 10 give -5 to 15, and the
// margin of 2 makes it -7 to 17. A fixed range is left untouched.
void TSourceSignalGenerator::UpdateRange() {
  if (FRangeFixed) return;
  double lo = FWave.offset - FWave.amplitude, hi = FWave.offset + FWave.amplitude;
  if (lo > hi) std::swap(lo, hi);
  const double margin = (hi - lo) * 0.1;
  SetMinMaxVal(lo - margin, hi + margin, false);
}

// ---- computing ----

void TSourceSignalGenerator::HoldChanges(bool fireChanging) {
  TCustomSource::HoldChanges(fireChanging);
  BeginUpdate();
}

// Releases in the reverse order of HoldChanges, so the change announced by EndUpdate's computation
// still falls inside the base class's hold.
void TSourceSignalGenerator::ReleaseChanges() {
  EndUpdate();
  TCustomSource::ReleaseChanges();
}

void TSourceSignalGenerator::EndUpdate() {
  // Inner updates only count down. The outermost one computes, and only if something asked for it
  // in the meantime.
  if (--FUpdateCount == 0 && FNewDataNeeded) Generate(0);
}

void TSourceSignalGenerator::Generate(uint32_t flags) {
  if (FUpdateCount > 0) {
    // Flags of the held calls are merged: a new sample frequency and a new length set in one
    // update are announced together by a single Changed call.
    FHeldChanges |= flags;
    FNewDataNeeded = true;
    return;
  }
  // The seed goes into a copy, which keeps FWave free of it. Without a set seed the clock in
  // milliseconds is used, so noise normally differs from one computation to the next.
  TClassicWaveform wave = FWave;
  wave.noiseSeed = FNoiseSeed ? *FNoiseSeed : uint64_t(QDateTime::currentMSecsSinceEpoch());
  ComputeClassicWaveform(wave, FData);
  FNewDataNeeded = false;
  const uint32_t changes = flags | change::NewData | FHeldChanges;
  // Cleared before Changed, so a setter called in response to the notification does not announce
  // the old flags again.
  FHeldChanges = 0;
  Changed(changes);
}

// ---- persistence ----

uint32_t TSourceSignalGenerator::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The base class is told to leave out the samples, whatever options the caller gave.
  const uint32_t result = TCustomSource::SaveToIFFStreamInt(AIFF, AChunk, dwOptions | kWithoutData);
  // The record holds the phase in degrees while FWave holds turns: 0.25 is stored as 90, and the
  // loader divides by 360 again.
  const TSignalGeneratorRecord record{int32_t(FWave.type), 0,
                                      FWave.frequency,     FWave.phase * 360,
                                      FWave.amplitude,     FWave.offset,
                                      FWave.symmetry,      int32_t(FResolutionBits),
                                      FRangeFixed ? -1 : 0};
  TIFFHelper(AIFF, AChunk).Write("SOGE", &record, sizeof(record));
  return result;
}

uint32_t TSourceSignalGenerator::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  BeginUpdate();
  const uint32_t result = TCustomSource::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  TSignalGeneratorRecord record{};
  // A chunk shorter than the record is skipped as a whole and the values stay as they are. From a
  // longer one only the first 56 bytes are read.
  if (h.GetSize("SOGE") >= sizeof(record) && h.ReadN("SOGE", &record, sizeof(record)) == sizeof(record)) {
    if (record.signalType >= ssSine && record.signalType <= ssNoise) SetSignalType(TSignalTypeSoft(record.signalType));
    // Values that are not finite are passed over field by field.
    if (std::isfinite(record.frequency)) SetFrequency(record.frequency);
    if (std::isfinite(record.phaseDegrees)) SetPhase(record.phaseDegrees / 360);
    if (std::isfinite(record.amplitude)) SetAmplitude(record.amplitude);
    if (std::isfinite(record.offset)) SetOffset(record.offset);
    if (std::isfinite(record.symmetry)) SetSymmetry(record.symmetry);
    // Any value other than 0 counts as true, not just the -1 that saving writes.
    FRangeFixed = record.fixedRange != 0;
    // Clamped while still signed: a negative number converted to uint32_t first would become huge
    // and end at 52 instead of 4.
    SetResolution(uint32_t(std::clamp(record.resolution, 4, 52)));
  }
  FNewDataNeeded = true;  // the samples are regenerated, never stored
  EndUpdate();
  return result;
}
