#include "decoders/edges/paired_byte_edges.h"

#include "decoders/edges/time_base_parts.h"
#include "processing/pulse/byte_reach_mask.h"
#include "processing/pulse/edge_search.h"

#include "arrays/data_exceptions.h"
#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/nested_crop.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kWordSamples = 64;
constexpr uint32_t kPartFlags = kDataContinuation | kDataFinal;

// A line's levels and edges over the 64 samples of a word (fewer at a part's end), a bit each.
struct TWords {
  uint64_t Levels = 0;  // bit k: the level after sample k, as the common base gives it
  uint64_t Edges = 0;   // bit k: the line changes at sample k (or the detector starts there)
};
static_assert(sizeof(TWords) == 2 * sizeof(uint64_t));

size_t WordCount(int64_t ASamples) { return size_t((ASamples + kWordSamples - 1) / kWordSamples); }

// Bits AFrom .. ATo - 1, for ATo <= 64.
uint64_t BitsFromTo(int AFrom, int ATo) {
  if (AFrom >= ATo) return 0;
  const uint64_t below = ATo >= kWordSamples ? ~uint64_t(0) : (uint64_t(1) << ATo) - 1;
  return below & ~((uint64_t(1) << AFrom) - 1);
}

// A line's detector levels in the samples' type, as the edge search compares them.
struct TByteLevels {
  uint8_t Low = 0, High = 0;
  bool Inverted = false;  // the levels were given high below low: the search reports levels inverted
  bool Decisive = true;   // false where a level is no number: no sample reaches it
  // Every sample reaches exactly one of the levels: a word's levels are its samples' reach of
  // the high one.
  bool OneMask = false;
};

TByteLevels ByteLevelsOf(double ARawHigh, double ARawLow) {
  TByteLevels l;
  if (std::isnan(ARawHigh) || std::isnan(ARawLow)) {
    l.Decisive = false;
    return l;
  }
  // A negative gain swaps the raw levels: the higher one is the upper level all the same.
  l.Inverted = ARawLow > ARawHigh;
  l.High = RawLevel<uint8_t>(ARawHigh, !l.Inverted);
  l.Low = RawLevel<uint8_t>(ARawLow, l.Inverted);
  if (l.Inverted) std::swap(l.Low, l.High);
  l.OneMask = l.Low != UINT8_MAX && l.High == l.Low + 1;
  return l;
}

// Bit k set where x[k] >= ALevel, for the ACount (below 64) samples of a part's last word.
uint64_t ShortMaskAtLeast(const uint8_t* x, int ACount, uint8_t ALevel) {
  uint64_t mask = 0;
  for (int k = 0; k < ACount; ++k) mask |= uint64_t(x[k] >= ALevel) << k;
  return mask;
}
uint64_t ShortMaskAtMost(const uint8_t* x, int ACount, uint8_t ALevel) {
  uint64_t mask = 0;
  for (int k = 0; k < ACount; ++k) mask |= uint64_t(x[k] <= ALevel) << k;
  return mask;
}

// The states after samples AFrom .. ACount - 1 of a word, from AHigh before AFrom: a sample that
// reaches the level the line is not at switches it, as the edge search switches it. AHigh
// becomes the state after the last.
uint64_t WalkStates(uint64_t AReachHigh, uint64_t AReachLow, int AFrom, int ACount, bool& AHigh) {
  const uint64_t valid = BitsFromTo(0, ACount);
  uint64_t states = 0;
  for (int k = AFrom; k < ACount;) {
    const uint64_t next = ((AHigh ? AReachLow : AReachHigh) & valid) >> k;
    if (next == 0) {
      if (AHigh) states |= BitsFromTo(k, ACount);
      break;
    }
    const int d = __builtin_ctzll(next);
    if (AHigh && d > 0) states |= BitsFromTo(k, k + d);
    AHigh = !AHigh;
    k += d;
    if (AHigh) states |= uint64_t(1) << k;
    ++k;
  }
  return states;
}

// The part's samples x[0 .. n - 1] of one line as words of levels and edges, from the detector's
// state AState, which becomes the state after the part. A line without a state yet takes it at
// its first sample that reaches a level, where the detector records its first edge.
void ReadLineWords(const uint8_t* x, int64_t n, const TByteLevels& L, TTriState& AState, TWords* AWords) {
  const size_t words = WordCount(n);
  std::fill(AWords, AWords + words, TWords{});
  if (!L.Decisive || n <= 0) return;
  int64_t first = 0;  // the first sample read with a state
  bool high = AState == tsTrue, deciding = AState == tsUndefined;
  if (deciding)
    for (;; ++first) {
      if (first == n) return;
      if (x[first] >= L.High || x[first] <= L.Low) {
        high = x[first] >= L.High;
        break;
      }
    }
  const uint64_t inverted = L.Inverted ? ~uint64_t(0) : 0;
  for (size_t word = size_t(first / kWordSamples); word < words; ++word) {
    const int64_t at = int64_t(word) * kWordSamples;
    const uint8_t* const samples = x + at;
    const int count = int(std::min<int64_t>(kWordSamples, n - at));
    const bool before = high;
    uint64_t states = 0, edges = 0;
    if (deciding) {
      // The sample that decides the state is the line's first edge; the walk goes on after it.
      const int from = int(first - at);
      const uint64_t reachHigh = ShortMaskAtLeast(samples, count, L.High),
                     reachLow = ShortMaskAtMost(samples, count, L.Low);
      states = (high ? uint64_t(1) << from : 0) | WalkStates(reachHigh, reachLow, from + 1, count, high);
      edges = (uint64_t(1) << from) | ((states ^ (states << 1)) & BitsFromTo(from + 1, count));
      deciding = false;
    } else {
      if (count == kWordSamples && L.OneMask) {
        states = ByteMaskAtLeast(samples, L.High);
        high = states >> 63;
      } else {
        const bool whole = count == kWordSamples;
        const uint64_t reachHigh = whole ? ByteMaskAtLeast(samples, L.High) : ShortMaskAtLeast(samples, count, L.High);
        const uint64_t reachLow = whole ? ByteMaskAtMost(samples, L.Low) : ShortMaskAtMost(samples, count, L.Low);
        if (whole && reachLow == ~reachHigh) {
          states = reachHigh;
          high = states >> 63;
        } else {
          states = WalkStates(reachHigh, reachLow, 0, count, high);
        }
      }
      edges = (states ^ ((states << 1) | (before ? 1 : 0))) & BitsFromTo(0, count);
    }
    AWords[word] = {(states ^ inverted) & BitsFromTo(0, count), edges};
  }
  AState = high ? tsTrue : tsFalse;
}

// Before its first change of the part, a line holds the level output last or, in a new range
// without one, its first change's level (none: low), as the common base takes it: the words up
// to that change get that level.
void HoldLevelBefore(TWords* AWords, size_t ACount, bool AHasLast, bool ALast) {
  size_t word = 0;
  while (word < ACount && AWords[word].Edges == 0) ++word;
  const int first = word < ACount ? __builtin_ctzll(AWords[word].Edges) : 0;
  const bool held = AHasLast ? ALast : word < ACount && ((AWords[word].Levels >> first) & 1);
  const uint64_t fill = held ? ~uint64_t(0) : 0;
  for (size_t k = 0; k < word; ++k) AWords[k].Levels = fill;
  if (word < ACount) {
    const uint64_t below = BitsFromTo(0, first);
    AWords[word].Levels = (AWords[word].Levels & ~below) | (fill & below);
  }
}

// The common positions and both lines' levels there, from the words of a part starting at
// AStart; the count written.
template <class P>
int64_t WriteCommonEdges(const TWords* A, const TWords* B, size_t ACount, int64_t AStart, P* APositions,
                         int16_t* ALevelsA, int16_t* ALevelsB) {
  int64_t n = 0;
  for (size_t word = 0; word < ACount; ++word) {
    const uint64_t levelsA = A[word].Levels, levelsB = B[word].Levels;
    const P at = P(AStart + int64_t(word) * kWordSamples);
    for (uint64_t edges = A[word].Edges | B[word].Edges; edges != 0; edges &= edges - 1) {
      const int k = __builtin_ctzll(edges);
      APositions[n] = at + P(k);
      ALevelsA[n] = -int16_t((levelsA >> k) & 1);
      ALevelsB[n] = -int16_t((levelsB >> k) & 1);
      ++n;
    }
  }
  return n;
}

struct TPlainLine {
  ComPtr<IArrayNew> Samples;
  double Gain = 1, Offset = 0;
  TSection64 Range = kEmptyRange;
};

bool PlainLineOf(const TKXDataPtr& ALine, TPlainLine& APlain) {
  if (!ALine || !IsNumericData(ALine)) return false;
  TKXDataPtr plain;
  if (!TryGetPlainDataGainOffset(ALine, plain, APlain.Gain, APlain.Offset)) plain = ALine;
  APlain.Samples = plain->GetArray();
  if (!APlain.Samples || APlain.Samples->GetElementType() != vtUInt8 ||
      data_arrays::ArrayCount(APlain.Samples.get()) <= 0)
    return false;
  // Every sample's position within the range the part covers, as the common base outputs it.
  return GetBaseRange(ALine->GetBase(), APlain.Range, nullptr, false) &&
         APlain.Range.nBegin == APlain.Samples->GetLow() && APlain.Range.nEnd == APlain.Samples->GetHigh();
}

}  // namespace

bool TPairedByteEdges::Reads(const TKXDataPtr& AFirst, const TKXDataPtr& ASecond) {
  TPlainLine a, b;
  if (!PlainLineOf(AFirst, a) || !PlainLineOf(ASecond, b) || a.Range.nBegin != b.Range.nBegin ||
      a.Range.nEnd != b.Range.nEnd || (AFirst->GetFlags() & kPartFlags) != (ASecond->GetFlags() & kPartFlags))
    return false;
  // One time base: the common base would start afresh at the second line's, and drop the first.
  TKXDataPtr joined;
  return ContinueTimeBase(GetRootBase(AFirst, false), GetRootBase(ASecond, false), joined);
}

void TPairedByteEdges::Reset() {
  for (TTriState& state : FStates) state = tsUndefined;
  ClearCommonBase();
}

void TPairedByteEdges::ClearCommonBase() {
  FInStream = false;
  FLastHigh = -1;
  FRootBase.reset();
  for (TLine& line : FLines) line.HasLast = false;
}

// As the common base joins each line's time base to what it holds: a time base that does not
// continue it starts a new measurement. The lines' time bases continue one another (Reads).
void TPairedByteEdges::JoinRoot(const TKXDataPtr& ARoot) {
  TKXDataPtr joined;
  if (!FRootBase) {
    FRootBase = ARoot;
  } else if (ARoot && ContinueTimeBase(FRootBase, ARoot, joined)) {
    FRootBase = joined;
  } else {
    ClearCommonBase();
    FRootBase = ARoot;
  }
}

TKXDataList TPairedByteEdges::ReadWords(const TKXDataPtr (&ALines)[2], const double (&AHigh)[2],
                                        const double (&ALow)[2]) {
  if (!Reads(ALines[0], ALines[1])) throw EKXDUnsupportedInputData();
  const bool continuation = ALines[0]->GetFlags() & kDataContinuation, final = ALines[0]->GetFlags() & kDataFinal;
  TPlainLine plain[2];
  for (int i = 0; i < 2; ++i) PlainLineOf(ALines[i], plain[i]);
  const int64_t count = data_arrays::ArrayCount(plain[0].Samples.get());
  const size_t words = WordCount(count);
  // Both lines' words one after the other, in a data set of their own for the second step.
  const ComPtr<IArrayNew> held = TKXArray::CreateUnset(vtUInt64, data_arrays::CheckedCount(int64_t(4 * words)), 0);
  {
    const data_arrays::TArrayData out(held.get());
    for (int i = 0; i < 2; ++i) {
      // Each detector: a part that continues no stream starts the search afresh; one forgets a
      // stream after its final part.
      TTriState& state = FStates[i];
      if (!continuation) state = tsUndefined;
      const data_arrays::TArrayData samples(plain[i].Samples.get());
      ReadLineWords(
          samples.As<uint8_t>(), count,
          ByteLevelsOf((AHigh[i] - plain[i].Offset) / plain[i].Gain, (ALow[i] - plain[i].Offset) / plain[i].Gain),
          state, reinterpret_cast<TWords*>(out.As<uint64_t>()) + size_t(i) * words);
      if (final) state = tsUndefined;
    }
  }
  const ComPtr<TKXCustomData> wordsData = NewData<TKXCustomData>();
  wordsData->SetArray(held);
  return {ALines[0], ALines[1], wordsData};
}

TKXDataList TPairedByteEdges::CommonEdges(const TKXDataList& AWords) {
  if (AWords.size() != 3 || !AWords[2]) throw EKXDUnsupportedInputData();
  const TKXDataPtr lines[2] = {AWords[0], AWords[1]};
  TPlainLine plain[2];
  for (int i = 0; i < 2; ++i)
    if (!PlainLineOf(lines[i], plain[i])) throw EKXDUnsupportedInputData();
  const bool continuation = lines[0]->GetFlags() & kDataContinuation, final = lines[0]->GetFlags() & kDataFinal;
  const int64_t start = plain[0].Samples->GetLow(), count = data_arrays::ArrayCount(plain[0].Samples.get());
  const size_t words = WordCount(count);
  const ComPtr<IArrayNew> held = AWords[2]->GetArray();
  if (data_arrays::ArrayCount(held.get()) != int64_t(4 * words)) throw EKXDUnsupportedInputData();
  // The common base: the lines' time bases joined, in their order; a part that continues no
  // stream starts the numbering afresh.
  for (int i = 0; i < 2; ++i) {
    JoinRoot(GetRootBase(lines[i], false));
    if (!continuation) {
      FLastHigh = -1;
      FLines[i].HasLast = false;
    }
  }
  TKXDataList outputs(2);
  if (!FRootBase) return outputs;
  // The words are this part's alone: they take the levels held before each line's first change.
  const data_arrays::TArrayData heldWords(held.get());
  TWords* const wordsOf[2] = {reinterpret_cast<TWords*>(heldWords.As<uint64_t>()),
                              reinterpret_cast<TWords*>(heldWords.As<uint64_t>()) + words};
  for (int i = 0; i < 2; ++i) HoldLevelBefore(wordsOf[i], words, FLines[i].HasLast, FLines[i].Last);
  // Written into this step's own memory, which stays in its caches from part to part, and copied
  // into the arrays whole: written in place, position by position, the arrays' memory costs
  // about twice as much, last held as it is by the threads that let go of the arrays before.
  const int64_t low = FLastHigh + 1;
  const bool wide =
      plain[0].Samples->GetHigh() > std::numeric_limits<int32_t>::max() || start < std::numeric_limits<int32_t>::min();
  for (TScratch<int16_t>& levels : FLevels) levels.resize(size_t(count));
  ComPtr<IArrayNew> common;
  int32_t produced = 0;
  const auto writeAs = [&](auto& APositions, TKXVarType AType) {
    APositions.resize(size_t(count));
    produced = data_arrays::CheckedCount(WriteCommonEdges(wordsOf[0], wordsOf[1], words, start, APositions.data(),
                                                          FLevels[0].data(), FLevels[1].data()));
    common = TKXArray::CreateOfRaw(AType, APositions.data(), produced, low);
  };
  if (wide)
    writeAs(FPositions64, vtIndex64);
  else
    writeAs(FPositions32, vtIndex32);
  const ComPtr<IArrayNew> levels[2] = {TKXArray::CreateOfRaw(vtBool16, FLevels[0].data(), produced, low),
                                       TKXArray::CreateOfRaw(vtBool16, FLevels[1].data(), produced, low)};
  if (produced > 0)
    for (int i = 0; i < 2; ++i) FLines[i] = {true, FLevels[i][size_t(produced - 1)] != 0};
  const int64_t begin = plain[0].Range.nBegin, end = plain[0].Range.nEnd;
  const uint32_t parts = (FInStream ? kDataContinuation : 0) | (final ? kDataFinal : 0);
  const ComPtr<IArrayNew> axis = FRootBase->GetArray();
  const TKXDataPtr rootPart =
      CropDataFromTo(FRootBase, std::max(begin, axis->GetLow()), std::min(end, axis->GetHigh()), 1, 0, 0);
  if (end + 1 <= axis->GetHigh()) FRootBase = CropDataFromTo(FRootBase, end + 1, axis->GetHigh(), 1, 0, 0);
  const ComPtr<IKXDataFactory> baseFactory = CreateDataFactory(nullptr);
  baseFactory->SetArray(common);
  baseFactory->SetBase(CreateSectionData(begin, end, rootPart, kDataContinuous | parts, 0, 0));
  baseFactory->SetFlags(kDataContinuous | parts);
  const TKXDataPtr commonBase = baseFactory->Build();
  for (int i = 0; i < 2; ++i) {
    const ComPtr<IKXDataFactory> factory = CreateDataFactory(nullptr);
    factory->SetExplicit(true);
    factory->SetImplicit(false);
    factory->SetArray(levels[i]);
    factory->SetBase(commonBase);
    factory->SetFlags(kDataContinuous | parts);
    outputs[size_t(i)] = factory->Build();
  }
  if (final) {
    ClearCommonBase();
  } else {
    FInStream = true;
    FLastHigh = low + produced - 1;
  }
  return outputs;
}

TKXDataList TPairedByteEdges::Process(const TKXDataPtr (&ALines)[2], const double (&AHigh)[2],
                                      const double (&ALow)[2]) {
  return CommonEdges(ReadWords(ALines, AHigh, ALow));
}
