/*
 * Chains workers to turn encoder signals into a scaled position: an edge detector per input,
 * alignment of the edge lists, counting, and scaling last. The thresholds live in the detectors,
 * and level and hysteresis are computed from them on demand, so there is no second copy to keep in
 * step. They come from the setters, which switch detection off, or from DetectLevels, which
 * settles a line from the first data that yields levels. Property changes of the counter are
 * passed on as changes of this worker.
 */
#include "decoders/pulse/pulse_decoder_worker.h"

#include "decoders/edges/line_levels.h"
#include "decoders/edges/same_index_base_worker.h"
#include "decoders/pulse/count_scaling.h"

#include "processing/pulse/edge_detection_worker.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by input number. The same names serve for publishing and for the notifications in
// ApplyLevels, so the two cannot drift apart.
const char* const kPulseLevelNames[TWorkerPulseDecoder::kInputCount] = {"LevelA", "LevelB", "LevelZ", "LevelHome"};
const char* const kPulseHysteresisNames[TWorkerPulseDecoder::kInputCount] = {"HysteresisA", "HysteresisB",
                                                                             "HysteresisZ", "HysteresisHome"};

}  // namespace

TWorkerPulseDecoder::TWorkerPulseDecoder()
    : FWorkerSameIndexBase(NewData<TWorkerSameIndexBase>()), FWorkerEdgesToCount(NewData<TWorkerEdgesToCount>()) {
  for (auto& detector : FWorkerDetectEdges) detector = NewData<TWorkerDetectEdges>();
  // The counter's settings are published here under their own names, so its notifications can be
  // forwarded unchanged.
  FWorkerEdgesToCount->SetOnPropertyChanged([this](TKXDataWorker*, const QString& name) { PropertyChanged(name); });
}

// The callback captures this, and the counter is reference counted and may outlive this object, so
// it is detached first.
TWorkerPulseDecoder::~TWorkerPulseDecoder() { FWorkerEdgesToCount->SetOnPropertyChanged({}); }

const TPublishedClass* TWorkerPulseDecoder::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerPulseDecoder;
    TPublishedClass c(QStringLiteral("TWorkerPulseDecoder"));
    auto p = c.Publish<T>();
    for (int32_t i = 0; i < kInputCount; ++i) {
      // The accessors capture i by value because they run long after the loop has ended.
      p.Property(
          kPulseLevelNames[i], [i](const T& w) { return w.Level(i); }, [i](T& w, double v) { w.SetLevel(i, v); });
      p.Property(
          kPulseHysteresisNames[i], [i](const T& w) { return w.Hysteresis(i); },
          [i](T& w, double v) { w.SetHysteresis(i, v); });
    }
    p.Property("AutoDetectLevels", &T::AutoDetectLevels, &T::SetAutoDetectLevels)
        .Property("ZeroMode", TypeInfoEdgesToCountZeroMode(), &T::ZeroMode, &T::SetZeroMode)
        .Property("ZEdge", TypeInfoEdgesToCountEdge(), &T::ZEdge, &T::SetZEdge)
        .Property("HomeEdge", TypeInfoEdgesToCountEdge(), &T::HomeEdge, &T::SetHomeEdge)
        .Property("StepSize", &T::StepSize, &T::SetStepSize)
        .Property("Offset", &T::Offset, &T::SetOffset)
        .Property("PulsesPerRevolution", &T::PulsesPerRevolution, &T::SetPulsesPerRevolution);
    return c;
  }();
  return &cls;
}

// The midpoint of the two thresholds: 3 and 2 give 2.5. The index is not checked here, so callers
// must pass 0 to 3.
double TWorkerPulseDecoder::Level(int32_t AInput) const {
  const TWorkerDetectEdges& d = *FWorkerDetectEdges[size_t(AInput)];
  return (d.HighLevel() + d.LowLevel()) / 2;
}

double TWorkerPulseDecoder::Hysteresis(int32_t AInput) const {
  const TWorkerDetectEdges& d = *FWorkerDetectEdges[size_t(AInput)];
  return std::abs(d.HighLevel() - d.LowLevel());
}

// Turns level and hysteresis back into thresholds: 2.5 and 1 give 3 and 2. It leaves the detection
// switch alone, which lets DetectLevels use it too.
void TWorkerPulseDecoder::ApplyLevels(int32_t AInput, double ALevel, double AHysteresis) {
  // Both are read before a threshold moves, since each is computed from the two thresholds
  // together.
  const double level = Level(AInput), hysteresis = Hysteresis(AInput);
  if (ALevel == level && AHysteresis == hysteresis) return;
  TWorkerDetectEdges& d = *FWorkerDetectEdges[size_t(AInput)];
  d.SetHighLevel(ALevel + AHysteresis / 2);
  d.SetLowLevel(ALevel - AHysteresis / 2);
  // Listeners are told once both thresholds are set, so they cannot read a half-changed pair.
  if (ALevel != level) PropertyChanged(QLatin1String(kPulseLevelNames[AInput]));
  if (AHysteresis != hysteresis) PropertyChanged(QLatin1String(kPulseHysteresisNames[AInput]));
}

void TWorkerPulseDecoder::SetLevel(int32_t AInput, double value) {
  if (AInput < 0 || AInput >= kInputCount || !std::isfinite(value)) return;
  // A level written is a level given, the one in force too: it switches detection off either way.
  SetAutoDetectLevels(false);
  ApplyLevels(AInput, value, Hysteresis(AInput));
}

void TWorkerPulseDecoder::SetHysteresis(int32_t AInput, double value) {
  // Written as !(value >= 0) so that NaN is refused along with negative values.
  if (AInput < 0 || AInput >= kInputCount || !(value >= 0) || !std::isfinite(value)) return;
  SetAutoDetectLevels(false);
  ApplyLevels(AInput, Level(AInput), value);
}

void TWorkerPulseDecoder::SetAutoDetectLevels(bool value) {
  if (value == FAutoDetectLevels) return;
  FAutoDetectLevels = value;
  // Forgetting on every switch means that turning detection on again examines all lines anew; the
  // thresholds in force stay until new ones are found.
  for (TSettledDetection& levels : FLevels) levels.Forget();
  PropertyChanged(QStringLiteral("AutoDetectLevels"));
}

void TWorkerPulseDecoder::SetStepSize(double value) {
  if (value == 0 || !std::isfinite(value) || value == FStepSize) return;
  FStepSize = value;
  PropertyChanged(QStringLiteral("StepSize"));
}

void TWorkerPulseDecoder::SetOffset(double value) {
  if (!std::isfinite(value) || value == FOffset) return;
  FOffset = value;
  PropertyChanged(QStringLiteral("Offset"));
}

void TWorkerPulseDecoder::SetPulsesPerRevolution(double value) {
  if (!(value >= 0) || !std::isfinite(value) || value == FPulsesPerRevolution) return;
  FPulsesPerRevolution = value;
  PropertyChanged(QStringLiteral("PulsesPerRevolution"));
}

void TWorkerPulseDecoder::InvalidateCache() {
  TKXDataWorkerMISO::InvalidateCache();
  for (auto& detector : FWorkerDetectEdges) detector->InvalidateCache();
  FWorkerSameIndexBase->InvalidateCache();
  FWorkerEdgesToCount->InvalidateCache();
}

TKXDataPtr TWorkerPulseDecoder::GetEmptyResult() { return FWorkerEdgesToCount->GetEmptyResult(); }

// The range test comes first because it guards the array access, also for DetectLevels and
// TakeLeadingSamples, which both start with this call.
bool TWorkerPulseDecoder::AwaitsLeadingSamples(int32_t ALine) const {
  return ALine >= 0 && ALine < kInputCount && FAutoDetectLevels && !FLevels[size_t(ALine)].Settled();
}

void TWorkerPulseDecoder::TakeLeadingSamples(int32_t ALine, const TKXDataPtr& ALeading, bool AWholeLine) {
  if (!AwaitsLeadingSamples(ALine)) return;
  DetectLevels(ALine, ALeading);
  FLevels[size_t(ALine)].AfterLeadingSamples(AWholeLine);
}

// If no levels are found, the line stays unsettled and the next data is tried. Once settled, later
// blocks no longer move the thresholds.
void TWorkerPulseDecoder::DetectLevels(int32_t AInput, const TKXDataPtr& AData) {
  if (!AwaitsLeadingSamples(AInput)) return;
  double level = 0, hysteresis = 0;
  if (!DetectLineLevels(AData, level, hysteresis)) return;
  ApplyLevels(AInput, level, hysteresis);
  FLevels[size_t(AInput)].Settle();
}

void TWorkerPulseDecoder::DoProcess() {
  GetOutput(0).reset();
  // The edge list has at least the two slots for A and B; with one input connected, the second
  // slot stays null. Inputs beyond the fourth are ignored.
  const int32_t k = std::clamp(InputCount(), 2, kInputCount);
  TKXDataList edges(static_cast<size_t>(k));
  for (int32_t i = 0; i < k && i < InputCount(); ++i) {
    const TKXDataPtr input = GetInput(i);
    if (!input) continue;
    // Detection runs before the edge detector, so this same block is already cut with the levels
    // found in it.
    DetectLevels(i, input);
    edges[size_t(i)] = FWorkerDetectEdges[size_t(i)]->Process(input);
  }
  TKXDataList aligned(static_cast<size_t>(k));
  TKXDataOutputList locations;
  // These are pointers into aligned, which therefore must not be resized before Process has filled
  // it.
  for (TKXDataPtr& a : aligned) locations.push_back(&a);
  FWorkerSameIndexBase->Process(edges, locations);
  const TKXDataPtr counts = FWorkerEdgesToCount->Process(aligned);
  GetOutput(0) = ScaleEncoderCounts(counts, FStepSize, FOffset, FPulsesPerRevolution);
}
