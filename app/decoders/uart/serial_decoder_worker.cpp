#include "decoders/uart/serial_decoder_worker.h"

#include "decoders/edges/line_levels.h"
#include "decoders/levels/detect_levels_worker.h"
#include "decoders/levels/two_level_search.h"
#include "decoders/uart/baud_rate_framing.h"
#include "decoders/uart/baud_rate_watch.h"
#include "decoders/uart/bit_duration_worker.h"
#include "decoders/uart/first_start_edge.h"
#include "decoders/uart/framing_baudrate.h"
#include "decoders/uart/run_sections.h"
#include "decoders/uart/section_to_serial_worker.h"

#include "data/array_services.h"
#include "data/data_join.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSnapTolerance = 0.01;
// Runs of a stream held while they frame at no rate; a line that frames at none by then has none.
constexpr int64_t kMostRunsHeld = 4096;
// The fewest runs from which a rate is found: half a dozen words.
constexpr int64_t kLeastRunsOfARate = 24;

bool NearRate(double rate, double reference) { return std::fabs(rate / reference - 1) <= kSnapTolerance; }

// Both levels at or above ground, within this share of the swing, are a logic-level line's: its
// mark is the high level (inverted). A line that swings to both sides of ground is an RS-232 or a
// differential line, read not inverted as the presets of those interfaces read them. A logic
// line's rest tells nothing: a transmitter that is not driving leaves it at ground.
constexpr double kGroundShare = 0.2;

bool IsLogicLevelLine(const TTwoLevels& levels) {
  return levels.High > 0 && levels.Low >= -kGroundShare * (levels.High - levels.Low);
}

}  // namespace

TWorkerSerialDecoder::TWorkerSerialDecoder()
    : FWorkerDetectLevels(NewData<TWorkerDetectLevels>()),
      FWorkerBitDuration(NewData<TWorkerBitDuration>()),
      FWorkerSectionToSerial(NewData<TWorkerSectionToSerial>()),
      FBaudrateWatch(std::make_unique<TBaudrateWatch>(
          *FWorkerSectionToSerial, [this](const TKXDataPtr& ARuns) { return FindBaudrate(ARuns); })) {
  FWorkerBitDuration->SetEdgeDistance(2);
  FWorkerSectionToSerial->SetOnPropertyChanged([this](TKXDataWorker*, const QString& name) { PropertyChanged(name); });
  SetLevel(0);
  SetHysteresis(0.1);
  SetAutoDetectLevels(true);
  SetAutoDetectBaudrate(true);
  SetAutoDetectBaudrateSnap(true);
}

TWorkerSerialDecoder::~TWorkerSerialDecoder() { FWorkerSectionToSerial->SetOnPropertyChanged({}); }

const TPublishedClass* TWorkerSerialDecoder::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerSerialDecoder;
    TPublishedClass c(QStringLiteral("TWorkerSerialDecoder"));
    c.Publish<T>()
        .Property("Level", &T::Level, &T::SetLevel)
        .Property("Hysteresis", &T::Hysteresis, &T::SetHysteresis)
        .Property("AutoDetectLevels", &T::AutoDetectLevels, &T::SetAutoDetectLevels)
        .Property("Invert", &T::Invert, &T::SetInvert)
        .Property("Baudrate", &T::Baudrate, &T::SetBaudrate)
        .Property("AutoDetectBaudrate", &T::AutoDetectBaudrate, &T::SetAutoDetectBaudrate)
        .Property("AutoDetectBaudrateSnap", &T::AutoDetectBaudrateSnap, &T::SetAutoDetectBaudrateSnap)
        .Property(
            "DataBitCount", [](const T& w) { return uint32_t(w.DataBitCount()); },
            // Counts beyond a byte are refused as the framing refuses 0.
            [](T& w, uint32_t v) { w.SetDataBitCount(v > 0xFF ? 0 : uint8_t(v)); })
        .Property("ParityKind", TypeInfoSerialParityKind(), &T::ParityKind, &T::SetParityKind)
        .Property("StopBitKind", TypeInfoSerialStopBitKind(), &T::StopBitKind, &T::SetStopBitKind)
        .Property("BreakWidthMin", &T::BreakWidthMin, &T::SetBreakWidthMin)
        .Property("IdleWidthMin", &T::IdleWidthMin, &T::SetIdleWidthMin)
        .Property("MarkAfterBreakWidthMin", &T::MarkAfterBreakWidthMin, &T::SetMarkAfterBreakWidthMin)
        .Property("BitOrder", TypeInfoBitOrder(), &T::BitOrder, &T::SetBitOrder)
        .Property("Multidrop", &T::Multidrop, &T::SetMultidrop);
    return c;
  }();
  return &cls;
}

double TWorkerSerialDecoder::Level() const { return FWorkerDetectLevels->MidLevel(); }
double TWorkerSerialDecoder::Hysteresis() const { return FWorkerDetectLevels->LevelDistance(); }
bool TWorkerSerialDecoder::Invert() const { return FWorkerDetectLevels->Inverted(); }

void TWorkerSerialDecoder::SetLevels(double ALevel, double AHysteresis, bool AInvert) {
  FSenseChosen = true;
  ApplyLevels(ALevel, AHysteresis, AInvert);
}

void TWorkerSerialDecoder::ApplyLevels(double ALevel, double AHysteresis, bool AInvert) {
  const double level = Level(), hysteresis = Hysteresis();
  const bool invert = Invert();
  if (ALevel == level && AHysteresis == hysteresis && AInvert == invert) return;
  FWorkerDetectLevels->SetLevelsAround(ALevel, AHysteresis, AInvert);
  if (Level() != level) PropertyChanged(QStringLiteral("Level"));
  if (Hysteresis() != hysteresis) PropertyChanged(QStringLiteral("Hysteresis"));
  if (Invert() != invert) PropertyChanged(QStringLiteral("Invert"));
}

void TWorkerSerialDecoder::SetLevel(double value) {
  SetAutoDetectLevels(false);
  ApplyLevels(value, Hysteresis(), Invert());
}

void TWorkerSerialDecoder::SetHysteresis(double value) {
  SetAutoDetectLevels(false);
  ApplyLevels(Level(), value, Invert());
}

void TWorkerSerialDecoder::SetInvert(bool value) { SetLevels(Level(), Hysteresis(), value); }

void TWorkerSerialDecoder::SetAutoDetectLevels(bool value) {
  if (value == FAutoDetectLevels) return;
  FAutoDetectLevels = value;
  FLevels.Forget();
  PropertyChanged(QStringLiteral("AutoDetectLevels"));
}

double TWorkerSerialDecoder::Baudrate() const { return FWorkerSectionToSerial->Baudrate(); }

// A rate written is a rate given, the one in force too: it switches detection off either way.
void TWorkerSerialDecoder::SetBaudrate(double value) {
  SetAutoDetectBaudrate(false);
  SetBaudrateInternal(value);
}

void TWorkerSerialDecoder::SetBaudrateInternal(double value) {
  // The framing worker reports the change, which comes back as this worker's own.
  FWorkerSectionToSerial->SetBaudrate(value);
}

void TWorkerSerialDecoder::SetAutoDetectBaudrate(bool value) {
  if (value == FAutoDetectBaudrate) return;
  FAutoDetectBaudrate = value;
  FBaudrateAutoDetected = false;
  FBaudrateNotFound = false;
  FAmbiguousBaudrates.clear();
  FBaudrateChanges.clear();
  PropertyChanged(QStringLiteral("AutoDetectBaudrate"));
}

void TWorkerSerialDecoder::SetAutoDetectBaudrateSnap(bool value) {
  if (value == FAutoDetectBaudrateSnap) return;
  FAutoDetectBaudrateSnap = value;
  FBaudrateAutoDetected = false;
  FBaudrateNotFound = false;
  FAmbiguousBaudrates.clear();
  FBaudrateChanges.clear();
  PropertyChanged(QStringLiteral("AutoDetectBaudrateSnap"));
}

uint32_t TWorkerSerialDecoder::BreakWidthMin() const { return FWorkerSectionToSerial->BreakWidthMin(); }
uint32_t TWorkerSerialDecoder::IdleWidthMin() const { return FWorkerSectionToSerial->IdleWidthMin(); }
uint32_t TWorkerSerialDecoder::MarkAfterBreakWidthMin() const {
  return FWorkerSectionToSerial->MarkAfterBreakWidthMin();
}
uint8_t TWorkerSerialDecoder::DataBitCount() const { return FWorkerSectionToSerial->DataBitCount(); }
TSerialParityKind TWorkerSerialDecoder::ParityKind() const { return FWorkerSectionToSerial->ParityKind(); }
TSerialStopBitKind TWorkerSerialDecoder::StopBitKind() const { return FWorkerSectionToSerial->StopBitKind(); }
TBitOrder TWorkerSerialDecoder::BitOrder() const { return FWorkerSectionToSerial->BitOrder(); }
bool TWorkerSerialDecoder::Multidrop() const { return FWorkerSectionToSerial->Multidrop(); }
void TWorkerSerialDecoder::SetBreakWidthMin(uint32_t value) { FWorkerSectionToSerial->SetBreakWidthMin(value); }
void TWorkerSerialDecoder::SetIdleWidthMin(uint32_t value) { FWorkerSectionToSerial->SetIdleWidthMin(value); }
void TWorkerSerialDecoder::SetMarkAfterBreakWidthMin(uint32_t value) {
  FWorkerSectionToSerial->SetMarkAfterBreakWidthMin(value);
}
void TWorkerSerialDecoder::SetDataBitCount(uint8_t value) { FWorkerSectionToSerial->SetDataBitCount(value); }
void TWorkerSerialDecoder::SetParityKind(TSerialParityKind value) { FWorkerSectionToSerial->SetParityKind(value); }
void TWorkerSerialDecoder::SetCheckParity(bool value) { FWorkerSectionToSerial->SetCheckParity(value); }
void TWorkerSerialDecoder::SetStopBitKind(TSerialStopBitKind value) { FWorkerSectionToSerial->SetStopBitKind(value); }
void TWorkerSerialDecoder::SetFramingPieces(int64_t APieceSegments, int64_t ALead, int32_t AThreads, TSideBySide ARun) {
  FWorkerSectionToSerial->SetFramingPieces(APieceSegments, ALead, AThreads, std::move(ARun));
}
void TWorkerSerialDecoder::SetScanPieces(int64_t APieceSamples, int32_t AThreads, TSideBySide ARun) {
  FWorkerDetectLevels->SetScanPieces(APieceSamples, AThreads, std::move(ARun));
}
void TWorkerSerialDecoder::SetBitOrder(TBitOrder value) { FWorkerSectionToSerial->SetBitOrder(value); }
void TWorkerSerialDecoder::SetMultidrop(bool value) { FWorkerSectionToSerial->SetMultidrop(value); }

TKXDataPtr TWorkerSerialDecoder::GetEmptyResult() { return FWorkerSectionToSerial->GetEmptyResult(); }

void TWorkerSerialDecoder::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FLevels.ResetCache();
  FBaudrateAutoDetected = false;
  FNoBaudrateInStream = false;
  FHeldRuns.reset();
  FBaudrateWatch->Reset();
  FSense.ResetCache();
  FWorkerDetectLevels->InvalidateCache();
  FWorkerBitDuration->InvalidateCache();
  FWorkerSectionToSerial->InvalidateCache();
}

void TWorkerSerialDecoder::DetectLevelsOf(const TKXDataPtr& AInput, const TTwoLevels& ALevels) {
  double level = 0, hysteresis = 0;
  if (!LineLevelsOfTwoLevels(AInput, ALevels, level, hysteresis, true) || !(hysteresis >= 0)) return;
  ApplyLevels(level, hysteresis, Invert());
  FLevels.Settle();
}

void TWorkerSerialDecoder::DetectSenseOf(const TTwoLevels& ALevels) {
  ApplyLevels(Level(), Hysteresis(), IsLogicLevelLine(ALevels));
  FSense.Settle();
}

// The levels and the sense are both read from the line's two levels, found once.
void TWorkerSerialDecoder::DetectFrom(const TKXDataPtr& AInput, bool ALevels, bool ASense) {
  TTwoLevels found;
  if (!FindTwoLevels(AInput, found)) return;
  if (ALevels) DetectLevelsOf(AInput, found);
  if (ASense) DetectSenseOf(found);
}

double TWorkerSerialDecoder::SnappedBaudrate(double rate) const {
  if (FAutoDetectBaudrateSnap) {
    if (NearRate(rate, Baudrate())) return Baudrate();
    for (double v : FAutoBaudrateSnapValues)
      if (NearRate(rate, v)) return v;
  }
  return rate;
}

TFramingBaudrate TWorkerSerialDecoder::FindBaudrate(const TKXDataPtr& ASections) const {
  static const std::vector<double> kNoSnapRates;
  const auto find = [&](const TKXDataPtr& ARuns) {
    return FramingBaudrate(
        *FWorkerSectionToSerial, ARuns, FWorkerBitDuration->EdgeDistance(),
        [this](double rate) { return SnappedBaudrate(rate); },
        FAutoDetectBaudrateSnap ? FAutoBaudrateSnapValues : kNoSnapRates);
  };
  TFramingBaudrate found = find(ASections);
  // A line that changes its rate frames at none over both: its first runs tell the first rate,
  // and the watch over it finds the next.
  const int64_t runs = ASections ? data_arrays::ArrayCount(ASections->GetArray().get()) : 0;
  for (int64_t first = std::min(runs, kMostRunsHeld) / 2; first >= kLeastRunsOfARate; first /= 2) {
    if (std::isfinite(found.Baudrate) || !found.Alike.empty() || found.TooFewSamples) break;
    found = find(FirstRuns(ASections, first));
  }
  return found;
}

bool TWorkerSerialDecoder::AwaitsLeadingSamples(int32_t ALine) const {
  return ALine == 0 && (AwaitsLevelsOnly() || AwaitsSense());
}

void TWorkerSerialDecoder::TakeLeadingSamples(int32_t ALine, const TKXDataPtr& ALeading, bool AWholeLine) {
  if (ALine != 0) return;
  const bool levels = AwaitsLevelsOnly(), sense = AwaitsSense();
  if (!levels && !sense) return;
  DetectFrom(ALeading, levels, sense);
  if (levels) FLevels.AfterLeadingSamples(AWholeLine);
  if (sense) FSense.AfterLeadingSamples(AWholeLine);
}

TKXDataPtr TWorkerSerialDecoder::FindRuns(const TKXDataPtr& AInput) {
  const bool levels = AwaitsLevelsOnly();
  // Read on the first part of a stream only: the runs of a later part continue in the sense in force.
  const bool sense = AInput && AwaitsSense() && !(AInput->GetFlags() & kDataContinuation);
  if (levels || sense) DetectFrom(AInput, levels, sense);
  return FWorkerDetectLevels->Process(AInput);
}

TKXDataPtr TWorkerSerialDecoder::FrameRuns(TKXDataPtr ASections) {
  if (FAutoDetectBaudrate && !FBaudrateAutoDetected) {
    ASections = FWorkerBitDuration->Process(ASections);
    // The first parts of a stream may hold too few words to tell the rate: they wait for more.
    if (ASections && FHeldRuns) {
      const TKXDataPtr joined = CatData(FHeldRuns, ASections);
      ASections = joined ? joined : ASections;
      FHeldRuns.reset();
    }
    // Measured, or a final part too short to: the rate is the one that frames the runs, or none.
    if (ASections && (FWorkerBitDuration->BitDurationValid() || (ASections->GetFlags() & kDataFinal))) {
      const TFramingBaudrate found = FindBaudrate(ASections);
      const bool last =
          (ASections->GetFlags() & kDataFinal) || data_arrays::ArrayCount(ASections->GetArray().get()) >= kMostRunsHeld;
      if (!std::isfinite(found.Baudrate) && !last) {
        FHeldRuns = ASections;
        return nullptr;
      }
      FBaudrateAutoDetected = true;
      FBaudrateChanges.clear();
      FNoBaudrateInStream = !std::isfinite(found.Baudrate);
      FAmbiguousBaudrates = found.Alike;
      FBaudrateNotFound = FNoBaudrateInStream && found.Alike.empty();
      if (!FNoBaudrateInStream) SetBaudrateInternal(found.Baudrate);
    }
  }
  // No word is framed at a rate that was not found: it would show guesses as good data.
  if (FNoBaudrateInStream) return ASections ? FWorkerSectionToSerial->GetEmptyResult() : nullptr;
  const uint32_t flags = ASections ? ASections->GetFlags() : 0;
  if (FFindFirstStartEdge && (flags & kDataFinal) && !(flags & kDataContinuation))
    ASections = RunsFromFirstStartEdge(ASections, *FWorkerSectionToSerial);
  if (!ASections) return nullptr;
  if (!FAutoDetectBaudrate) return FWorkerSectionToSerial->Process(ASections);
  // A rate found may stop framing the words further on: watched, and found again there.
  const TKXDataPtr words = FBaudrateWatch->Frame(ASections);
  FBaudrateChanges = FBaudrateWatch->Changes();
  return words;
}

void TWorkerSerialDecoder::DoProcess() { GetOutput(0) = FrameRuns(FindRuns(GetInput(0))); }

TKXDataList TWorkerSerialDecoder::PrepareLines(const TKXDataList& ALines) {
  return {FindRuns(ALines.empty() ? nullptr : ALines[0])};
}

TKXDataPtr TWorkerSerialDecoder::DecodePrepared(const TKXDataList& APrepared) {
  return FrameRuns(APrepared.empty() ? nullptr : APrepared[0]);
}
