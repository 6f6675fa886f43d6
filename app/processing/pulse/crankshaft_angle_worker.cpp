/*
 * Turns a crank sensor signal into crankshaft angles through two inner workers, one finding edges
 * from a level and hysteresis, the other converting edges to an angle. DoProcess drives the chain:
 * it settles automatic levels, detects edges, computes the angle, may align and cut it at two
 * pressure peaks, and may finally fold it into the W pattern. Pulse counts, offset, direction and
 * modulo live in the inner angle worker, whose change notices are passed on under this worker's
 * own property names. The level and pulse setters also keep the preset in step with the values.
 */
#include "processing/pulse/crankshaft_angle_worker.h"

#include "processing/processing_registration.h"
#include "processing/pulse/edge_detection_worker.h"
#include "processing/pulse/pulse_levels.h"

#include "arrays/kx_array.h"
#include "core/objects/numeric_helpers.h"
#include "core/resources/app_config.h"
#include "data/array_services.h"
#include "data/data_factory.h"
#include "objectmodel/values/unit_constants.h"
#include "workers/bridges/value_range.h"

#include <cmath>
#include <vector>

namespace {

struct TPresetRow {
  double Level, Hysteresis, PulsesPerRevolution;
  int32_t PulsesPerGap;
};
// Rows follow the order of the enum values below wcapCustom: SetPreset indexes the table with the
// enum value, and UpdatePreset casts a row index back to one. A new preset needs its row and its
// enum value at the same position.
constexpr TPresetRow kPresets[] = {{0, 1, 60, 2}, {0, 1, 36, 1}, {3, 1, 60, 2}, {7, 2, 60, 2}};

// A first peak whose angle is within this distance of zero counts as aligned, which saves a second
// pass through the angle worker.
constexpr double kAngleTolerance = 1e-6;

// The samples of a data set as 64-bit floats: a gain/offset view is converted from its raw array.
std::vector<double> Float64Samples(const TKXDataPtr& data) {
  const ComPtr<IArrayNew> array = data ? data->GetArray() : nullptr;
  const int64_t n = data_arrays::ArrayCount(array.get());
  std::vector<double> out(size_t(std::max<int64_t>(n, 0)));
  if (n <= 0) return out;
  ComPtr<IArrayNew> raw = array;
  double gain = 1, offset = 0;
  if (const auto view = QueryAs<IArrayNewGainOffset>(array)) {
    // Pointer and element type must both come from the raw source here; the view's gain and offset
    // are then applied during the conversion.
    raw = view->GetSource();
    gain = view->GetGain();
    offset = view->GetOffset();
  }
  const data_arrays::TArrayData samples(raw.get());
  if (!ConvertRawSamples(samples.Pointer(), out.data(), raw->GetElementType(), vtFloat64, n, gain, offset))
    throw EKXDUnsupportedInputDataType(raw->GetElementType(), nullptr);
  return out;
}

// The angle data cut to the samples first .. last (offsets from its Low), its axis alike.
TKXDataPtr CutAngle(const TKXDataPtr& angle, int64_t first, int64_t last) {
  const ComPtr<IArrayNew> values = angle->GetArray();
  const int64_t low = values->GetLow();
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(angle);
  factory->SetArray(values->SliceFromTo(low + first, low + last));
  if (const TKXDataPtr axis = angle->GetBase(); axis && axis->GetArray()) {
    const ComPtr<IKXDataFactory> axisFactory = CreateDataFactory(axis);
    // The axis is sliced with indices counted from the Low of the values, so it has to share that
    // Low to stay in step with them.
    axisFactory->SetArray(axis->GetArray()->SliceFromTo(low + first, low + last));
    factory->SetBase(axisFactory->Build());
  }
  return factory->Build();
}

}  // namespace

double WPattern(double angle) {
  double e = angle / 360;
  // Drops whole turns: 630 degrees gives 1.75, then 0.75, which is mirrored to 0.25 and returns
  // 90.
  e -= std::trunc(e);
  if (e > 0.5) e = 1 - e;
  return (1 - 2 * e) * 180;
}

TWorkerCrankshaftAngle::TWorkerCrankshaftAngle()
    : FWorkerDetectEdges(NewObject<TWorkerDetectEdges>()), FWorkerEdgesToAngle(NewObject<TWorkerEdgesToAngle>()) {
  // The crank signal alone is enough to run; the second input is the optional pressure.
  FSyncInputCountMin = 1;
  FSyncInputCountMax = 2;
  FWorkerEdgesToAngle->SetOnPropertyChanged([this](TKXDataWorker*, const QString& name) { DoPropertyChanged(name); });
  FWorkerEdgesToAngle->SetAngleDirection(adReverse);  // BTDC
}

// The handler captures this, and the reference-counted angle worker may outlive this object, so
// the handler is removed first.
TWorkerCrankshaftAngle::~TWorkerCrankshaftAngle() { FWorkerEdgesToAngle->SetOnPropertyChanged({}); }

const TPublishedClass* TWorkerCrankshaftAngle::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerCrankshaftAngle;
    TPublishedClass c(QStringLiteral("TWorkerCrankshaftAngle"));
    c.Publish<T>()
        .Property("Preset", TypeInfoCrankshaftAnglePreset(), &T::Preset, &T::SetPreset)
        .Property("Level", &T::Level, &T::SetLevel)
        .Property("Hysteresis", &T::Hysteresis, &T::SetHysteresis)
        .Property("AutoDetectLevels", &T::AutoDetectLevels, &T::SetAutoDetectLevels)
        .Property("PulsesPerRevolution", &T::PulsesPerRevolution, &T::SetPulsesPerRevolution)
        .Property("PulsesPerGap", &T::PulsesPerGap, &T::SetPulsesPerGap)
        .Property("TDCOffset", &T::TDCOffset, &T::SetTDCOffset)
        .Property("TDCOffsetAuto", &T::TDCOffsetAuto, &T::SetTDCOffsetAuto)
        .Property("TDC", TypeInfoTDC(), &T::TDC, &T::SetTDC)
        .Property("AngleModulo", &T::AngleModulo, &T::SetAngleModulo)
        .Property("ASymmetric", &T::ASymmetric, &T::SetASymmetric)
        .Property("OutputWPattern", &T::OutputWPattern, &T::SetOutputWPattern)
        .Property("MinPeakLevel", &T::MinPeakLevel, &T::SetMinPeakLevel)
        .Property("MinLowLevel", &T::MinLowLevel, &T::SetMinLowLevel)
        .Property("SkipPeaks", &T::SkipPeaks, &T::SetSkipPeaks);
    return c;
  }();
  return &cls;
}

double TWorkerCrankshaftAngle::PulsesPerRevolution() const { return FWorkerEdgesToAngle->PulsesPerRevolution(); }
int32_t TWorkerCrankshaftAngle::PulsesPerGap() const { return FWorkerEdgesToAngle->PulsesPerGap(); }
double TWorkerCrankshaftAngle::TDCOffset() const { return FWorkerEdgesToAngle->AngleOffset(); }
TTDC TWorkerCrankshaftAngle::TDC() const { return FWorkerEdgesToAngle->AngleDirection() == adNormal ? ATDC : BTDC; }
double TWorkerCrankshaftAngle::AngleModulo() const { return FWorkerEdgesToAngle->AngleModulo(); }
bool TWorkerCrankshaftAngle::ASymmetric() const { return FWorkerEdgesToAngle->ASymmetric(); }

// Receives the notices of the inner angle worker as well as those of the setters here. AngleOffset
// and AngleDirection are published as TDCOffset and TDC, so they are renamed; other names pass
// unchanged.
void TWorkerCrankshaftAngle::DoPropertyChanged(const QString& sName) {
  if (sName == QLatin1String("AngleOffset"))
    TKXDataWorkerMISO::DoPropertyChanged(QStringLiteral("TDCOffset"));
  else if (sName == QLatin1String("AngleDirection"))
    TKXDataWorkerMISO::DoPropertyChanged(QStringLiteral("TDC"));
  else
    TKXDataWorkerMISO::DoPropertyChanged(sName);
}

// Serves the settings held here that need no preset update. The cache is invalidated before the
// notice goes out, so a listener that reacts at once does not meet the old state.
template <class V>
void TWorkerCrankshaftAngle::SetOwn(V& field, V value, const char* name) {
  if (value == field) return;  // a NaN never equals: it counts as a change
  field = value;
  InvalidateCache();
  DoPropertyChanged(QString::fromLatin1(name));
}

void TWorkerCrankshaftAngle::SetPreset(TWorkerCrankshaftAnglePreset value) {
  if (value == FPreset) return;
  FPreset = value;
  if (value < wcapCustom) {
    const TPresetRow& row = kPresets[value];
    // Holds UpdatePreset back while the values change one by one. Without it, going from the first
    // preset to the 12 V one would pass through level 7 with hysteresis 1, match no row and report
    // wcapCustom in between.
    FSettingPreset = true;
    SetLevel(row.Level);
    SetHysteresis(row.Hysteresis);
    SetAutoDetectLevels(false);
    SetPulsesPerRevolution(row.PulsesPerRevolution);
    SetPulsesPerGap(row.PulsesPerGap);
    FSettingPreset = false;
  }
  DoPropertyChanged(QStringLiteral("Preset"));
}

// Changes the level without touching the automatic mode, so that DetectLevels can store what it
// finds; SetLevel switches the mode off before it comes here.
void TWorkerCrankshaftAngle::StoreLevel(double value) {
  if (value == FLevel) return;
  FLevel = value;
  UpdatePreset();
  DoPropertyChanged(QStringLiteral("Level"));
}

void TWorkerCrankshaftAngle::StoreHysteresis(double value) {
  if (value == FHysteresis || value < 0) return;
  FHysteresis = value;
  UpdatePreset();
  DoPropertyChanged(QStringLiteral("Hysteresis"));
}

void TWorkerCrankshaftAngle::SetLevel(double value) {
  // A level written is a level given, the one in force too: it switches detection off either way.
  SetAutoDetectLevels(false);
  StoreLevel(value);
}

void TWorkerCrankshaftAngle::SetHysteresis(double value) {
  // Checked before the mode is switched off, so that a rejected value leaves automatic detection
  // running.
  if (value < 0) return;
  SetAutoDetectLevels(false);
  StoreHysteresis(value);
}

void TWorkerCrankshaftAngle::SetAutoDetectLevels(bool value) {
  if (value == FAutoDetectLevels) return;
  FAutoDetectLevels = value;
  // Cleared on each change of the mode, so switching detection on again makes the next DoProcess
  // look for new levels.
  FLevelsAutoDetected = false;
  UpdatePreset();
  DoPropertyChanged(QStringLiteral("AutoDetectLevels"));
}

void TWorkerCrankshaftAngle::SetPulsesPerRevolution(double value) {
  FWorkerEdgesToAngle->SetPulsesPerRevolution(value);
  UpdatePreset();
}

void TWorkerCrankshaftAngle::SetPulsesPerGap(int32_t value) {
  FWorkerEdgesToAngle->SetPulsesPerGap(value);
  UpdatePreset();
}

void TWorkerCrankshaftAngle::SetTDCOffset(double value) { FWorkerEdgesToAngle->SetAngleOffset(value); }
void TWorkerCrankshaftAngle::SetTDC(TTDC value) {
  FWorkerEdgesToAngle->SetAngleDirection(value == ATDC ? adNormal : adReverse);
}
void TWorkerCrankshaftAngle::SetAngleModulo(double value) { FWorkerEdgesToAngle->SetAngleModulo(value); }
void TWorkerCrankshaftAngle::SetASymmetric(bool value) { FWorkerEdgesToAngle->SetASymmetric(value); }
void TWorkerCrankshaftAngle::SetTDCOffsetAuto(bool value) { SetOwn(FTDCOffsetAuto, value, "TDCOffsetAuto"); }
void TWorkerCrankshaftAngle::SetOutputWPattern(bool value) { SetOwn(FOutputWPattern, value, "OutputWPattern"); }
void TWorkerCrankshaftAngle::SetMinPeakLevel(double value) { SetOwn(FMinPeakLevel, value, "MinPeakLevel"); }
void TWorkerCrankshaftAngle::SetMinLowLevel(double value) { SetOwn(FMinLowLevel, value, "MinLowLevel"); }
void TWorkerCrankshaftAngle::SetSkipPeaks(int32_t value) {
  if (value >= 0) SetOwn(FSkipPeaks, value, "SkipPeaks");
}

// Derives the preset from the four values in force. The exact comparison of doubles works because
// SetPreset stores the very constants of the table. Level 3, hysteresis 1, 60 pulses and a gap of
// 2 select wcapHall_5V_60m2; changing the gap to 1 gives wcapCustom.
void TWorkerCrankshaftAngle::UpdatePreset() {
  if (FSettingPreset) return;
  TWorkerCrankshaftAnglePreset preset = wcapCustom;
  // With automatic levels on, no row is tried and the preset is wcapCustom, even if the detected
  // values happen to match one.
  for (int k = 0; k < wcapCustom && !FAutoDetectLevels; ++k) {
    const TPresetRow& row = kPresets[k];
    if (FLevel == row.Level && FHysteresis == row.Hysteresis && PulsesPerRevolution() == row.PulsesPerRevolution &&
        PulsesPerGap() == row.PulsesPerGap) {
      preset = TWorkerCrankshaftAnglePreset(k);
      break;
    }
  }
  if (preset == FPreset) return;
  FPreset = preset;
  DoPropertyChanged(QStringLiteral("Preset"));
}

TKXDataPtr TWorkerCrankshaftAngle::GetEmptyResult() { return FWorkerEdgesToAngle->GetEmptyResult(); }

// Once it succeeds, the levels stay in force for later runs until the automatic mode is changed,
// because only SetAutoDetectLevels clears the flag again.
void TWorkerCrankshaftAngle::DetectLevels(const TKXDataPtr& input) {
  TBounds full, levels;
  GetDataRanges(input, full, levels, kLevelsWider, kLevelBins);
  if (!IsValidBounds(full) || !IsValidBounds(levels)) return;  // tried again with the next part
  StoreLevel(RoundInRange(full, levels, 0.5, 3));
  StoreHysteresis(RoundRangeFraction(full, levels, 0.05, 3));
  FLevelsAutoDetected = true;
}

TKXDataPtr TWorkerCrankshaftAngle::AlignToPressure(const TKXDataPtr& edges, TKXDataPtr angle,
                                                   const TKXDataPtr& pressure) {
  const std::vector<double> p = Float64Samples(pressure);
  std::vector<double> values = Float64Samples(angle);
  const auto angleCount = int64_t(values.size());
  int64_t candidate = -1, counted = 0, first = -1, second = -1;
  double threshold = FMinPeakLevel, firstAngle = 0;
  int32_t skip = FSkipPeaks;
  // Tracks the highest sample above the threshold and accepts it as a peak once the pressure has
  // dropped to FMinLowLevel. With limits 100 and 20, the samples 0, 120, 150, 130, 10 give one
  // peak at index 2, confirmed by the 10. Sample 0 is not examined, and a NaN neither raises nor
  // confirms a peak.
  for (int64_t k = 1; k < int64_t(p.size()) && counted < 2; ++k) {
    const double v = p[size_t(k)];
    if (v > threshold) {
      candidate = k;
      threshold = v;
      continue;
    }
    if (candidate < 0 || !(v <= FMinLowLevel)) continue;
    const int64_t peak = std::exchange(candidate, -1);
    threshold = FMinPeakLevel;
    // Skipped peaks go through the same confirmation as counted ones: with FSkipPeaks at 4, the
    // fifth and sixth peaks bound the cycle.
    if (skip > 0) {
      --skip;
      continue;
    }
    // A peak beyond the angle data (inputs of different lengths) ends the search: no cut.
    if (peak >= angleCount) return angle;
    if (++counted == 1) {
      first = peak;
      firstAngle = values[size_t(peak)];
    } else {
      second = peak;
    }
  }
  // Tested before the offset is touched, so a record with too few peaks changes neither the angle
  // nor TDCOffset.
  if (counted < 2) return angle;
  if (FTDCOffsetAuto && std::fabs(firstAngle) > kAngleTolerance) {
    // The sign follows the direction: with offset 10 and 30 read at the first peak, ATDC gives -20
    // and BTDC gives 40. The new offset is kept in the angle worker, so the next run starts from
    // it.
    SetTDCOffset(TDC() == ATDC ? TDCOffset() - firstAngle : TDCOffset() + firstAngle);
    angle = FWorkerEdgesToAngle->Process(edges);
    values = Float64Samples(angle);
    // The angle was computed anew and may be shorter, so the index of the second peak is checked
    // again before use.
    if (int64_t(values.size()) <= second) return angle;
  }
  const double modulo = AngleModulo();
  if (modulo != 0) {
    const double secondAngle = values[size_t(second)];
    // A small angle here counts as already past the wrap. The end then moves back to the nearest
    // sample more than 95 % of the modulo away: with 720 and an angle of 2, that is one above 686.
    // If none is found, the peak itself stays the end.
    if (secondAngle < 0.5 * modulo)
      for (int64_t k = second - 1; k >= first; --k)
        if (std::fabs(secondAngle - values[size_t(k)]) > 0.95 * modulo) {
          second = k;
          break;
        }
  }
  return CutAngle(angle, first, second);
}

void TWorkerCrankshaftAngle::DoProcess() {
  const TKXDataPtr crank = GetInput(0);
  if (FAutoDetectLevels && !FLevelsAutoDetected && crank) DetectLevels(crank);
  // The hysteresis is split evenly around the level, so level 3 with hysteresis 1 switches at 3.5
  // and 2.5. This has to follow DetectLevels, which may just have changed both values.
  FWorkerDetectEdges->SetHighLevel(FLevel + FHysteresis / 2);
  FWorkerDetectEdges->SetLowLevel(FLevel - FHysteresis / 2);
  const TKXDataPtr edges = FWorkerDetectEdges->Process(crank);
  TKXDataPtr angle = FWorkerEdgesToAngle->Process(edges);
  if (AppConfigIOCrankshaftAnglePressureInput() && InputCount() > 1 && angle)
    if (const TKXDataPtr pressure = GetInput(1)) angle = AlignToPressure(edges, angle, pressure);
  if (FOutputWPattern && angle) {
    // Folded last, because the alignment needs the unfolded angle to find the offset and the wrap.
    std::vector<double> w = Float64Samples(angle);
    for (double& v : w) v = WPattern(v);
    const ComPtr<IArrayNew> oldArray = angle->GetArray();
    const ComPtr<IKXDataFactory> factory = CreateDataFactory(angle);
    // Keeps the old Low, so the new values still line up with the axis taken over from the angle.
    factory->SetArray(TKXArray::CreateOfRaw(vtFloat64, w.data(), int32_t(w.size()), oldArray->GetLow()));
    factory->SetUnit(UnitDegree);
    factory->SetRanged(true);
    factory->SetMin(0);
    factory->SetMax(180);
    angle = factory->Build();
  }
  GetOutput(0) = angle;
}
