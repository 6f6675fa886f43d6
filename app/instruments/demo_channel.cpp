/*
 * Simulates the input of one channel: the setters keep the signal in FSig, and each accepted
 * change goes through SignalChanged, which tells the interface items and then has the instrument
 * restart. When a measurement is ready, MeasurementDataReady combines FSig with the device's
 * settings, adapts it to the coupling and lets the signal generator produce the samples. The raw
 * codes come from GetDataRawValueRange, which uses the calibration drawn in the constructor if
 * there is one. Loading passes the stored numbers through the same setters, except for the noise.
 */
#include "instruments/demo_channel.h"

#include "core/iff/iff_helper.h"
#include "instruments/demo_hw.h"
#include "instruments/valid_hw_internal.h"
#include "siggen/workers/signal_generator.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <numbers>

using namespace valid_hw;

namespace {

// The interface items state the same limits as literals in RegisterSignalItems, so a change here
// has to be made there too.
constexpr double kMinFrequency = 0.01, kMaxFrequency = 5e8, kMaxLevel = 1000;

// The stored record: code, 4 bytes without meaning, then frequency, amplitude, offset, phase
// in radians, noise and symmetry; records of 48 bytes have no symmetry.
constexpr uint32_t kSignalRecordSize = 56, kOldSignalRecordSize = 48;
// File codes, kept apart from TDemoSignalKind: saving and loading translate between the two, so
// the enumeration can change without altering stored files.
enum TStoredSignalCode : int32_t { kStoredSine = 0, kStoredSquare = 1, kStoredTriangle = 2 };

// Phase is a fraction of a period, so 23.0 / 24 stands for 345 degrees.
struct TDefaultSignal {
  TDemoSignalKind kind;
  double amplitude, offset, symmetry, phase, noise;
};
// By the channel's number modulo 4.
constexpr TDefaultSignal kDefaults[4] = {
    {dkSine, 2, 1, 0.5, 0, 0.003},
    {dkBlock, 5, -1.5, 0.5, 0, 0.002},
    {dkTriangle, 1.7, 0.4, 0.5, 23.0 / 24, 0.004},
    {dkBlock, 5, -0.2, 0.2, 23.0 / 24, 0.005},
};

bool IsAC(int64_t coupling) { return coupling == kCouplingACV || coupling == kCouplingACA; }

}  // namespace

// Calibration values exist only where the top code is reachable; otherwise FCalibrationValues
// stays null and the full code span applies. Every resolution of the instrument is combined with
// five couplings, each with as many entries as its unit has ranges.
TDemoChannel::TDemoChannel(TDemoHW* owner, int32_t nChan)
    : TValidChannelKXData(owner, nChan), FDataGenerator(NewObject<TWorkerSignalGenerator>()) {
  if (GetIsRangeMaxReachable()) {
    FCalibrationValues = std::make_unique<TDemoCalibrationValues>();
    const auto& limits = owner->ChannelLimits()[nChan];
    for (uint8_t resolution : owner->Limits().byarResolutions)
      for (int64_t coupling : {kCouplingDCV, kCouplingACV, kCouplingDCA, kCouplingACA, kCouplingOhm})
        FCalibrationValues->AddRanges(resolution, coupling,
                                      int32_t(limits.narAllRanges[CouplingUnitOf(coupling)].size()));
  }
}

TDemoChannel::~TDemoChannel() = default;

TDemoHW* TDemoChannel::Demo() const { return static_cast<TDemoHW*>(OwnerHW()); }

// The base goes first, then the signal is set from the current settings. FSig is written directly,
// so nothing is announced or restarted here. At 1 MHz and 10000 samples the frequency becomes 200
// Hz.
void TDemoChannel::InitObjects() {
  TValidChannelKXData::InitObjects();
  const double fs = double(OwnerHW()->Value(htHW, sgCur, ss::SampleFrequency, -1)) / kFrequencyScale;
  const double n = double(OwnerHW()->Value(htHW, sgCur, ss::DataSize, -1));
  const TDefaultSignal& d = kDefaults[GetChannelNr() & 3];
  FSig = {d.kind, 0, d.amplitude, d.offset, d.symmetry, d.phase, d.noise};
  // Two periods per record, kept within what the frequency accepts: 0 would divide the model.
  const double frequency = fs * 2 / n;
  // A data size of 0 gives infinity or NaN, which clamp would not turn into a usable number, hence
  // the fallback to 1 Hz.
  FSig.Frequency = std::isfinite(frequency) ? std::clamp(frequency, kMinFrequency, kMaxFrequency) : 1;
  UpdateSignalItems();
}

void TDemoChannel::CreateObjects() {
  TValidChannelKXData::CreateObjects();
  RegisterSignalItems();
}

void TDemoChannel::SignalChanged(const char* item) {
  if (InterfaceItems()) InterfaceItems()->Changed(item);
  Demo()->RestartOnSignalChange();
}

void TDemoChannel::SetSignalTypeDemo(TDemoSignalKind value) {
  if (value > dkBlock || value == FSig.Kind) return;
  FSig.Kind = value;
  UpdateSignalItems();
  if (FDemoSignalSource == dssInternal && InterfaceItems()) InterfaceItems()->Changed("DemoSignalTypeAndSource");
  SignalChanged("SignalTypeDemo");
}

// The negated comparison also refuses NaN, for which every comparison is false. The old frequency
// is remembered because the first channel passes the change on to channels that had exactly that
// value; those calls end at the channel number check, so the recursion is one level deep.
void TDemoChannel::SetFrequencyDemo(double value) {
  if (!(value >= kMinFrequency && value <= kMaxFrequency) || value == FSig.Frequency) return;
  const double previous = FSig.Frequency;
  FSig.Frequency = value;
  SignalChanged("FrequencyDemo");
  // The first channel leads the channels that shared its frequency.
  if (GetChannelNr() != 0) return;
  for (int32_t i = 1; i < OwnerHW()->Table().ChannelCount(); ++i)
    if (TDemoChannel* other = Demo()->DemoChannel(i); other && other->FSig.Frequency == previous)
      other->SetFrequencyDemo(value);
}

void TDemoChannel::SetAmplitudeDemo(double value) {
  if (!(std::fabs(value) <= kMaxLevel) || value == FSig.Amplitude) return;
  FSig.Amplitude = value;
  SignalChanged("AmplitudeDemo");
}

void TDemoChannel::SetOffsetDemo(double value) {
  if (!(std::fabs(value) <= kMaxLevel) || value == FSig.Offset) return;
  FSig.Offset = value;
  SignalChanged("OffsetDemo");
}

void TDemoChannel::SetSymmetryDemo(double value) {
  if (!(value >= 0 && value <= 1) || value == FSig.Symmetry) return;
  FSig.Symmetry = value;
  SignalChanged("SymmetryDemo");
}

// The comparison comes after folding, so setting 1.25 while the phase is 0.25 changes nothing and
// restarts nothing.
void TDemoChannel::SetPhaseDemo(double value) {
  if (!std::isfinite(value)) return;
  const double phase = Frac(value);
  if (phase == FSig.Phase) return;
  FSig.Phase = phase;
  SignalChanged("PhaseDemo");
}

TDemoSignalModel TDemoChannel::SignalModel() {
  return TDemoSignalModel(FSig, OwnerHW()->Value(htHW, sgDevice, ss::Coupling, GetChannelNr()));
}

// Without calibration 12 bits give 0 .. 4095 with zero at 2048; calibrated limits of 3 .. 4090
// give zero at 2046. For resistance zero is the lowest code, as there are no negative values.
// AZero is written only when all three pointers are given, and a range that is not in the list
// counts as the first.
void TDemoChannel::GetDataRawValueRange(TSettingsGroupEx ALevel, int64_t* AMin, int64_t* AZero, int64_t* AMax) {
  TValidHW* owner = OwnerHW();
  const int32_t nChan = GetChannelNr();
  const int64_t coupling = owner->Value(htHW, ALevel, ss::Coupling, nChan);
  const int64_t resolution = std::clamp<int64_t>(owner->Value(htHW, ALevel, ss::Resolution, -1), 1, 31);
  const QList<int64_t>& ranges = RangesAt(ALevel);
  const int32_t rangeIndex =
      std::max<int32_t>(0, int32_t(ranges.indexOf(owner->Value(htHW, ALevel, ss::Range, nChan))));
  TRawMinMax calibrated;
  const bool withCalibration =
      FCalibrationValues && FCalibrationValues->Find(int32_t(resolution), coupling, rangeIndex, calibrated);
  const int64_t min = withCalibration ? calibrated.RawMin : 0;
  const int64_t max = withCalibration ? calibrated.RawMax : (int64_t(1) << resolution) - 1;
  if (AMin) *AMin = min;
  if (AMax) *AMax = max;
  if (AMin && AZero && AMax)
    *AZero = coupling == kCouplingOhm ? min : withCalibration ? (min + max) / 2 : (min + max + 1) / 2;
}

void TDemoChannel::MeasurementDataReady() {
  TDemoHW* owner = Demo();
  const int32_t nChan = GetChannelNr();
  TWorkerSignalGenerator& g = *FDataGenerator;
  g.SetLowIndex(owner->DataLowIndex());
  const int64_t dataSize = owner->Value(htHW, sgDevice, ss::DataSize, nChan);
  const TKXDataPtr& base = owner->CommonBase();
  // With a low index above 0 the length is the data size; otherwise it runs from the low index to
  // the end of the common array, so -200 .. 999 gives 1200 samples.
  g.SetDataLength(int32_t(std::clamp<int64_t>(
      owner->DataLowIndex() > 0 ? dataSize : base->GetArray()->GetHigh() - owner->DataLowIndex() + 1, 0, INT32_MAX)));
  g.SetDataFlagsExtra(owner->DataFlagsExtra());
  g.SetUnit_(DataUnit(sgDevice));
  const bool reachable = GetIsRangeMaxReachable();
  g.SetIsRangeMaxReachable(reachable);
  int64_t min = 0, zero = 0, max = 0;
  GetDataRawValueRange(sgDevice, &min, &zero, &max);
  // When the top code is unreachable, the range maximum lies one code above it. With 12 bits that
  // is 4096, as far from 2048 as code 0 is, so the range minimum below becomes exactly minus the
  // maximum.
  const int64_t rawMax = reachable ? max : max + 1;
  g.SetRawMin(min);
  g.SetRawMax(rawMax);
  const double rangeMax = RangeAt(sgCur);
  g.SetRangeMax(rangeMax);
  g.SetRangeMin(double(min - zero) * rangeMax / double(rawMax - zero));
  const bool square = FSig.Kind == dkBlock;
  g.SetSignalType(FSig.Kind == dkTriangle ? sgstTriangle : square ? sgstSquare : sgstSine);
  const double f = FSig.Frequency;
  g.SetFrequency(f);
  const double fs = double(owner->Value(htHW, sgDevice, ss::SampleFrequency, -1)) / kFrequencyScale;
  // A high part shorter than one sample would vanish between the samples.
  g.SetSymmetry(square && FSig.Symmetry > 0 && fs / f * FSig.Symmetry < 1 ? f / fs : FSig.Symmetry);
  // Time multiplied by frequency is a number of periods: 0.25 ms at 1 kHz moves the phase by a
  // quarter period, which ties the record's start to the trigger.
  g.SetPhase(FSig.Phase + owner->TriggerTimeOfStart() * f);
  const int64_t coupling = owner->Value(htHW, sgDevice, ss::Coupling, nChan);
  const double a = FSig.Amplitude, s = FSig.Symmetry;
  double amplitude = a, offset = FSig.Offset;
  // Raising the offset to the amplitude keeps a resistance from going negative: amplitude 2 with
  // offset 1 is generated around 2.
  if (coupling == kCouplingOhm) {
    offset = std::max(FSig.Offset, a);
  } else if (IsAC(coupling)) {
    // AC coupling removes the mean. A square that is constantly high or low is all mean, so
    // nothing remains. Otherwise amplitude 5 and symmetry 0.2 have a mean of 1 - 4 = -3, and the
    // offset of 3 gives levels 8 and -2, which average to 0.
    if (square && (s == 0 || s == 1))
      amplitude = offset = 0;
    else
      offset = square ? -(a * s - a * (1 - s)) : 0;
  }
  g.SetAmplitude(amplitude);
  g.SetOffset(offset);
  g.SetNoiseAmplitude(std::max(0.005 * a, 0.001));
  SetNewData(g.Process(base), false);
}

// The source becomes internal first, so that the stored signal is not left under the control of a
// generator. Each setter checks its own number, so one value out of range leaves just that
// property unchanged.
void TDemoChannel::LoadDemoSignal(TIFFStream* AIFF, PChunkItem AChunk) {
  SetDemoSignalSource(dssInternal);
  TIFFHelper helper(AIFF, AChunk);
  const uint32_t size = helper.GetSize("DCSI");
  // A record too short for its doubles is damaged: the signal stays as it is.
  if (size < kOldSignalRecordSize) return;
  char record[kSignalRecordSize] = {};
  // A longer record is read up to the known fields. Any size from 48 to 55 counts as the old form
  // and gets symmetry 0.5.
  const uint32_t read = std::min(size, kSignalRecordSize);
  if (helper.ReadN("DCSI", record, read) < read) return;
  auto number = [&](int offset) { return qFromLittleEndian<double>(record + offset); };
  switch (qFromLittleEndian<int32_t>(record)) {
    case kStoredSquare: SetSignalTypeDemo(dkBlock); break;
    case kStoredTriangle: SetSignalTypeDemo(dkTriangle); break;
    default: SetSignalTypeDemo(dkSine);
  }
  SetFrequencyDemo(number(8));
  SetAmplitudeDemo(number(16));
  SetOffsetDemo(number(24));
  SetPhaseDemo(number(32) / (2 * std::numbers::pi));
  FSig.Noise = number(40);
  SetSymmetryDemo(read == kSignalRecordSize ? number(48) : 0.5);
}

bool TDemoChannel::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IDemoChannel::IID) return Provide<IDemoChannel>(this, obj);
  return TValidChannelKXData::GetOwnInterface(iid, obj);
}

// The result is the base's alone: a chunk without a usable signal record does not count as a
// failed load.
uint32_t TDemoChannel::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TValidChannelKXData::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  LoadDemoSignal(AIFF, AChunk);
  return result;
}

uint32_t TDemoChannel::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TValidChannelKXData::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  char record[kSignalRecordSize] = {};
  const int32_t code = FSig.Kind == dkBlock ? kStoredSquare : FSig.Kind == dkTriangle ? kStoredTriangle : kStoredSine;
  qToLittleEndian<int32_t>(code, record);
  // The order fixes the file offsets, 8 for the frequency up to 48 for the symmetry, and must
  // match LoadDemoSignal. The phase is stored in radians, so 0.25 is written as about 1.571.
  const double numbers[] = {FSig.Frequency, FSig.Amplitude, FSig.Offset, FSig.Phase * 2 * std::numbers::pi,
                            FSig.Noise,     FSig.Symmetry};
  for (int i = 0; i < 6; ++i) qToLittleEndian<double>(numbers[i], record + 8 + 8 * i);
  TIFFHelper(AIFF, AChunk).Write("DCSI", record, kSignalRecordSize, true);
  return result;
}
