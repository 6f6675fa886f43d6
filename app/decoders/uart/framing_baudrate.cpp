#include "decoders/uart/framing_baudrate.h"

#include "decoders/uart/baud_rate_framing.h"
#include "decoders/uart/bit_duration_worker.h"
#include "decoders/uart/section_to_serial_worker.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

struct TRateTrial {
  double Baudrate;
  TFramingFit Fit;
  TBitDurationCandidate Grid;
};

size_t DistinctValues(const std::vector<std::pair<int64_t, uint16_t>>& ARead) {
  std::vector<uint16_t> values;
  for (const auto& [at, value] : ARead) values.push_back(value);
  std::sort(values.begin(), values.end());
  return size_t(std::unique(values.begin(), values.end()) - values.begin());
}

// The snap rates tried beside a measured rate: at a few samples a bit the grid of a line is
// measured a few percent off.
constexpr double kNearSnapShare = 0.06;
// Framings whose changes lie a quarter further from their grids and a little, in samples, frame
// about as well: the sampling alone places the changes a third of a sample off at random. So does
// a rate far from the closest one whose changes lie a fiftieth of its bit from its grid: at many
// samples a bit a grid measured a hundredth of a sample off places a word's last changes a sample
// off.
constexpr double kAlikeMisfitFactor = 1.25, kAlikeMisfit = 0.15, kFarAlikeMisfitOfBit = 0.02;
// Framings whose stop-bit errors and breaks are this share of the words more frame about as well:
// a damaged word or two.
constexpr double kFaultShareAlike = 0.05;
// A rate's words that read as many values tell a multiple of it from it.
constexpr size_t kLeastValuesToTell = 3;
// Framings whose parity errors are this share of the words more frame as well: a line sends a few.
constexpr double kParityErrorShareAlike = 0.125;

// Changes placed at random lie 1 / sqrt(12) of a bit from their grid in the root mean square; a
// grid whose changes lie no closer than this share of that places none of them.
constexpr double kChanceMisfitOfBit = 0.288675;
constexpr double kChanceMisfitShare = 0.85;

bool SameRate(double a, double b, double share) { return std::fabs(a / b - 1) <= share; }

// How many times ACoarse AFine is, where that is a whole number; 0 otherwise.
double WholeTimes(double AFine, double ACoarse) {
  const double times = std::nearbyint(AFine / ACoarse);
  return times >= 1 && SameRate(AFine, times * ACoarse, kNearSnapShare) ? times : 0;
}

}  // namespace

TFramingBaudrate FramingBaudrate(const TWorkerSectionToSerial& AFraming, const TKXDataPtr& ASections,
                                 int32_t AEdgeDistance, const std::function<double(double)>& ASnap,
                                 const std::vector<double>& ASnapRates) {
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  std::vector<TRateTrial> trials;
  const auto tryRate = [&](double rate, const TBitDurationCandidate& grid) {
    // A time base of no usable spacing measures no rate the framing takes.
    if (!(rate >= kLeastSerialBaudrate) || !std::isfinite(rate)) return;
    for (const TRateTrial& t : trials)
      if (t.Baudrate == rate) return;
    const TFramingFit fit = FramingMisfit(AFraming, ASections, rate, grid);
    if (!std::isnan(fit.Misfit)) trials.push_back({rate, fit, grid});
  };
  for (const TBitDurationCandidate& c :
       BitDurationCandidates(ASections, AEdgeDistance, kSerialStopBitLengths[AFraming.StopBitKind()])) {
    const double measured = 1 / c.Duration;
    tryRate(ASnap(measured), c);
    // At a few samples a bit the grid is measured a percent or two off: a snap rate a little
    // further frames the words with their changes closer to its grid.
    for (const double near : ASnapRates)
      if (SameRate(near, measured, kNearSnapShare))
        tryRate(near, TBitDurationCandidate{1 / near, c.Shift, c.CommonBits});
  }
  if (trials.empty()) return {kNone, {}};
  // Of the rates, those whose words show about the fewest stop-bit errors and breaks for what they frame:
  // a rate a multiple of the line's reads its runs of space as breaks, and a rate a little off it
  // reads a stop bit in the middle of a data bit now and then (parity tells less: a line sends a
  // few wrong ones). Of those, the ones whose changes lie about as close to their grids as the
  // closest: rates a little off the line's frame the same words at a few samples a bit, and any of
  // them reads the line. Rates that read other words as well, the line does not tell from its own.
  const auto share = [](const TRateTrial& t, int64_t count) {
    return double(count) / double(std::max<int64_t>(t.Fit.Words + t.Fit.Breaks, 1));
  };
  const auto faults = [&](const TRateTrial& t) { return share(t, t.Fit.StopErrors + t.Fit.Breaks); };
  const double fewest = faults(*std::min_element(
      trials.begin(), trials.end(), [&](const TRateTrial& a, const TRateTrial& b) { return faults(a) < faults(b); }));
  const auto fewFaults = std::stable_partition(
      trials.begin(), trials.end(), [&](const TRateTrial& t) { return faults(t) <= fewest + kFaultShareAlike; });
  const std::vector<TRateTrial> faulty(std::make_move_iterator(fewFaults), std::make_move_iterator(trials.end()));
  trials.erase(fewFaults, trials.end());
  std::sort(trials.begin(), trials.end(),
            [](const TRateTrial& a, const TRateTrial& b) { return a.Fit.Misfit < b.Fit.Misfit; });
  // A rate far from the closest one frames as well where its changes lie on its grid once the shift
  // of unequal edges is allowed for: one byte over and over at a few samples a bit, the sampling
  // placing each of its changes alike, its runs of space half a bit longer than its bits, frames at
  // its rate and at another that takes that half bit for whole.
  const TRateTrial& closest = trials.front();
  const double alikeMisfit = kAlikeMisfitFactor * closest.Fit.Misfit + kAlikeMisfit;
  std::erase_if(trials, [&](const TRateTrial& t) {
    const bool farRate = !SameRate(t.Baudrate, closest.Baudrate, kNearSnapShare);
    const bool onItsGrid =
        t.Fit.ShiftedMisfit <= kAlikeMisfit || t.Fit.Misfit <= kFarAlikeMisfitOfBit * t.Fit.SamplesPerBit;
    return t.Fit.Misfit > alikeMisfit && !(farRate && onItsGrid);
  });
  // A rate a whole multiple of another's whose changes all lie on the other's grid too, while its
  // words read several values, is the other's read at a multiple: words sent at the multiple would
  // place their changes between the other's bit boundaries about as often as on them. A line of
  // one byte over and over reads one value at each, and does not tell.
  const auto multipleOf = [&](const TRateTrial& fine, const TRateTrial& coarse) {
    if (WholeTimes(fine.Baudrate, coarse.Baudrate) < 2 || DistinctValues(fine.Fit.Read) < kLeastValuesToTell)
      return false;
    return !std::isnan(FramingMisfit(AFraming, ASections, fine.Baudrate, coarse.Grid).Misfit);
  };
  std::vector<TRateTrial> readings;
  for (const TRateTrial& t : trials)
    if (std::none_of(trials.begin(), trials.end(), [&](const TRateTrial& c) { return multipleOf(t, c); }))
      readings.push_back(t);
  if (readings.empty()) return {kNone, {}};
  const auto snapRate = [&](const TRateTrial& t) {
    return std::find(ASnapRates.begin(), ASnapRates.end(), t.Baudrate) != ASnapRates.end();
  };
  const TRateTrial& chosen = readings.front();
  // A rate measured a little off a snap rate that frames the line closer is that rate.
  const auto readsOtherWords = [&](const TRateTrial& t) {
    const bool measuredOffIt =
        snapRate(chosen) && !snapRate(t) && SameRate(t.Baudrate, chosen.Baudrate, kNearSnapShare);
    const bool moreParityErrors =
        share(t, t.Fit.ParityErrors) > share(chosen, chosen.Fit.ParityErrors) + kParityErrorShareAlike;
    return !measuredOffIt && !moreParityErrors && faults(t) <= faults(chosen) && t.Fit.Read != chosen.Fit.Read;
  };
  // Named are two of the rates that frame alike, whichever of them the closest grid happened to be:
  // those that frame the most words, of them the lowest (0xFF at its rate and 0xFE at twice it,
  // not at three times). A multiple of the line's rate may frame more words than the line's own
  // (0x15 in 5N1.5 as two words at twice its rate): the lowest whole fraction of that rate that
  // frames alike comes first, and then the lowest whole multiple of it that reads other words.
  std::vector<const TRateTrial*> alike{&chosen};
  for (const TRateTrial& t : readings)
    if (readsOtherWords(t)) alike.push_back(&t);
  std::sort(alike.begin(), alike.end(), [](const TRateTrial* a, const TRateTrial* b) {
    return a->Fit.Words != b->Fit.Words ? a->Fit.Words > b->Fit.Words : a->Baudrate < b->Baudrate;
  });
  const TRateTrial* lowest = alike.front();
  for (const TRateTrial* t : alike)
    if (t->Baudrate < lowest->Baudrate && WholeTimes(alike.front()->Baudrate, t->Baudrate) >= 2) lowest = t;
  const TRateTrial* next = nullptr;
  for (const TRateTrial* t : alike)
    if (t->Fit.Read != lowest->Fit.Read && WholeTimes(t->Baudrate, lowest->Baudrate) >= 2 &&
        (!next || t->Baudrate < next->Baudrate))
      next = t;
  if (!next) {
    const auto other =
        std::find_if(alike.begin(), alike.end(), [&](const TRateTrial* t) { return t->Fit.Read != lowest->Fit.Read; });
    if (other != alike.end()) next = *other;
  }
  if (next) return {kNone, {std::min(lowest->Baudrate, next->Baudrate), std::max(lowest->Baudrate, next->Baudrate)}};
  // Noise or a clock off the rate at so few samples a bit. There a grid a few percent off the
  // line's keeps every change within a sample of one of its boundaries, and frames damaged words
  // as good ones: where its changes lie about as far from it as changes at random would, or where a
  // snap rate near it that frames the line closer reads other words and shows faults, the damage is
  // the line's and the grid hides it.
  const auto hidesTheFaultsOf = [&](const TRateTrial& t) {
    return snapRate(t) && SameRate(t.Baudrate, chosen.Baudrate, kNearSnapShare) && t.Fit.Misfit < chosen.Fit.Misfit &&
           t.Fit.Read != chosen.Fit.Read;
  };
  const bool gridHidesFaults =
      chosen.Fit.Misfit >= kChanceMisfitShare * chosen.Fit.SamplesPerBit * kChanceMisfitOfBit ||
      std::any_of(faulty.begin(), faulty.end(), hidesTheFaultsOf);
  const bool faultAtTheLimit =
      chosen.Fit.SamplesPerBit < kFewestSamplesPerBitToForgive && (chosen.Fit.StopErrors > 0 || gridHidesFaults);
  return {chosen.Grid.CommonBits == 1 && !faultAtTheLimit ? chosen.Baudrate : kNone, {}, faultAtTheLimit};
}
