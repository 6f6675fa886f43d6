/*
 * Runs a sampled line through three workers: level crossings, the lengths between them, and the
 * SENT messages made from those lengths. With automatic settings it first finds the levels, which
 * the edges depend on, and then the clock tick, which is searched for in the lengths. Most
 * settings live in the stages and are read back from there; this class adds the automatic modes
 * for levels and tick, what has been found so far, and the lengths held while the tick is unknown.
 */
#include "decoders/sent/sent_decoder_worker.h"

#include "decoders/levels/two_level_search.h"
#include "decoders/sent/index_to_length_worker.h"
#include "decoders/sent/length_to_sent_worker.h"
#include "decoders/sent/sent_tick_search.h"

#include "data/array_services.h"
#include "data/base_index.h"
#include "data/data_join.h"
#include "workers/bridges/value_range.h"
#include "workers/trigger_position/trigger_positions_worker.h"

#include <algorithm>
#include <cmath>

namespace {

// Levels are rounded to three digits of the declared range, within ±7.5 (a 5 V SENT line with
// margin).
constexpr double kSENTLevelLimit = 7.5;
// A line that shows no calibration pulse in this many pulses is no SENT line yet: the lengths
// held are let go and the search starts again from the next part (about 400 frames).
constexpr int64_t kMostHeldPulses = 4096;

}  // namespace

TWorkerSENTDecoder::TWorkerSENTDecoder()
    : FWorkerTriggerPositions(NewData<TWorkerTriggerPositions>()),
      FWorkerIndexToLength(NewData<TWorkerIndexToLength>()),
      FWorkerLengthToSENT(NewData<TWorkerLengthToSENT>()) {
  FWorkerTriggerPositions->SetPosition(0);
  // Changes in the last stage are passed on under the same name, which is why the setters that
  // forward to it raise no notification of their own.
  FWorkerLengthToSENT->SetOnPropertyChanged([this](TKXDataWorker*, const QString& name) { PropertyChanged(name); });
  SetLevels(1.4, 3.8, false);
}

// The callback captures this, so it is removed before this object goes, in case the stage is still
// referenced elsewhere.
TWorkerSENTDecoder::~TWorkerSENTDecoder() { FWorkerLengthToSENT->SetOnPropertyChanged({}); }

const TPublishedClass* TWorkerSENTDecoder::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerSENTDecoder;
    TPublishedClass c(QStringLiteral("TWorkerSENTDecoder"));
    c.Publish<T>()
        .Property("LevelLow", &T::LevelLow, &T::SetLevelLow)
        .Property("LevelHigh", &T::LevelHigh, &T::SetLevelHigh)
        .Property("Invert", &T::Invert, &T::SetInvert)
        .Property("AutoDetectLevels", &T::AutoDetectLevels, &T::SetAutoDetectLevels)
        .Property("ClockTickTime", &T::ClockTickTime, &T::SetClockTickTime)
        .Property("AutoDetectClockTickTime", &T::AutoDetectClockTickTime, &T::SetAutoDetectClockTickTime)
        .Property("HasPausePulse", &T::HasPausePulse, &T::SetHasPausePulse)
        .Property("AutoDetectPausePulse", &T::AutoDetectPausePulse, &T::SetAutoDetectPausePulse)
        .Property("LegacyCRC", &T::LegacyCRC, &T::SetLegacyCRC)
        .Property("AutoDetectLegacyCRC", &T::AutoDetectLegacyCRC, &T::SetAutoDetectLegacyCRC);
    return c;
  }();
  return &cls;
}

// The inversion is not stored separately: a rising trigger is what marks an inverted line.
bool TWorkerSENTDecoder::Invert() const { return FWorkerTriggerPositions->GetTriggerKind() == tpkRising; }

double TWorkerSENTDecoder::LevelLow() const {
  const double level = FWorkerTriggerPositions->GetLevel();
  return Invert() ? level - FWorkerTriggerPositions->GetHysteresis() : level;
}

double TWorkerSENTDecoder::LevelHigh() const {
  const double level = FWorkerTriggerPositions->GetLevel();
  return Invert() ? level : level + FWorkerTriggerPositions->GetHysteresis();
}

void TWorkerSENTDecoder::SetLevels(double ALevelLow, double ALevelHigh, bool AInvert) {
  // The old values are read first because the getters compute them from the stage that is about to
  // change. The automatic mode is left alone, so detection can come through here too.
  const double low = LevelLow(), high = LevelHigh();
  const bool invert = Invert();
  FWorkerTriggerPositions->SetLevel(AInvert ? ALevelHigh : ALevelLow);
  FWorkerTriggerPositions->SetHysteresis(ALevelHigh - ALevelLow);
  FWorkerTriggerPositions->SetTriggerKind(AInvert ? tpkRising : tpkFalling);
  if (Invert() != invert) PropertyChanged(QStringLiteral("Invert"));
  // Written as a negated equality so that a NaN counts as a change.
  if (!(LevelLow() == low)) PropertyChanged(QStringLiteral("LevelLow"));
  if (!(LevelHigh() == high)) PropertyChanged(QStringLiteral("LevelHigh"));
}

void TWorkerSENTDecoder::SetLevelLow(double value) {
  SetAutoDetectLevels(false);
  SetLevels(value, LevelHigh(), Invert());
}

void TWorkerSENTDecoder::SetLevelHigh(double value) {
  SetAutoDetectLevels(false);
  SetLevels(LevelLow(), value, Invert());
}

void TWorkerSENTDecoder::SetInvert(bool value) {
  SetAutoDetectLevels(false);
  SetLevels(LevelLow(), LevelHigh(), value);
}

void TWorkerSENTDecoder::SetAutoDetectLevels(bool value) {
  if (value == FAutoDetectLevels) return;
  FAutoDetectLevels = value;
  // Drops both verdicts, levels found and no levels found, so that neither outlives a change of
  // mode.
  FLevels.Forget();
  FNoLevels.Forget();
  PropertyChanged(QStringLiteral("AutoDetectLevels"));
}

double TWorkerSENTDecoder::ClockTickTime() const { return FWorkerLengthToSENT->ClockTickTime(); }

void TWorkerSENTDecoder::SetClockTickTime(double value) {
  // Tested before the automatic mode is touched: a refused value, NaN included, leaves that mode
  // on.
  if (!(value > 0) || !std::isfinite(value)) return;
  SetAutoDetectClockTickTime(false);
  FWorkerLengthToSENT->SetClockTickTime(value);
}

void TWorkerSENTDecoder::SetAutoDetectClockTickTime(bool value) {
  if (value == FAutoDetectClockTickTime) return;
  FAutoDetectClockTickTime = value;
  PropertyChanged(QStringLiteral("AutoDetectClockTickTime"));
}

bool TWorkerSENTDecoder::HasPausePulse() const { return FWorkerLengthToSENT->HasPausePulse(); }
void TWorkerSENTDecoder::SetHasPausePulse(bool value) { FWorkerLengthToSENT->SetHasPausePulse(value); }
bool TWorkerSENTDecoder::AutoDetectPausePulse() const { return FWorkerLengthToSENT->AutoDetectPausePulse(); }
void TWorkerSENTDecoder::SetAutoDetectPausePulse(bool value) { FWorkerLengthToSENT->SetAutoDetectPausePulse(value); }
bool TWorkerSENTDecoder::LegacyCRC() const { return FWorkerLengthToSENT->LegacyCRC(); }
void TWorkerSENTDecoder::SetLegacyCRC(bool value) { FWorkerLengthToSENT->SetLegacyCRC(value); }
bool TWorkerSENTDecoder::AutoDetectLegacyCRC() const { return FWorkerLengthToSENT->AutoDetectLegacyCRC(); }
void TWorkerSENTDecoder::SetAutoDetectLegacyCRC(bool value) { FWorkerLengthToSENT->SetAutoDetectLegacyCRC(value); }

TKXDataPtr TWorkerSENTDecoder::GetEmptyResult() { return FWorkerLengthToSENT->GetEmptyResult(); }

void TWorkerSENTDecoder::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FWorkerTriggerPositions->InvalidateCache();
  FWorkerIndexToLength->InvalidateCache();
  FWorkerLengthToSENT->InvalidateCache();
  FLevels.ResetCache();
  FNoLevels.ResetCache();
  FClockTickTimeAutoDetected = false;
  // Held lengths belong to the stream that ends here and must not be joined to the next one.
  FHeldLengths.reset();
}

bool TWorkerSENTDecoder::AwaitsLeadingSamples(int32_t ALine) const {
  return ALine == 0 && FAutoDetectLevels && !FLevels.Settled() && !FNoLevels.Settled();
}

// Settles the question of levels ahead of a stream. Failure counts as final only when the whole
// line was given; after a partial look neither verdict is set and the worker still awaits samples.
void TWorkerSENTDecoder::TakeLeadingSamples(int32_t ALine, const TKXDataPtr& ALeading, bool AWholeLine) {
  if (!AwaitsLeadingSamples(ALine)) return;
  if (DetectLevels(ALeading))
    FLevels.SettleForNextStream();
  else if (AWholeLine)
    FNoLevels.SettleForNextStream();
}

TKXDataPtr TWorkerSENTDecoder::WithHeldLengths(const TKXDataPtr& ALengths) const {
  // Only a continuation is joined to what was held; the first part of a new stream stands alone.
  if (!FHeldLengths || !(ALengths->GetFlags() & kDataContinuation)) return ALengths;
  const TKXDataPtr joined = CatData(FHeldLengths, ALengths);
  return joined ? joined : ALengths;
}

bool TWorkerSENTDecoder::DetectLevels(const TKXDataPtr& AInput) {
  const TKXDataPtr trimmed = StripConstantEnds(AInput);
  if (!trimmed) return false;
  // The levels come from the samples themselves; the range only sets the rounding.
  TTwoLevels levels;
  if (!FindTwoLevels(trimmed, levels)) return false;
  TBounds range = GetRangedBounds(trimmed);
  // A declared range of -10 to 10 is cut to -7.5 to 7.5, while 0 to 5 stays as it is. Without
  // finite bounds the full limits are used.
  if (std::isfinite(range.rLow) && std::isfinite(range.rHigh)) {
    range.rHigh = std::min(range.rHigh, kSENTLevelLimit);
    range.rLow = std::max(range.rLow, -kSENTLevelLimit);
  } else {
    range = {-kSENTLevelLimit, kSENTLevelLimit};
  }
  const TBounds between{levels.Low, levels.High};
  // The thresholds lie at 0.3 and 0.7 of the way between the levels found: 0 and 5 give 1.5 and
  // 3.5.
  const double low = RoundInRange(range, between, 0.3, 3), high = RoundInRange(range, between, 0.7, 3);
  // Checked before SetLevels, so a failed detection keeps the previous levels.
  if (!std::isfinite(low) || !std::isfinite(high)) return false;
  SetLevels(low, high, levels.RestsLow);
  FLevels.Settle();
  return true;
}

void TWorkerSENTDecoder::DoProcess() {
  // Cleared first, so that each early return below leaves no result.
  GetOutput(0) = nullptr;
  const TKXDataPtr input = GetInput(0);
  // Once levels are settled, detection is skipped for later parts; a settled lack of levels ends
  // the work here.
  if (FAutoDetectLevels && !FLevels.Settled() && (FNoLevels.Settled() || !DetectLevels(input))) return;
  const TKXDataPtr edges = FWorkerTriggerPositions->Process(input);
  const TKXDataPtr positions = edges ? edges->GetBase() : nullptr;
  TKXDataPtr lengths = positions ? FWorkerIndexToLength->Process(positions) : nullptr;
  if (!lengths) return;
  if (FAutoDetectClockTickTime && !FClockTickTimeAutoDetected) {
    lengths = WithHeldLengths(lengths);
    const std::optional<double> tick = SearchSENTClockTick(lengths);
    FClockTickTimeAutoDetected = tick.has_value();
    if (!tick) {
      // The count covers the joined lengths: with parts of 1500 pulses, 3000 are still held, but
      // 4500 exceed the limit and are dropped. A final part is not held either, as nothing follows
      // it.
      const bool tooMany = data_arrays::ArrayCount(lengths->GetArray().get()) > kMostHeldPulses;
      FHeldLengths = lengths->GetFlags() & kDataFinal || tooMany ? nullptr : lengths;
      return;
    }
    FHeldLengths.reset();
    // Set on the stage directly, because this class's own setter would switch the automatic mode
    // off.
    FWorkerLengthToSENT->SetClockTickTime(*tick);
  }
  // After a successful search, lengths still includes the held pulses, so those that came before
  // the tick was known are decoded as well.
  GetOutput(0) = FWorkerLengthToSENT->Process(lengths);
}
