/*
 * Turns a list of edges into duty cycle values, one per period, with a state machine that carries
 * on across block borders. DoProcess unpacks levels, edge positions and the time axis, a
 * TDutyCycleRun steps through them, and the values go out on an index of period ends that rests on
 * the matching piece of the time axis. What is unfinished at the end of a block stays in FCache
 * for the next one, so blocks must come in order until InvalidateCache starts afresh. Periods and
 * positions are counted in samples.
 */
#include "decoders/pwm/edges_to_duty_cycle_worker.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_join.h"
#include "data/data_queries.h"
#include "data/empty_data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Large enough to act as no limit, yet small enough that adding it to a sample index below 2^62
// does not overflow.
constexpr int64_t kDutyCycleNoTimeOut = (int64_t(1) << 62) - 1;

// Found: the edge lies within the limit. Late: the limit passed without it. Failed: the block ends
// too early to decide, and nothing has been moved.
enum class TEdgeSearch { Found, Late, Failed };

// Converts a period to samples: 0.001 at a step of 0.00001 gives 100. Zero stays 0 and means that
// no period is set; other values give at least 2, negative ones included. Values too large for
// int64_t, infinity too, become its maximum.
int64_t SamplesOfPeriod(double APeriod, double ADelta) {
  if (APeriod == 0) return 0;
  const double samples = std::nearbyint(APeriod / ADelta);
  if (!(samples < 9.2e18)) return std::numeric_limits<int64_t>::max();
  return std::max<int64_t>(2, int64_t(std::max(samples, 0.0)));
}

}  // namespace

// One block's pass through the state machine over the block's edges.
class TWorkerEdgesToDutyCycle::TDutyCycleRun {
 public:
  // The cache is held by reference, so the state reached by this run is what the next block starts
  // from. APositions and ALevels are parallel: entry i of both describes the same edge.
  TDutyCycleRun(TCacheEdgesToDutyCycle& ACache, bool AAutoPeriod, int64_t AConfigured, int64_t AHigh, size_t AMaxValues,
                std::vector<int64_t> APositions, std::vector<bool> ALevels)
      : c(ACache),
        FAuto(AAutoPeriod),
        FConfigured(AConfigured),
        FHigh(AHigh),
        FMaxValues(AMaxValues),
        FPositions(std::move(APositions)),
        FLevels(std::move(ALevels)) {}

  std::vector<double> Values;
  std::vector<int64_t> Ends;  // one more than Values: the begin of the first period, then each end

  void Run() {
    if (!c.bValid) {
      // Without a first edge there is no known level to start from, so the cache stays invalid and
      // both result lists stay empty.
      if (FPositions.empty()) return;
      c.bValid = true;
      // The first edge is consumed here as the starting point. In a continued block the cursor
      // stays at -1, so the search begins with the block's first edge.
      FCursor = 0;
      c.CurrentIndex = c.SignalBegin = c.PreviousDutyCycleEnd = FPositions[0];
      c.Period = FConfigured;
      c.State = FLevels[0] ? dstActiveNoActiveBegin : dstInActiveNoInActiveBegin;
    }
    Ends.push_back(c.PreviousDutyCycleEnd);
    ComputeLimit();
    // A block holds at most one period per two samples; the bound also keeps a time axis that
    // claims more samples than memory from running away.
    while (Values.size() < FMaxValues && Step()) {
    }
  }

 private:
  // Sets how long to wait for an edge: one and a half periods, so 100 samples give 150. In auto
  // mode a configured period also caps the wait: measured 80 and configured 100 give min(120, 100)
  // = 100. Must be called whenever Period changes.
  void ComputeLimit() {
    if (c.Period == 0) {
      FLimit = kDutyCycleNoTimeOut;
      return;
    }
    FLimit = std::llround(1.5 * double(c.Period));
    if (FAuto && FConfigured != 0) FLimit = std::min(FLimit, FConfigured);
  }
  // After a timeout the measured period no longer counts, so auto mode falls back to the
  // configured one.
  void ResetPeriod() {
    if (!FAuto) return;
    c.Period = FConfigured;
    ComputeLimit();
  }
  // In auto mode, a Period equal to the configured one counts as not measured yet.
  bool HasPeriod() const { return FAuto ? c.Period != FConfigured : c.Period != 0; }
  // Moves the time and takes the cursor past the edges up to x, so that a later search does not
  // return an edge already behind it.
  void AdvanceTo(int64_t x) {
    c.CurrentIndex = x;
    while (FCursor + 1 < int64_t(FPositions.size()) && FPositions[size_t(FCursor + 1)] <= x) ++FCursor;
  }
  // Keeps Ends one longer than Values: value i covers the span from Ends[i] to Ends[i + 1].
  void Emit(double v, int64_t e) {
    Values.push_back(v);
    Ends.push_back(e);
    c.PreviousDutyCycleEnd = e;
  }
  // The incomplete first period is dropped: its start moves to the first measured rising edge.
  void EmitOrDropFirst(double v) {
    // Equality means that nothing has been emitted since the first edge. The start is then moved
    // instead of a value added, after which the test no longer holds.
    if (c.PreviousDutyCycleEnd == c.SignalBegin) {
      c.PreviousDutyCycleEnd = c.CurrentIndex;
      Ends.back() = c.CurrentIndex;
    } else {
      Emit(v, c.CurrentIndex);
    }
  }
  // Looks for the next edge to ALevel at most b samples after CurrentIndex. When it is late, time
  // advances by a, the length of the period to be emitted.
  TEdgeSearch Search(bool ALevel, int64_t a, int64_t b) {
    const int64_t target = c.CurrentIndex + b;
    for (int64_t k = FCursor + 1; k < int64_t(FPositions.size()); ++k) {
      if (FLevels[size_t(k)] != ALevel) continue;
      const int64_t p = FPositions[size_t(k)];
      if (target < p) {
        // Before a falling edge the advance may be shorter, so that at least a - 1 samples remain
        // in front of the edge. From 0 with a = 100, b = 150 and the edge at 180, time moves to
        // min(100, 81) = 81.
        AdvanceTo(ALevel ? c.CurrentIndex + a : std::min(c.CurrentIndex + a, p - a + 1));
        return TEdgeSearch::Late;
      }
      FCursor = k;
      c.CurrentIndex = p;
      return TEdgeSearch::Found;
    }
    // No such edge is in the block. Only when the block reaches beyond the target is the timeout
    // certain; otherwise the next block may still bring the edge in time.
    if (!(target < FHigh)) return TEdgeSearch::Failed;
    AdvanceTo(ALevel ? c.CurrentIndex + a : std::min(c.CurrentIndex + a, FHigh - a + 1));
    return TEdgeSearch::Late;
  }
  // False when the block needs more data.
  bool Step() {
    const double period = double(c.Period);
    switch (c.State) {
      // The signal is active, but not since a measured rising edge. Each timeout emits a full
      // period of 1; a falling edge emits nothing yet, since the period's end is still unknown.
      case dstActiveNoActiveBegin: {
        const int64_t s = c.CurrentIndex;
        const TEdgeSearch r = Search(false, c.Period, FLimit);
        if (r == TEdgeSearch::Failed) return false;
        if (r == TEdgeSearch::Late) {
          Emit(1, c.CurrentIndex);
          return true;
        }
        c.ActiveBegin = s;
        c.InActiveBegin = c.CurrentIndex;
        c.State = dstInActiveNoActiveBegin;
        return true;
      }
      case dstInActiveNoActiveBegin: {
        const TEdgeSearch r = Search(true, c.Period, FLimit);
        if (r == TEdgeSearch::Failed) return false;
        if (r == TEdgeSearch::Late) {
          if (c.InActiveBegin - c.ActiveBegin >= c.Period) Emit(1, c.InActiveBegin);
          Emit(0, c.CurrentIndex);
          ResetPeriod();
          c.InActiveBegin = c.CurrentIndex;
          c.State = dstInActiveNoInActiveBegin;
          return true;
        }
        if (HasPeriod()) {
          // Without a measured start, the period is counted back from the rising edge. Active from
          // 0, falling at 130 and rising at 200 with Period 100 gives x = 100: a 1 up to 100, then
          // 0.3 up to 200.
          const int64_t x = c.CurrentIndex - c.Period;
          if (x > c.ActiveBegin) Emit(1, x);
          Emit(double(c.InActiveBegin - x) / period, c.CurrentIndex);
        } else {
          EmitOrDropFirst(1);
        }
        c.ActiveBegin = c.CurrentIndex;
        c.State = dstActive;
        return true;
      }
      // The signal is inactive with no open period. Each timeout emits a 0; a rising edge closes
      // the stretch and starts regular measuring.
      case dstInActiveNoInActiveBegin: {
        const TEdgeSearch r = Search(true, c.Period, FLimit);
        if (r == TEdgeSearch::Failed) return false;
        if (r == TEdgeSearch::Late) {
          Emit(0, c.CurrentIndex);
          ResetPeriod();
          c.InActiveBegin = c.CurrentIndex;
          return true;
        }
        EmitOrDropFirst(0);
        c.ActiveBegin = c.CurrentIndex;
        c.State = dstActive;
        return true;
      }
      // A rising edge opened the period at ActiveBegin. If the falling edge is late, the signal
      // counts as constantly active.
      case dstActive: {
        const TEdgeSearch r = Search(false, c.Period, FLimit);
        if (r == TEdgeSearch::Failed) return false;
        if (r == TEdgeSearch::Late) {
          Emit(1, c.CurrentIndex);
          ResetPeriod();
          c.State = dstActiveNoActiveBegin;
          return true;
        }
        c.InActiveBegin = c.CurrentIndex;
        c.State = dstInActive;
        return true;
      }
      case dstInActive: {
        const int64_t h = c.InActiveBegin - c.ActiveBegin;
        // The time already spent active is subtracted, so the limit runs from the rising edge. An
        // advance of 0 leaves CurrentIndex at the falling edge on a timeout.
        const TEdgeSearch r = Search(true, 0, FLimit - h);
        if (r == TEdgeSearch::Failed) return false;
        if (r == TEdgeSearch::Late) {
          if (HasPeriod() && h > c.Period) {
            Emit(1, c.ActiveBegin + c.Period);
            ResetPeriod();
            c.State = dstInActiveNoActiveBegin;
            return true;
          }
          // The period is closed one Period after its rising edge: 30 active samples of 100 give
          // 0.3. ResetPeriod has to follow, as both the end and the value use the old Period.
          AdvanceTo(c.ActiveBegin + c.Period);
          Emit(HasPeriod() ? double(h) / period : 0, c.CurrentIndex);
          ResetPeriod();
          c.State = dstInActiveNoInActiveBegin;
          return true;
        }
        const int64_t p = c.CurrentIndex - c.ActiveBegin;
        // A complete period is divided by its own measured length, in both modes: 30 active
        // samples of 120 give 0.25.
        Emit(double(h) / double(p), c.CurrentIndex);
        if (FAuto) {
          c.Period = p;
          ComputeLimit();
        }
        c.ActiveBegin = c.CurrentIndex;
        c.State = dstActive;
        return true;
      }
    }
    return false;
  }

  TCacheEdgesToDutyCycle& c;
  const bool FAuto;
  const int64_t FConfigured;
  const int64_t FHigh;
  const size_t FMaxValues;
  const std::vector<int64_t> FPositions;
  const std::vector<bool> FLevels;
  int64_t FCursor = -1;
  int64_t FLimit = kDutyCycleNoTimeOut;
};

const TPublishedClass* TWorkerEdgesToDutyCycle::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerEdgesToDutyCycle;
    TPublishedClass c(QStringLiteral("TWorkerEdgesToDutyCycle"));
    c.Publish<T>()
        .Property("AutoPeriod", &T::AutoPeriod, &T::SetAutoPeriod)
        .Property("Period", &T::Period, &T::SetPeriod);
    return c;
  }();
  return &cls;
}

void TWorkerEdgesToDutyCycle::SetAutoPeriod(bool value) {
  if (value == FAutoPeriod) return;
  FAutoPeriod = value;
  InvalidateCache();
  PropertyChanged(QStringLiteral("AutoPeriod"));
}

void TWorkerEdgesToDutyCycle::SetPeriod(double value) {
  // NaN is refused here because it would compare unequal to itself and count as a change each
  // time.
  if (std::isnan(value) || value == FPeriod) return;
  FPeriod = value;
  InvalidateCache();
  PropertyChanged(QStringLiteral("Period"));
}

void TWorkerEdgesToDutyCycle::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FCache.bValid = false;
  // Numbering of the output values starts again at 0.
  FLastHigh = -1;
}

TKXDataPtr TWorkerEdgesToDutyCycle::GetEmptyResult() {
  return SetDataBase(CreateEmptyRanged(vtFloat64, 0, 1, kEmptyUnit, 0), CreateEmptyTypedData(vtIndex32, 0));
}

void TWorkerEdgesToDutyCycle::DoProcess() {
  GetOutput(0) = nullptr;
  const TKXDataPtr input = GetInput(0);
  const ComPtr<IArrayNew> levels = input ? input->GetArray() : nullptr;
  // The input must be boolean levels on a base of 32 or 64 bit positions, over a linear time axis
  // with a positive step. Anything else leaves the output null.
  if (!levels || levels->GetElementType() != vtBool16) return;
  const TKXDataPtr edges = input->GetBase();
  const ComPtr<IArrayNew> positions = edges ? edges->GetArray() : nullptr;
  const TKXVarType indexType = positions ? positions->GetElementType() : vtUndefined;
  if (indexType != vtIndex32 && indexType != vtIndex64) return;
  const TKXDataPtr time = GetLinearBase(input);
  const auto linear = QueryAs<IKXDataLinear>(time);
  if (!linear || !(linear->GetDelta() > 0)) return;
  const uint32_t flags = (input->GetFlags() & kDataFinal) | kDataContinuous | (InStream() ? kDataContinuation : 0);

  TKXDataPtr joined;
  // The part of the axis left over from earlier blocks is extended by the new one, because an open
  // period can begin in an earlier block. If they do not join, the new axis stands alone.
  if (FCache.bValid && FCache.ifBaseLinear && TryJoinData(FCache.ifBaseLinear, time, joined))
    FCache.ifBaseLinear = joined;
  else
    FCache.ifBaseLinear = time;

  // Edge entry i belongs to value i.
  const int64_t low = levels->GetLow(), high = std::min(levels->GetHigh(), positions->GetHigh());
  std::vector<int64_t> at;
  std::vector<bool> active;
  if (high >= low) {
    const data_arrays::TArrayData levelItems(levels.get());
    const data_arrays::TArrayData positionItems(positions.get());
    // The two arrays may start at different indexes: levels from 5 and positions from 3 give an
    // offset of 2.
    const int64_t offset = low - positions->GetLow();
    if (offset < 0) return;
    for (int64_t i = 0; i <= high - low; ++i) {
      active.push_back(levelItems.As<int16_t>()[i] != 0);
      at.push_back(indexType == vtIndex32 ? int64_t(positionItems.As<int32_t>()[offset + i])
                                          : positionItems.As<int64_t>()[offset + i]);
    }
  }
  const int64_t configured = SamplesOfPeriod(FPeriod, linear->GetDelta());
  const ComPtr<IArrayNew> timeArray = time->GetArray();
  const int64_t blockSamples = data_arrays::ArrayCount(timeArray.get());
  const size_t maxValues = size_t(std::min<int64_t>(blockSamples / 2 + 2, int64_t(1) << 26));
  TDutyCycleRun run(FCache, FAutoPeriod, configured, timeArray->GetHigh(), maxValues, std::move(at), std::move(active));
  run.Run();

  const int64_t n = int64_t(run.Values.size());
  // A continued block that completes no period outputs nothing, unless it is the final one, which
  // passes on an empty result with its flag.
  if (n == 0 && (flags & (kDataContinuation | kDataFinal)) == kDataContinuation) return;
  // Indexes run on across blocks: after values 0 to 2, the next block starts at 3.
  const int64_t first = FLastHigh + 1;
  const auto values = NewData<TKXDataRanged>();
  values->SetArray(TKXArray::CreateOfRaw(vtFloat64, run.Values.data(), data_arrays::CheckedCount(n), first));
  values->SetMin(0);
  values->SetMax(1);
  values->SetUnit(kEmptyUnit);
  // The number of bits needed for the steps of one period: 100 samples give 7.
  if (configured > 0) values->SetResolution(std::ceil(std::log2(double(configured))));
  values->SetFlags(flags);
  if (n > 0) FLastHigh = first + n - 1;

  const ComPtr<IArrayNew> ends = TKXArray::Create(indexType, data_arrays::CheckedCount(n > 0 ? n + 1 : 0), first);
  if (n > 0) {
    const data_arrays::TArrayData items(ends.get());
    for (int64_t i = 0; i <= n; ++i) {
      if (indexType == vtIndex32)
        items.As<int32_t>()[i] = int32_t(run.Ends[size_t(i)]);
      else
        items.As<int64_t>()[i] = run.Ends[size_t(i)];
    }
  }
  TKXDataPtr timeBase = FCache.ifBaseLinear;
  if (n > 0) {
    const ComPtr<IArrayNew> kept = timeBase->GetArray();
    const int64_t end = std::clamp(FCache.PreviousDutyCycleEnd, kept->GetLow(), kept->GetHigh() + 1);
    // The axis is split at the end of the last period. With samples 0 to 999 and an end of 900,
    // the cache keeps 900 to 999 and the output gets 0 to 899. The cache is cut first, because the
    // next line overwrites timeBase.
    FCache.ifBaseLinear = CropDataFromTo(timeBase, end, kept->GetHigh(), 1, 0, 0);
    timeBase = CropData(timeBase, kept->GetLow(), end - kept->GetLow(), 1, 0, 0);
  }
  const auto index = NewData<TKXCustomData>();
  index->SetArray(ends);
  index->SetBase(timeBase);
  index->SetFlags(flags);
  values->SetBase(index);
  GetOutput(0) = values;
}
