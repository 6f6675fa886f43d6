#include "decoders/uart/baud_rate_watch.h"

#include "decoders/levels/element_sections.h"
#include "decoders/serial/bit_count.h"
#include "decoders/uart/baud_rate_framing.h"
#include "decoders/uart/framing_baudrate.h"
#include "decoders/uart/run_sections.h"

#include "arrays/uart_message.h"
#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "data/data_join.h"
#include "data/data_queries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// A rate that fits frames a few words badly where the line was damaged; one that no longer fits
// frames about every other word badly. So many of so many words that follow one framed badly say
// the rate stopped fitting there; at the end of a record, as large a share of the words left.
constexpr size_t kWatchedWords = 16;
constexpr size_t kMisfitsAChange = 6;
constexpr size_t kLeastWordsWatched = 3;
// Words at the new rate may frame well at the old one by chance (a rate a fraction of the old
// one reads its start bits as words of leading zeros): the change is placed among as many words
// before the first that frames badly.
constexpr size_t kWordsBeforeAChange = 48;
// Framings from two edges whose misfits differ by as few are about as likely the new rate's.
constexpr size_t kMisfitsAlike = 1;
// A rate found again this close to the one in force is that rate: the words were damaged.
constexpr double kSameRateShare = 0.05;
// The runs from a change gathered while they frame at no rate; a line that frames at none by then
// has none. The fewest from which a rate is found again: half a dozen words.
constexpr int64_t kLeastRunsToFind = 32;
constexpr int64_t kMostRunsToFindARate = 4096;

// So many runs inside the watched words, all multiples of several bits, show a rate a fraction of
// the one in force: words at it show runs of a single bit about every other word.
constexpr int64_t kLeastRunsToTell = 16;
// A run inside a word so far off a whole number of bits, and further than the sampling and slow
// edges move it (a sample each), lies off the grid: a rate a fraction such as two thirds of the one
// in force frames most of its words without a fault, but its runs are not whole bits at it. A clock
// 2 % off moves a run of nine bits by a fifth of a bit.
constexpr double kOffTheGridOfBit = 0.3;
constexpr double kOffTheGridSamples = 2;

constexpr uint16_t kMisfitFlags = UART_ERR_STOPBIT | UART_FLAG_BITSINDOUBT;

bool BaseRange(const TKXDataPtr& AData, int64_t& ALow, int64_t& AHigh) {
  const TKXDataPtr base = AData ? AData->GetBase() : nullptr;
  const ComPtr<IArrayNew> array = base ? base->GetArray() : nullptr;
  if (!array) return false;
  ALow = array->GetLow();
  AHigh = array->GetHigh();
  return true;
}

// Reads the elements of a framing's output, word by word: breaks frame badly too; idle stretches
// and marks after breaks tell nothing.
template <class TVisit>
void ForEachWord(const TKXDataPtr& AWords, TVisit&& AVisit) {
  const ComPtr<IArrayNew> messages = AWords ? AWords->GetArray() : nullptr;
  const TKXDataPtr places = AWords ? AWords->GetBase() : nullptr;
  const int64_t count = messages ? data_arrays::ArrayCount(messages.get()) : 0;
  if (count <= 0 || !places) return;
  const std::vector<TSection64> sections = SectionsOf(places->GetArray().get());
  const data_arrays::TArrayData raw(messages.get());
  for (int64_t i = 0; i < count && size_t(i) < sections.size(); ++i) {
    TUARTMessage& m = raw.As<TUARTMessage>()[i];
    if (m.flags & (UART_FLAG_ISIDLE | UART_FLAG_ISMARKAFTERBREAK)) continue;
    AVisit(m, sections[size_t(i)]);
  }
}

bool SameRate(double a, double b) { return std::fabs(a / b - 1) <= kSameRateShare; }

}  // namespace

TBaudrateWatch::TBaudrateWatch(TWorkerSectionToSerial& AFraming, TFindBaudrate AFind)
    : FFraming(AFraming), FFind(std::move(AFind)) {}

void TBaudrateWatch::Reset() {
  FHeld.clear();
  FWords.clear();
  FWatched = 0;
  FLostFrom = -1;
  FReleasedWords = false;
  FChanges.clear();
  FFramedAgainFrom = std::numeric_limits<int64_t>::min();
  FLastChangeSeenFrom = std::numeric_limits<int64_t>::max();
}

void TBaudrateWatch::Collect() {
  // The changes of level of the held runs, to count the bits of the runs inside each word, and the
  // runs no word holds: start bits the rate in force does not frame.
  std::vector<TSection64> runs;
  for (const THeldPart& part : FHeld)
    for (const TSection64& run : SectionsOf(part.Runs ? part.Runs->GetArray().get() : nullptr)) runs.push_back(run);
  std::vector<int64_t> changes;
  for (const TSection64& run : runs) {
    changes.push_back(run.nBegin);
    changes.push_back(run.nEnd + 1);
  }
  FWords.clear();
  size_t next = 0, outside = 0;
  for (THeldPart& part : FHeld) {
    const size_t first = FWords.size();
    const auto linear = QueryAs<IKXDataLinear>(GetRootBase(part.Runs, true));
    const double samplesPerBit = linear ? 1 / (linear->GetDelta() * part.Baudrate) : 0;
    const auto runsBefore = [&](int64_t AAt) {
      for (; outside < runs.size() && runs[outside].nBegin < AAt; ++outside)
        if (FWords.empty() || runs[outside].nBegin > FWords.back().End)
          FWords.push_back({runs[outside].nBegin, runs[outside].nEnd, true, false, 0, 0});
    };
    ForEachWord(part.Words, [&](const TUARTMessage& m, const TSection64& s) {
      runsBefore(s.nBegin);
      TWatchedWord w{s.nBegin, s.nEnd, UARTMessageIsBreak(m) || (m.flags & kMisfitFlags) != 0, true, 0, 0};
      while (next < changes.size() && changes[next] < s.nBegin) ++next;
      // The runs between the word's start edge and its last change: the run after it holds the
      // stop bits, of any length with the idle line after them.
      for (size_t k = next;
           k + 1 < changes.size() && changes[k + 1] < s.nEnd && samplesPerBit > 0 && !UARTMessageIsBreak(m); ++k) {
        const double bits = double(changes[k + 1] - changes[k]) / samplesPerBit;
        const double off = std::fabs(bits - std::nearbyint(bits)) * samplesPerBit;
        if (off > kOffTheGridSamples && off > kOffTheGridOfBit * samplesPerBit) w.Misfit = true;
        w.CommonBits = std::gcd(w.CommonBits, SaturatedBitCount(std::nearbyint(bits)));
        ++w.Runs;
      }
      FWords.push_back(w);
    });
    // The runs up to the end of what the part's words cover: those after it hold the word that
    // the framing gives with the next part.
    const TKXDataPtr places = part.Words ? part.Words->GetBase() : nullptr;
    int64_t low = 0, covered = 0;
    if (places && BaseRange(places, low, covered)) runsBefore(covered + 1);
    part.Watched = FWords.size() - first;
  }
}

bool TBaudrateWatch::BitsAllMultiples(size_t AFrom, size_t AUntil) const {
  int64_t common = 0, runs = 0;
  for (size_t i = AFrom; i < AUntil; ++i) {
    common = std::gcd(common, FWords[i].CommonBits);
    runs += FWords[i].Runs;
  }
  return runs >= kLeastRunsToTell && common >= 2;
}

void TBaudrateWatch::FlagFrom(int64_t AFrom, int64_t AUntil) const {
  for (const THeldPart& part : FHeld)
    ForEachWord(part.Words, [&](TUARTMessage& m, const TSection64& s) {
      if (s.nBegin >= AFrom && s.nBegin < AUntil && UARTMessageIsData(m)) m.flags |= UART_FLAG_BITSINDOUBT;
    });
}

TKXDataPtr TBaudrateWatch::HeldRunsFrom(int64_t ASample) const {
  // The held parts' runs from ASample on, on their time axes joined, as one part of the stream.
  std::vector<TSection64> runs;
  TKXDataPtr axis;
  uint32_t flags = 0;
  bool is32 = true, first = true;
  for (const THeldPart& part : FHeld) {
    int64_t low = 0, high = 0;
    bool part32 = false;
    if (!IsSectionIntData(part.Runs, part32) || !BaseRange(part.Runs, low, high) || high < ASample) continue;
    for (const TSection64& run : SectionsOf(part.Runs->GetArray().get()))
      if (run.nEnd >= ASample) runs.push_back({std::max(run.nBegin, ASample), run.nEnd});
    const TKXDataPtr base = part.Runs->GetBase();
    axis = axis ? JoinLinearBases(axis, base, true) : base;
    if (!axis) return nullptr;
    if (first) flags = part.Runs->GetFlags() | (ASample > low ? kDataContinuation : 0);
    flags = (flags & ~kDataFinal) | (part.Runs->GetFlags() & kDataFinal);
    is32 = is32 && part32;
    first = false;
  }
  if (!axis) return nullptr;
  const ComPtr<IArrayNew> extent = axis->GetArray();
  const auto result = NewData<TKXCustomData>();
  result->SetArray(ElementSectionsArray(runs, 0, is32));
  result->SetBase(
      SetDataFlagsMasked(CropDataFromTo(axis, std::max(ASample, extent->GetLow()), extent->GetHigh(), 1, 0, 0),
                         kDataContinuation | kDataFinal, flags, false));
  result->SetFlags(flags);
  return result;
}

TKXDataPtr TBaudrateWatch::Frame(const TKXDataPtr& ARuns) {
  const bool final = ARuns && (ARuns->GetFlags() & kDataFinal);
  FHeld.push_back({ARuns, FFraming.Place(), FFraming.Baudrate(), FFraming.Process(ARuns)});
  if (FLostFrom >= 0) {
    FlagFrom(FLostFrom, std::numeric_limits<int64_t>::max());
    return Release(true);
  }
  Collect();
  for (;;) {
    const size_t n = FWords.size();
    size_t at = n;
    for (; FWatched < n; ++FWatched) {
      const size_t end = std::min(FWatched + kWatchedWords, n);
      if ((end - FWatched < kWatchedWords && !final) || end - FWatched < kLeastWordsWatched) break;
      // Words at a rate a fraction of the one in force frame well at it, their runs all multiples of
      // as many of its bits.
      if (end - FWatched == kWatchedWords && BitsAllMultiples(FWatched, end)) {
        at = FWatched;
        break;
      }
      if (!FWords[FWatched].Misfit) continue;
      const auto misfits = size_t(std::count_if(FWords.begin() + int64_t(FWatched), FWords.begin() + int64_t(end),
                                                [](const TWatchedWord& w) { return w.Misfit; }));
      if (misfits * kWatchedWords >= kMisfitsAChange * (end - FWatched)) {
        at = FWatched;
        break;
      }
    }
    if (at == n || FollowChange(at, final) == TOutcome::Waiting) break;
  }
  // At so few samples a bit a word framed badly at the rate in force casts doubt on every word
  // framed at it.
  const int64_t since = FChanges.empty() ? std::numeric_limits<int64_t>::min() : FChanges.back().Sample;
  const auto linear = QueryAs<IKXDataLinear>(GetRootBase(ARuns, true));
  if (FLostFrom < 0 && linear && 1 / (linear->GetDelta() * FFraming.Baudrate()) < kFewestSamplesPerBitToForgive &&
      std::any_of(FWords.begin(), FWords.end(),
                  [since](const TWatchedWord& w) { return w.Begin >= since && w.Misfit; })) {
    FLostFrom = since;
    FlagFrom(FLostFrom, std::numeric_limits<int64_t>::max());
    return Release(true);
  }
  return Release(final);
}

TBaudrateWatch::TOutcome TBaudrateWatch::FollowChange(size_t AAt, bool AFinal) {
  // Not before the words last framed again: they stay at the rate found then.
  size_t from = AAt >= kWordsBeforeAChange ? AAt - kWordsBeforeAChange : 0;
  while (from < AAt && FWords[from].Begin < FFramedAgainFrom) ++from;
  const int64_t first = FWords[from].Begin;
  // The rate is found again from the first word that framed badly: the new rate's, or damaged.
  int64_t low = 0, high = 0;
  const int64_t misfit = FWords[AAt].Begin;
  // From a sample of mark before the start edge, so that its word is framed.
  const bool markBefore = BaseRange(FHeld.front().Runs, low, high) && misfit > low;
  const TKXDataPtr after = HeldRunsFrom(markBefore ? misfit - 1 : misfit);
  const int64_t runs = after ? data_arrays::ArrayCount(after->GetArray().get()) : 0;
  // From the runs right after it, and more of them while those frame at no rate: the runs further
  // on may be at another rate again (or at the one in force, which frames nothing before them).
  TFramingBaudrate found{std::nan(""), {}};
  for (int64_t first = kLeastRunsToFind; after; first *= 2) {
    found = FFind(first < runs ? FirstRuns(after, first) : after);
    if (std::isfinite(found.Baudrate) || found.TooFewSamples || first >= runs) break;
  }
  const bool rate = std::isfinite(found.Baudrate);
  if (!rate && !AFinal && runs < kMostRunsToFindARate) return TOutcome::Waiting;
  if (rate && SameRate(found.Baudrate, FFraming.Baudrate())) {
    FWatched = std::min(AAt + kWatchedWords, FWords.size());
    return TOutcome::Followed;
  }
  const TBoundary placed = rate ? BoundaryOf(from, AAt, found.Baudrate) : TBoundary{first, first, -1};
  const int64_t boundary = placed.Sample;
  // A rate found again that places its words where the last framing again did does not tell the
  // line's.
  if (!rate || boundary <= FFramedAgainFrom) {
    FLostFrom = first;
    FChanges.push_back({first, std::nan("")});
    // The words framed at the old rate up to the last change were placed by a rate the line does
    // not show after all: those still held are as much in doubt.
    FlagFrom(std::min(first, FLastChangeSeenFrom), std::numeric_limits<int64_t>::max());
    FWatched = FWords.size();
    return TOutcome::Followed;
  }
  // Before a line's first words at the rate found nothing was framed: that rate is the line's first.
  const bool firstRate = FChanges.empty() && !FReleasedWords &&
                         std::none_of(FWords.begin(), FWords.end(),
                                      [boundary](const TWatchedWord& w) { return w.Framed && w.Begin < boundary; });
  FrameAgainFrom(boundary, found.Baudrate);
  FFramedAgainFrom = boundary;
  FLastChangeSeenFrom = first;
  // Words that frame as well at either rate may be either's.
  FlagFrom(placed.DoubtFrom, placed.DoubtUntil + 1);
  Collect();
  if (!firstRate) FChanges.push_back({boundary, found.Baudrate});
  FWatched =
      size_t(std::find_if(FWords.begin(), FWords.end(), [&](const TWatchedWord& w) { return w.Begin >= boundary; }) -
             FWords.begin());
  return TOutcome::Followed;
}

TBaudrateWatch::TBoundary TBaudrateWatch::BoundaryOf(size_t AFrom, size_t AAt, double ABaudrate) const {
  // Where the words at the old rate end and the new rate's begin: the start edge before which
  // the fewest words frame badly at the old rate and after which the fewest at the new one, among
  // the words that showed the change and those before them. The new rate's first start edge begins
  // a word at the old rate, or a glitch between its words. Where several do, the first.
  const size_t last = std::min(AAt + kWatchedWords, FWords.size()) - 1;
  const int64_t until = FWords[last].End;
  std::vector<int64_t> edges;
  const TKXDataPtr watched = HeldRunsFrom(FWords[AFrom].Begin);
  const std::vector<TSection64> runs = SectionsOf(watched ? watched->GetArray().get() : nullptr);
  size_t word = AFrom;
  for (const TSection64& run : runs) {
    // A word's last sample may be the next one's start edge, as words follow each other at once.
    while (word <= last && FWords[word].End <= run.nBegin) ++word;
    if (word > last) break;
    if (run.nBegin <= FWords[word].Begin) edges.push_back(run.nBegin);
  }
  const ComPtr<TWorkerSectionToSerial> trial = FFraming.FramingLike(ABaudrate);
  struct TEdgeReading {
    int64_t Edge;
    size_t Misfits;
    std::vector<std::pair<int64_t, uint16_t>> Read;  // the words framed at the new rate from it
  };
  std::vector<TEdgeReading> readings;
  size_t oldMisfits = 0;
  word = AFrom;
  for (const int64_t edge : edges) {
    for (; word <= last && FWords[word].Begin < edge; ++word)
      if (FWords[word].Misfit) ++oldMisfits;
    TEdgeReading reading{edge, oldMisfits, {}};
    int64_t low = 0, high = 0;
    const TKXDataPtr held = HeldRunsFrom(edge - 1);
    if (held && BaseRange(held, low, high)) {
      const TKXDataPtr from = RunsFromTo(held, low, std::min(high, until));
      const TKXDataPtr whole =
          from ? SetDataFlagsMasked(from, kDataContinuation | kDataFinal, kDataFinal, false) : nullptr;
      // Words framed badly, and runs that no word holds: start bits the rate does not frame.
      std::vector<TSection64> places;
      ForEachWord(whole ? trial->Process(whole) : nullptr, [&](const TUARTMessage& m, const TSection64& place) {
        if (UARTMessageIsBreak(m) || (m.flags & kMisfitFlags)) ++reading.Misfits;
        places.push_back(place);
        reading.Read.emplace_back(place.nBegin, m.Data);
      });
      size_t place = 0;
      for (const TSection64& run : SectionsOf(whole ? whole->GetArray().get() : nullptr)) {
        while (place < places.size() && places[place].nEnd < run.nBegin) ++place;
        if (place == places.size() || run.nBegin < places[place].nBegin) ++reading.Misfits;
      }
    }
    readings.push_back(std::move(reading));
  }
  if (readings.empty()) return {FWords[AAt].Begin, FWords[AAt].Begin, -1};
  const TEdgeReading& best =
      *std::min_element(readings.begin(), readings.end(),
                        [](const TEdgeReading& a, const TEdgeReading& b) { return a.Misfits < b.Misfits; });
  // Edges whose framings show about as few misfits may be the new rate's first: the words from the
  // first of them up to where their framings and the best one's fall into step frame about as well
  // at either rate, or out of step.
  TBoundary boundary{best.Edge, best.Edge, -1};
  for (const TEdgeReading& r : readings) {
    if (&r == &best || r.Misfits > best.Misfits + kMisfitsAlike) continue;
    const int64_t later = std::max(r.Edge, best.Edge);
    const auto inStep = std::find_if(best.Read.begin(), best.Read.end(), [&](const std::pair<int64_t, uint16_t>& w) {
      return w.first >= later && std::find(r.Read.begin(), r.Read.end(), w) != r.Read.end();
    });
    boundary.DoubtFrom = std::min(boundary.DoubtFrom, r.Edge);
    boundary.DoubtUntil = std::max(boundary.DoubtUntil, inStep != best.Read.end() ? inStep->first - 1 : until);
  }
  return boundary;
}

void TBaudrateWatch::FrameAgainFrom(int64_t ASample, double ABaudrate) {
  size_t k = 0;
  int64_t low = 0, high = 0;
  for (; k < FHeld.size(); ++k)
    if (BaseRange(FHeld[k].Runs, low, high) && ASample <= high) break;
  if (k == FHeld.size()) return;
  std::deque<THeldPart> again(FHeld.begin(), FHeld.begin() + int64_t(k));
  FFraming.ReturnTo(FHeld[k].Place);
  FFraming.SetBaudrate(FHeld[k].Baudrate);
  if (ASample > low) {
    const TKXDataPtr head = RunsFromTo(FHeld[k].Runs, low, ASample - 1);
    again.push_back({head, FFraming.Place(), FHeld[k].Baudrate, FFraming.Process(head)});
  }
  FFraming.SetBaudrate(ABaudrate);
  const TKXDataPtr tail = RunsFromTo(FHeld[k].Runs, std::max(ASample, low), high);
  again.push_back({tail, FFraming.Place(), ABaudrate, FFraming.Process(tail)});
  for (size_t later = k + 1; later < FHeld.size(); ++later)
    again.push_back({FHeld[later].Runs, FFraming.Place(), ABaudrate, FFraming.Process(FHeld[later].Runs)});
  FHeld = std::move(again);
}

TKXDataPtr TBaudrateWatch::Release(bool AFinal) {
  TKXDataPtr released;
  // The words from the first that a later change may still place at another rate stay held.
  const size_t confirmed = FWatched >= kWordsBeforeAChange ? FWatched - kWordsBeforeAChange : 0;
  size_t word = 0;
  while (!FHeld.empty()) {
    const size_t words = FHeld.front().Watched;
    if (!AFinal && word + words > confirmed) break;
    const TKXDataPtr part = FHeld.front().Words;
    if (released && part) {
      const TKXDataPtr joined = TWorkerSectionToSerial::JoinedWords(released, part);
      if (!joined) break;  // given with the next part
      released = joined;
    } else if (part) {
      released = part;
    }
    FReleasedWords = FReleasedWords || (part && data_arrays::ArrayCount(part->GetArray().get()) > 0);
    FHeld.pop_front();
    word += words;
  }
  FWords.erase(FWords.begin(), FWords.begin() + int64_t(std::min(word, FWords.size())));
  FWatched -= std::min(word, FWatched);
  return released;
}
