/*
 * Turns one record into a decibel spectrum and a set of limit lines on the same frequency axis.
 * DoProcess optionally removes converter spurs, runs the Fourier worker and the logarithm, cuts
 * off the low frequencies, holds or averages, and last sets the display range and adds the unit's
 * offset. The limit lines skip the cutting and holding but share the range and offset steps. The
 * hold and average workers carry state from record to record, so SetMode and
 * SetADCSpurCompensation call Clear before they announce their change.
 */
#include "analysis/spectra/emi_worker.h"

#include <algorithm>
#include <cmath>

#include "analysis/spectra/emi_limit_lines.h"
#include "analysis/spectra/fourier_worker.h"
#include "analysis/spectra/log_worker.h"
#include "analysis/spectra/max_hold_worker.h"
#include "analysis/spectra/sample_type_dispatch.h"
#include "arrays/array_convert.h"
#include "arrays/kx_array.h"
#include "arrays/view_interfaces.h"
#include "binding/libkorvex_api.h"
#include "core/resources/text_ids.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/data_queries.h"
#include "data/empty_data.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/values/unit_constants.h"

namespace {
// Indexed by TWorkerEMIOutputUnit, so the rows must keep the order of the enum. A peak of 1 V is 0
// dB internally and reads 116.99 with the dBuV row.
const TWorkerEMIOutputUnitInfo kOutputUnits[kWorkerEMIOutputUnitCount] = {
    {KXID_UNIT_DECIBEL, 0, -120, -20},
    {KXID_EMI_UNIT_DBV, -3.010299957, -120, -20},
    {KXID_EMI_UNIT_DBMV, 56.989700043, -60, 40},
    {KXID_EMI_UNIT_DBUV, 116.989700043, 0, 100},
    {KXID_EMI_UNIT_DBUV_PER_M_AT_10M, 94.769700043, -20, 80},
    {KXID_UNIT_DBM, 9.999700043, -110, -10},
};
// Records per average, indexed by mode; 0 marks the modes that do not average.
// WorkerEMIMode_Average8 has index 4 and gives 8.
constexpr int32_t kAverageCounts[kWorkerEMIModeCount] = {0, 0, 2, 4, 8, 16, 32};

// NaN counts as a change even against NaN, so storing it again is announced again.
bool EMIDoubleChanged(double a, double b) { return std::isnan(a) || std::isnan(b) || a != b; }

struct TEMIEnumTypes {
  TKxTypeInfo Mode = TKxTypeInfo::Enumeration(
      "TWorkerEMIMode",
      {"WorkerEMIMode_Normal", "WorkerEMIMode_MaxHold", "WorkerEMIMode_Average2", "WorkerEMIMode_Average4",
       "WorkerEMIMode_Average8", "WorkerEMIMode_Average16", "WorkerEMIMode_Average32"});
  TKxTypeInfo OutputUnit = TKxTypeInfo::Enumeration(
      "TWorkerEMIOutputUnit",
      {"WorkerEMIOutputUnit_dB", "WorkerEMIOutputUnit_dBV", "WorkerEMIOutputUnit_dBmV", "WorkerEMIOutputUnit_dBuV",
       "WorkerEMIOutputUnit_dBuVdivm_at10m", "WorkerEMIOutputUnit_dBm"});
  TEMIEnumTypes() {
    AddEnumItemStringIDs(&Mode, {KXID_NORMAL, KXID_EMI_MAX_HOLD, KXID_EMI_AVERAGE_2, KXID_EMI_AVERAGE_4,
                                 KXID_EMI_AVERAGE_8, KXID_EMI_AVERAGE_16, KXID_EMI_AVERAGE_32});
    QList<uint32_t> units;
    for (const TWorkerEMIOutputUnitInfo& u : kOutputUnits) units << u.TextID;
    AddEnumItemStringIDs(&OutputUnit, units);
  }
};

// Built once, on first use, so the type pointers handed out below stay valid and the same from
// call to call.
const TEMIEnumTypes& EMIEnumTypes() {
  static const TEMIEnumTypes types;
  return types;
}
}  // namespace

PTypeInfo TypeInfoWorkerEMIMode() { return &EMIEnumTypes().Mode; }
PTypeInfo TypeInfoWorkerEMIOutputUnit() { return &EMIEnumTypes().OutputUnit; }

// A value past the last row is clamped to that row, and the enum's unsigned base type rules out a
// negative index.
const TWorkerEMIOutputUnitInfo& WorkerEMIOutputUnitInfo(TWorkerEMIOutputUnit AUnit) {
  return kOutputUnits[std::min<int32_t>(AUnit, kWorkerEMIOutputUnitCount - 1)];
}

QString WorkerEMIOutputUnitText(TWorkerEMIOutputUnit AUnit) {
  switch (AUnit) {
    case WorkerEMIOutputUnit_dB: return UnitDecibel;
    case WorkerEMIOutputUnit_dBV: return UnitDecibelVolt;
    case WorkerEMIOutputUnit_dBmV: return UnitDecibelMilliVolt;
    case WorkerEMIOutputUnit_dBuV: return UnitDecibelMicroVolt;
    case WorkerEMIOutputUnit_dBuVdivm_at10m: return UnitFieldStrength;
    case WorkerEMIOutputUnit_dBm: return UnitDecibelMilli;
  }
  return UnitDecibel;
}

double EMIInputRangeOffset(double ARangeMax) {
  // The negated comparison also catches NaN, which a plain "<= 0" would let through.
  if (!(ARangeMax > 0) || !std::isfinite(ARangeMax)) return 0;
  // Rounds to steps of 10 dB: 0.5 V gives 2 * log10(2.5) = 0.80, rounded to 1, so 10 dB; 0.1 V
  // gives -0.60, rounded to -1, so -10 dB.
  return 10 * std::nearbyint(2 * std::log10(ARangeMax / 0.2));
}

TWorkerEMI::TWorkerEMI()
    : FWorkerFourier(NewData<TWorkerFourier>()),
      FWorkerMaxHold(NewData<TWorkerMaxDetector>()),
      FWorkerAverage(NewData<TWorkerAverage>()) {
  FOutputCount = kOutputCount;
  FWorkerFourier->SetWindowType(wtFlatTop);
  // Hooked up after the window is chosen, so that choice is not forwarded. Later changes made
  // directly on the Fourier worker are announced as this object's own, under the same property
  // name.
  FWorkerFourier->SetOnPropertyChanged([this](TKXDataWorker*, const QString& AName) { DoPropertyChanged(AName); });
}

// The callback holds a bare this pointer, and the reference-counted Fourier worker can outlive
// this object when someone else holds it.
TWorkerEMI::~TWorkerEMI() { FWorkerFourier->SetOnPropertyChanged({}); }

const TPublishedClass* TWorkerEMI::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerEMI;
    TPublishedClass c(QStringLiteral("TWorkerEMI"));
    c.Publish<T>()
        .Property("Mode", TypeInfoWorkerEMIMode(), &T::Mode, &T::SetMode)
        .Property("AntennaAttenuation", &T::AntennaAttenuation, &T::SetAntennaAttenuation)
        .Property("ProbeAttenuation", &T::ProbeAttenuation, &T::SetProbeAttenuation)
        .Property("ADCSpurCompensation", &T::ADCSpurCompensation, &T::SetADCSpurCompensation)
        .Property("OutputUnit", TypeInfoWorkerEMIOutputUnit(), &T::OutputUnit, &T::SetOutputUnit)
        .Property("FrequencyMin", &T::FrequencyMin, &T::SetFrequencyMin)
        .Method("Clear", &T::Clear);
    return c;
  }();
  return &cls;
}

void TWorkerEMI::SetMode(TWorkerEMIMode AValue) {
  if (AValue == FMode || AValue >= kWorkerEMIModeCount) return;
  FMode = AValue;
  // Values gathered in the old mode must not enter the result of the new one.
  Clear();
  if (kAverageCounts[AValue] > 0) FWorkerAverage->SetCount(kAverageCounts[AValue]);
  DoPropertyChanged(QStringLiteral("Mode"));
}

// Needs no Clear: both attenuations move the display range in DoProcess and leave the spectrum
// values alone.
void TWorkerEMI::SetAntennaAttenuation(double AValue) {
  if (std::isnan(AValue) || !EMIDoubleChanged(AValue, FAntennaAttenuation)) return;
  FAntennaAttenuation = AValue;
  DoPropertyChanged(QStringLiteral("AntennaAttenuation"));
}

void TWorkerEMI::SetProbeAttenuation(double AValue) {
  if (std::isnan(AValue) || !EMIDoubleChanged(AValue, FProbeAttenuation)) return;
  FProbeAttenuation = AValue;
  DoPropertyChanged(QStringLiteral("ProbeAttenuation"));
}

void TWorkerEMI::SetADCSpurCompensation(bool AValue) {
  if (AValue == FADCSpurCompensation) return;
  FADCSpurCompensation = AValue;
  // What is held so far came from samples treated the other way.
  Clear();
  DoPropertyChanged(QStringLiteral("ADCSpurCompensation"));
}

// The unit's offset is added after holding and averaging, so the stored values stay usable across
// a change of unit.
void TWorkerEMI::SetOutputUnit(TWorkerEMIOutputUnit AValue) {
  if (AValue == FOutputUnit || AValue >= kWorkerEMIOutputUnitCount) return;
  FOutputUnit = AValue;
  DoPropertyChanged(QStringLiteral("OutputUnit"));
}

// NaN is accepted here. Like 0 and negative values it fails the "> 0" test in DoProcess, which
// then leaves the spectrum uncut.
void TWorkerEMI::SetFrequencyMin(double AValue) {
  if (!EMIDoubleChanged(AValue, FFrequencyMin)) return;
  FFrequencyMin = AValue;
  DoPropertyChanged(QStringLiteral("FrequencyMin"));
}

void TWorkerEMI::Clear() {
  FWorkerMaxHold->Clear();
  FWorkerAverage->Clear();
}

// The same for each output index: no values over a hertz axis of length zero, in plain decibels
// whatever OutputUnit is set.
TKXDataPtr TWorkerEMI::GetEmptyResult(int32_t) {
  const auto axis = NewData<TKXDataLinear>(true);
  axis->SetArray(axis->GetArray()->Slice(0, 0));
  axis->SetUnit(UnitHertz);
  const auto empty = NewData<TKXDataRanged>();
  empty->SetArray(TKXArray::Create(vtFloat64, 0, 0));
  empty->SetMin(-120);
  empty->SetMax(0);
  empty->SetUnit(UnitDecibel);
  empty->SetBase(axis);
  empty->SetFlags(kDataFinal);
  return empty;
}

// Writes the scaled samples into a new double array, compensates that copy in place and rebuilds
// the record around it, so the input's own samples are not written to.
TKXDataPtr TWorkerEMI::CompensatedSpurs(const TKXDataPtr& AInput) const {
  const ComPtr<IArrayNew> samples = AInput->GetArray();
  if (!samples) throw EKXDUnsupportedInputData();
  ComPtr<IArrayNew> raw = samples;
  double gain = 1, offset = 0;
  // The scaling of a gain/offset view comes before that of a scaled record; one of the two is
  // applied, not both.
  if (const auto view = QueryAs<IArrayNewGainOffset>(samples)) {
    raw = view->GetSource();
    gain = view->GetGain();
    offset = view->GetOffset();
  } else if (const auto scaled = QueryAs<IKXDataScaled>(AInput)) {
    gain = scaled->GetGain();
    offset = scaled->GetOffset();
  }
  const int32_t count = samples->GetLength();
  const ComPtr<IArrayNew> values = TKXArray::Create(vtFloat64, count, samples->GetLow());
  if (count > 0) {
    const TDataPointerHold source(raw.get());
    const TDataPointerHold target(values.get());
    if (!ConvertRawSamples(source.As<const void>(), target.As<double>(), raw->GetElementType(), vtFloat64, count, gain,
                           offset))
      throw EKXDUnsupportedInputDataType(raw->GetElementType(), raw->GetRecordInfo());
    LibKorvex().do_adc_spur_compensation(target.As<double>(), uint64_t(count), FADCSpurCompensationOffsetBranchCount,
                                         FADCSpurCompensationGainBranchCount);
  }
  const auto factory = CreateDataFactory(AInput);
  factory->SetArray(values);
  // The scaling is already in the values; keeping it on the record would apply it a second time.
  factory->SetIsScaled(false);
  factory->SetGain(1);
  factory->SetOffset(0);
  // A record without a range is rebuilt without one.
  const auto ranged = QueryAs<IKXDataRanged>(AInput);
  factory->SetRanged(bool(ranged));
  if (ranged) {
    factory->SetMin(ranged->GetMin());
    factory->SetMax(ranged->GetMax());
  }
  return factory->Build();
}

void TWorkerEMI::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  TKXDataPtr d[kOutputCount];
  d[0] = input;
  const auto ranged = QueryAs<IKXDataRanged>(input);
  // The shift of the display range. A 2 V input range with 6 dB of attenuation in total gives 20 -
  // 6 = 14.
  const double a = (ranged ? EMIInputRangeOffset(ranged->GetMax()) : 0) - (FAntennaAttenuation + FProbeAttenuation);
  // Both branch counts start at 0, so the compensation does nothing until they are set, even
  // though its flag is on by default.
  if (FADCSpurCompensation && FADCSpurCompensationOffsetBranchCount != 0 && FADCSpurCompensationGainBranchCount != 0)
    d[0] = CompensatedSpurs(input);
  // 20 * log10 of the peak amplitude: 1 V becomes 0 dB and 0.1 V becomes -20 dB.
  d[0] = TWorkerLog::Perform(FWorkerFourier->Process(d[0]), 20, 10);
  const TKXDataPtr axis = d[0] ? d[0]->GetBase() : nullptr;
  // Made on the full axis, before the spectrum is cut, so FrequencyMin does not shorten the limit
  // lines. Output i takes limit table i - 1.
  for (int32_t i = 1; i < kOutputCount; ++i) d[i] = CreateEMILimitLine(axis, EMILimitTable(i - 1));

  const auto linearAxis = QueryAs<IKXDataLinear>(axis);
  const ComPtr<IArrayNew> bins = d[0] ? d[0]->GetArray() : nullptr;
  if (FFrequencyMin > 0 && linearAxis && bins && bins->GetLength() > 0) {
    const double delta = linearAxis->GetDelta();
    // Rounding down keeps the bin at or just below the limit: 100 kHz with bins 30 kHz apart gives
    // 3, so the spectrum starts at 90 kHz. The clamp that follows is done in double, before the
    // cast, because a huge quotient would not fit an integer.
    const double first = delta > 0 ? std::floor(FFrequencyMin / delta) : 0;
    // A limit at or above the spectrum's end leaves an empty spectrum.
    const int64_t k = int64_t(std::min(first, double(bins->GetLength())));
    d[0] = CropData(d[0], bins->GetLow() + k, bins->GetLength() - k, 1, 0, 0);
  }

  const TWorkerEMIOutputUnitInfo& unit = WorkerEMIOutputUnitInfo(FOutputUnit);
  const QString unitText = WorkerEMIOutputUnitText(FOutputUnit);
  for (int32_t i = 0; i < std::min(kOutputCount, OutputCount()); ++i) {
    // Holding and averaging see internal decibels, after the cut and before the unit's offset.
    if (i == 0) {
      if (FMode == WorkerEMIMode_MaxHold)
        d[0] = FWorkerMaxHold->Process(d[0]);
      else if (FMode != WorkerEMIMode_Normal)
        d[0] = FWorkerAverage->Process(d[0]);
    }
    if (!d[i]) continue;
    // The range is given in internal decibels, hence minus the offset that the next step adds to
    // the values. For dBuV and a shift of 20 it is -96.99 to 3.01, which corresponds to 20 to 120
    // dBuV.
    d[i] = SetDataRange(d[i], {unit.Min + a - unit.Offset, unit.Max + a - unit.Offset});
    GetOutput(i) = ScaleData(d[i], 1, unit.Offset, unitText);
  }
}
