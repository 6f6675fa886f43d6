#include "decoders/uart/section_to_serial_worker.h"

#include "decoders/levels/element_sections.h"
#include "decoders/serial/bit_count.h"
#include "decoders/uart/run_sections.h"

#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "arrays/uart_message.h"
#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "data/data_join.h"
#include "data/data_queries.h"
#include "data/empty_data.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <tuple>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

void RefuseSerialSetting() { throw Exception(QStringLiteral("Invalid property value!")); }

// To the nearest whole count, ties to even, as nearbyint gives it in the processor's rounding
// mode, in one instruction: the library's call, and the registers spilled around it, stood in
// every segment's framing. Beyond the largest count a double is whole already.
int64_t RoundToEven(double x) {
  if (std::fabs(x) <= kLargestBitCount) [[likely]] {
#if defined(__x86_64__)
    return _mm_cvtsd_si64(_mm_set_sd(x));
#else
    return std::llrint(x);
#endif
  }
  return SaturatedBitCount(x);
}

// A change of level lies within a sample of its bit boundary, as the sampling places it; slow
// edges lengthen a long run of space by a sample more. One further off than that, and within that
// reach of the middle between two boundaries, may end either bit; so may a run about half a bit
// long and shorter than any bit the sampling and the edges leave (a glitch far shorter than a bit
// is judged by its changes alone).
constexpr double kSamplingReach = 1;
constexpr double kEdgeStretch = 1;
constexpr double kJudgedGlitchOfBit = 0.25;
// Space this long on an idle line is no start bit, and yet a start bit the sampling shortened.
constexpr double kShortenedStartOfBit = 0.4;

// Where changes and runs are in doubt at a number of samples a bit, worked out once for a grid.
struct TDoubtReach {
  double HalfBit;
  double ShortestRun, LongestRun;  // of those in doubt
};

TDoubtReach DoubtReachAt(double ASamplesPerBit) {
  return {ASamplesPerBit / 2, kJudgedGlitchOfBit * ASamplesPerBit,
          std::min(ASamplesPerBit - kSamplingReach - kEdgeStretch, ASamplesPerBit / 2 + kSamplingReach)};
}

// AOffset: in samples from the grid; AStretched: of a change at the stop position out of space
// that slow edges may have lengthened (0x00 shows as nine and a half bits at two samples a bit).
bool ChangeInDoubt(double AOffset, bool AStretched, const TDoubtReach& AReach) {
  // A change within a sample of its boundary, as nearly every one lies, is in no doubt: the test
  // below finds it no further off.
  if (!(std::fabs(AOffset) >= kSamplingReach)) [[likely]]
    return false;
  const double off = std::fabs((AStretched & (AOffset > 0)) ? std::max(0.0, AOffset - kEdgeStretch) : AOffset);
  return (off >= kSamplingReach) & (off + kSamplingReach > AReach.HalfBit);
}

bool RunInDoubt(double ASamples, const TDoubtReach& AReach) {
  return (ASamples >= AReach.ShortestRun) & (ASamples <= AReach.LongestRun);
}

// Every double of this size and more is whole.
constexpr double kWholeFromHere = 0x1p52;

// The bit cells whose middles lie in a run of space x bits long on the grid: a half bit more counts
// no cell, as a receiver sampling mid-bit reads the cell beyond it at mark. (At two samples a bit,
// 0x00 shows as nine and a half bits of space, and its stop bit is mark.)
[[gnu::always_inline]] inline int64_t CellsWithTheirMiddleIn(double x) {
  const double cells = x - 0.5;
  if (!(std::fabs(cells) <= kLargestBitCount)) return SaturatedBitCount(cells);
  // Rounded up by hand: the library's ceil costs the framing a tenth of its time.
  const int64_t whole = int64_t(cells);
  if (std::fabs(cells) < kWholeFromHere) {
    // Whether a fraction is left, found beside the truncation rather than after it (the count
    // waits on it, and the branches on the count): the sum rounds a positive count below that
    // size to the nearest whole one.
    const double nearest = (cells + kWholeFromHere) - kWholeFromHere;
    return whole + (cells > 0 && cells != nearest ? 1 : 0);
  }
  return whole + (double(whole) < cells ? 1 : 0);
}

// The bit cells a run covers on the grid, x bits long: a mark to the nearest whole bit, a space
// by the cells whose middles it holds.
[[gnu::always_inline]] inline int64_t BitsOfRun(bool AMark, double x) {
  return AMark ? RoundToEven(x) : CellsWithTheirMiddleIn(x);
}

// A first guess of BitsOfRun(AMark, x), in one or two instructions where x86-64 has them, which
// BitsOfRunAre then confirms: it differs where a space's x - 1/2 is whole, and where x is beyond
// any count (the conversion then gives the value it gives for every such double).
[[gnu::always_inline]] inline int64_t GuessedBitsOfRun(bool AMark, double x) {
#if defined(__x86_64__)
  return AMark ? _mm_cvtsd_si64(_mm_set_sd(x)) : _mm_cvttsd_si64(_mm_set_sd(x + 0.5));
#else
  return BitsOfRun(AMark, x);
#endif
}

// Whether BitsOfRun(AMark, x) is k, without the rounding of a space's count: its cells are k where
// k - 1 < x - 1/2 <= k, for a k that is a whole double with whole neighbours (a huge or wrapped k
// fails, as NaN does).
[[gnu::always_inline]] inline bool BitsOfRunAre(bool AMark, double x, int64_t k) {
  if (AMark) return RoundToEven(x) == k;
  const double cells = x - 0.5, whole = double(k);
  return cells <= whole && cells > whole - 1 && std::fabs(whole) < kWholeFromHere;
}

// The same, apart from the framing's path: taken where the count from the grid's start missed,
// which the processor is not to wait on.
[[gnu::noinline, gnu::cold]] int64_t BitsOfRunOffTheCount(bool AMark, double x) { return BitsOfRun(AMark, x); }

uint16_t ReversedBits(uint16_t value, int32_t count) {
  uint16_t r = 0;
  for (int32_t i = 0; i < count; ++i) r = uint16_t(r | (((value >> i) & 1) << (count - 1 - i)));
  return r;
}

bool ParityPasses(TSerialParityKind kind, uint16_t data, int32_t bits, bool bit) {
  const int ones = std::popcount(unsigned(data & ((1u << bits) - 1))) + (bit ? 1 : 0);
  switch (kind) {
    case spOdd: return ones % 2 == 1;
    case spEven: return ones % 2 == 0;
    case spMark: return bit;
    case spSpace: return !bit;
    default: return true;
  }
}

// The segment between section edges i and i + 1 of a part.
template <class TSegment, class TSection>
TSegment InnerSegment(const TSection* sections, int64_t i, bool invert) {
  const auto edge = [sections](int64_t e) { return int64_t(e & 1 ? sections[e >> 1].nEnd : sections[e >> 1].nBegin); };
  const auto change = [&edge](int64_t e) { return e & 1 ? edge(e) + 1 : edge(e); };
  return TSegment{edge(i), edge(i + 1), change(i), change(i + 1), (i & 1) ? !invert : invert};
}

// The segments between the section edges, in order: the one before the first edge to ASegment,
// then the count of those between two edges to AInner, which frames them (InnerSegment), then the
// one after the last edge to ASegment. A section holds the samples of its run, so the line changes
// at its begin and one sample after its end: the bit grid counts between those changes, and a
// part's end is the change after its last sample. The segment that reaches the end of a part that
// the stream continues is held back: the line keeps its level past the cut, so the segment is
// decoded with the part in which it ends, as it would be in the whole record, and marked as the
// one held (its carried).
template <class TSegment, class TSection, class TCarry, class TOnSegment, class TOnInner>
void ForEachSegment(const TSection* sections, int64_t n, int64_t baseLow, int64_t baseHigh, bool invert,
                    bool holdTrailing, TCarry& carry, TOnSegment&& segment, TOnInner&& inner) {
  const auto edge = [sections](int64_t i) { return int64_t(i & 1 ? sections[i >> 1].nEnd : sections[i >> 1].nBegin); };
  bool carried = carry.Held;
  int64_t from = carried ? carry.Begin : baseLow, enter = carried ? carry.Enter : baseLow;
  bool level = carried ? carry.Level : !invert;
  carry.Held = false;
  const int64_t edges = 2 * n;
  if (edges > 0 && (carried || edge(0) != baseLow))
    segment(TSegment{from, edge(0), enter, edge(0), level, false, carried});
  if (edges > 1) inner(edges - 1);
  if (edges > 0) {
    from = edge(edges - 1);
    enter = from + 1;
    level = !invert;
    carried = false;
    if (from == baseHigh) return;
  }
  if (holdTrailing) {
    carry.Held = true;
    carry.Begin = from;
    carry.Enter = enter;
    carry.Level = level;
    return;
  }
  segment(TSegment{from, baseHigh, enter, baseHigh + 1, level, true, carried});
}

}  // namespace

struct TWorkerSectionToSerial::TFrameGrid {
  double BitsPerSample;
  double SamplesPerBit;
  int64_t FrameBits;
  double StopLength;
  int64_t WholeStopBits;  // the stop length rounded up
  // A falling edge inside a word ends a mark of at most its data, parity and address bits less one:
  // a mark as long as all of them ends at a start edge.
  int64_t MarkBeforeStartEdge;
  // The mark in bits after which a receiver takes the next falling edge as a start edge: a stop
  // bit's length, and at least one bit.
  double SyncMark;
  // The space in bits beyond which the line holds a break: a frame with that stop length, and the
  // sample by which the sampling may stretch the longest space of a word (0x00) as a margin.
  double BreakBits;
  TDoubtReach Doubt;
};

// One level of the line between two section edges: P0 and P1 bound it as the sections give them (a
// run's own first and last sample, a gap's neighbouring runs' end and begin), Enter and Leave are
// the samples at which the line changed into it and out of it.
struct TWorkerSectionToSerial::TLineSegment {
  int64_t P0, P1, Enter, Leave;
  bool Level;
  bool EndsTheRecord = false;  // the line goes on past Leave, unseen
  bool Carried = false;        // held from the last part: its bits are that part's
};

// A piece of a part's segments framed ahead: where its framing stood at its first segment, and where
// it stands after its last.
struct TWorkerSectionToSerial::TPiece {
  TCacheSectionToSerial From, Cache;
  int64_t FromElementBegin = 0, ElementBegin = 0;
  TFramedElements Out;
};

TWorkerSectionToSerial::TWorkerSectionToSerial() = default;
TWorkerSectionToSerial::~TWorkerSectionToSerial() = default;

TKXDataPtr TWorkerSectionToSerial::Perform(const TKXDataPtr& AInput, double dBaudRate, uint8_t byDataBitCount,
                                           uint32_t dwBreakWidthMin, uint32_t dwMarkAfterBreakWidthMin,
                                           TSerialParityKind AParity, TSerialStopBitKind AStopBits, bool bInvert) {
  try {
    const auto worker = NewData<TWorkerSectionToSerial>();
    worker->SetInvert(bInvert);
    worker->SetBaudrate(dBaudRate);
    worker->SetBreakWidthMin(dwBreakWidthMin);
    worker->SetMarkAfterBreakWidthMin(dwMarkAfterBreakWidthMin);
    worker->SetDataBitCount(byDataBitCount);
    worker->SetParityKind(AParity);
    worker->SetStopBitKind(AStopBits);
    return worker->Process(AInput);
  } catch (const std::exception&) {
    return nullptr;
  }
}

ComPtr<TWorkerSectionToSerial> TWorkerSectionToSerial::FramingLike(double ABaudrate) const {
  const auto trial = NewData<TWorkerSectionToSerial>();
  trial->SetInvert(FInvert);
  trial->SetBaudrate(ABaudrate);
  trial->SetBreakWidthMin(FBreakWidthMin);
  trial->SetIdleWidthMin(FIdleWidthMin);
  trial->SetMarkAfterBreakWidthMin(FMarkAfterBreakWidthMin);
  trial->SetDataBitCount(FDataBitCount);
  trial->SetParityKind(FParityKind);
  trial->SetCheckParity(FCheckParity);
  trial->SetStopBitKind(FStopBitKind);
  trial->SetBitOrder(FBitOrder);
  trial->SetMultidrop(FMultidrop);
  return trial;
}

#define SERIAL_SETTER(Name, Type, Field)               \
  void TWorkerSectionToSerial::Set##Name(Type value) { \
    if (value == Field) return;                        \
    Field = value;                                     \
    PropertyChanged(QStringLiteral(#Name));            \
  }
SERIAL_SETTER(Invert, bool, FInvert)
SERIAL_SETTER(BreakWidthMin, uint32_t, FBreakWidthMin)
SERIAL_SETTER(IdleWidthMin, uint32_t, FIdleWidthMin)
SERIAL_SETTER(MarkAfterBreakWidthMin, uint32_t, FMarkAfterBreakWidthMin)
SERIAL_SETTER(BitOrder, TBitOrder, FBitOrder)
SERIAL_SETTER(Multidrop, bool, FMultidrop)
SERIAL_SETTER(CheckParity, bool, FCheckParity)
#undef SERIAL_SETTER

void TWorkerSectionToSerial::SetFramingPieces(int64_t APieceSegments, int64_t ALead, int32_t AThreads,
                                              TSideBySide ARun) {
  FPieceSegments = std::max<int64_t>(APieceSegments, 0);
  FPieceLead = std::max<int64_t>(ALead, 0);
  FPieceThreads = std::max(AThreads, 1);
  FRunSideBySide = std::move(ARun);
}

void TWorkerSectionToSerial::SetBaudrate(double value) {
  // NaN and infinity would reach the bit grid as integers.
  if (!(value >= kLeastSerialBaudrate) || !std::isfinite(value)) RefuseSerialSetting();
  if (value == FBaudrate) return;
  FBaudrate = value;
  PropertyChanged(QStringLiteral("Baudrate"));
}

void TWorkerSectionToSerial::SetDataBitCount(uint8_t value) {
  if (value < 5 || value > 9) RefuseSerialSetting();
  if (value == FDataBitCount) return;
  FDataBitCount = value;
  PropertyChanged(QStringLiteral("DataBitCount"));
}

void TWorkerSectionToSerial::SetParityKind(TSerialParityKind value) {
  if (value > spSpace) RefuseSerialSetting();
  if (value == FParityKind) return;
  FParityKind = value;
  PropertyChanged(QStringLiteral("ParityKind"));
}

void TWorkerSectionToSerial::SetStopBitKind(TSerialStopBitKind value) {
  if (value > sbFour) RefuseSerialSetting();
  if (value == FStopBitKind) return;
  FStopBitKind = value;
  PropertyChanged(QStringLiteral("StopBitKind"));
}

TKXDataPtr TWorkerSectionToSerial::GetEmptyResult() {
  const auto sections = NewData<TKXCustomData>();
  sections->SetArray(TKXArray::Create(vtSection32, 0, 0));
  sections->SetBase(EmptyLinearData());
  sections->SetFlags(kDataFinal);
  const auto result = NewData<TKXCustomData>();
  result->SetArray(TKXArray::CreateEx(vtRecord, GetBusMessageRecordInfo(TypeInfoOf<TUARTMessage>()), 0, 0));
  result->SetBase(sections);
  result->SetFlags(kDataFinal);
  return result;
}

void TWorkerSectionToSerial::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FCache.bValid = false;
  FCarry.Held = false;
  FRootBase.reset();
  FLastHigh = -1;
}

TWorkerSectionToSerial::TFramingPlace TWorkerSectionToSerial::Place() const {
  TFramingPlace p;
  std::tie(p.Cache, p.Carry, p.LastHigh, p.RootBase, p.ElementBegin) =
      std::tie(FCache, FCarry, FLastHigh, FRootBase, FElementBegin);
  return p;
}

void TWorkerSectionToSerial::ReturnTo(const TFramingPlace& APlace) {
  std::tie(FCache, FCarry, FLastHigh, FRootBase, FElementBegin) =
      std::tie(APlace.Cache, APlace.Carry, APlace.LastHigh, APlace.RootBase, APlace.ElementBegin);
}

TWorkerSectionToSerial::TFrameGrid TWorkerSectionToSerial::GridAt(double ABitsPerSample) const {
  const int64_t markBeforeStartEdge = int64_t(FDataBitCount) + (FParityKind != spNone ? 1 : 0) + (FMultidrop ? 1 : 0);
  const double stopLength = kSerialStopBitLengths[FStopBitKind];
  const int64_t frameBits = markBeforeStartEdge + 2, wholeStopBits = int64_t(std::ceil(stopLength));
  const double syncMark = std::max(1.0, stopLength);
  // A sample's margin, at most a bit's: at fewer samples a bit than one nothing is read reliably.
  const double breakBits = double(frameBits - 1) + syncMark + std::min(ABitsPerSample, 1.0);
  const double samplesPerBit = 1 / ABitsPerSample;
  return TFrameGrid{ABitsPerSample, samplesPerBit, frameBits,
                    stopLength,     wholeStopBits, markBeforeStartEdge,
                    syncMark,       breakBits,     DoubtReachAt(samplesPerBit)};
}

TKXDataPtr TWorkerSectionToSerial::WordsOf(const TFramedElements& AFramed, int64_t ALow, bool AIs32,
                                           const TKXDataPtr& ATimeBase, uint32_t AFlags, int64_t ATimeStamp) {
  const ComPtr<IArrayNew> ranges = ElementSectionsArray(AFramed.Sections, ALow, AIs32);
  const auto elementSections = NewData<TKXCustomData>();
  elementSections->SetArray(ranges);
  elementSections->SetFlags(AFlags & (kDataContinuation | kDataFinal));
  elementSections->SetBase(ATimeBase);
  const int32_t count = data_arrays::CheckedCount(int64_t(AFramed.Elements.size()));
  ComPtr<IArrayNew> messages =
      TKXArray::CreateEx(vtRecord, GetBusMessageRecordInfo(TypeInfoOf<TUARTMessage>()), count, ALow);
  if (count > 0) {
    const data_arrays::TArrayData raw(messages.get());
    std::memcpy(raw.Pointer(), AFramed.Elements.data(), AFramed.Elements.size() * sizeof(TUARTMessage));
  }
  const auto result = NewData<TKXCustomData>();
  result->SetArray(messages);
  result->SetBase(elementSections);
  result->SetFlags(AFlags);
  result->SetTimeStamp(ATimeStamp);
  return result;
}

TKXDataPtr TWorkerSectionToSerial::JoinedWords(const TKXDataPtr& A, const TKXDataPtr& B) {
  if (!A || !B) return A ? A : B;
  const TKXDataPtr placesA = A->GetBase(), placesB = B->GetBase();
  const ComPtr<IArrayNew> messagesA = A->GetArray(), messagesB = B->GetArray();
  if (!placesA || !placesB || !messagesA || !messagesB || messagesB->GetLow() != messagesA->GetHigh() + 1)
    return nullptr;
  // Samples lost between the parts leave a gap that the words' time axis covers all the same.
  const TKXDataPtr timeBase = JoinLinearBases(placesA->GetBase(), placesB->GetBase(), true);
  if (!timeBase) return nullptr;
  TFramedElements framed;
  for (const TKXDataPtr& words : {A, B}) {
    const ComPtr<IArrayNew> messages = words->GetArray();
    const int64_t count = data_arrays::ArrayCount(messages.get());
    const std::vector<TSection64> sections = SectionsOf(words->GetBase()->GetArray().get());
    if (int64_t(sections.size()) != count) return nullptr;
    framed.Sections.insert(framed.Sections.end(), sections.begin(), sections.end());
    if (count == 0) continue;
    const data_arrays::TArrayData raw(messages.get());
    framed.Elements.insert(framed.Elements.end(), raw.As<TUARTMessage>(), raw.As<TUARTMessage>() + count);
  }
  const uint32_t flags = (A->GetFlags() & ~kDataFinal) | (B->GetFlags() & kDataFinal);
  return WordsOf(framed, messagesA->GetLow(), placesA->GetArray()->GetElementType() == vtSection32,
                 SetDataFlagsMasked(timeBase, kDataContinuation | kDataFinal, flags, false), flags, A->GetTimeStamp());
}

[[gnu::always_inline]] inline void TWorkerSectionToSerial::AddElement(const TFraming& f, int64_t begin, int64_t end,
                                                                      uint16_t data, uint16_t flags) {
  f.Out.Sections.push_back(TSection64{begin, end});
  f.Out.Elements.push_back(TUARTMessage{data, flags});
}

[[gnu::always_inline]] inline void TWorkerSectionToSerial::OpenWord(const TFraming& f) const {
  f.Cache.data = 0;
  f.Cache.flags = 0;
  f.Cache.bParityChecked = FParityKind == spNone;
  f.Cache.multidropChecked = !FMultidrop;
  f.Cache.nBitCount = 0;
}

[[gnu::always_inline]] inline void TWorkerSectionToSerial::CloseWord(int64_t end, uint16_t flags,
                                                                     const TFraming& f) const {
  uint16_t data = f.Cache.data;
  if (FBitOrder == boMSBFirst) data = ReversedBits(data, FDataBitCount);
  TUARTMessage m{0, flags};
  UARTMessageSetData(m, data, FDataBitCount);
  // Readers show parity validity only for words that carried a parity bit.
  if (FParityKind != spNone && FCheckParity) m.flags |= UART_FLAG_HASPARITY;
  AddElement(f, f.ElementBegin, end, m.Data, m.flags);
  f.Cache.State = ssIdle;
}

[[gnu::always_inline]] inline void TWorkerSectionToSerial::TakeBreak(int64_t begin, const TLineSegment& seg,
                                                                     int64_t bits, const TFrameGrid& grid,
                                                                     const TFraming& f) const {
  TCacheSectionToSerial& c = f.Cache;
  const int64_t breakMin = FMarkAfterBreakWidthMin != 0 ? int64_t(FBreakWidthMin) : int64_t(FBreakWidthMin) + 1;
  const uint16_t flags = uint16_t(UART_FLAG_ISBREAK | (bits < breakMin ? uint32_t(UART_ERR_TOOSHORT) : 0u));
  // The falling edge after a break is a start edge, wherever the record began.
  c.bAwaitingMark = false;
  c.bFramingUnconfirmed = false;
  c.bNextWordInDoubt = false;
  c.dPosition = 0;
  c.nPositionStart = seg.Leave;
  c.nGridBits = 0;
  if (FMarkAfterBreakWidthMin != 0) {
    AddElement(f, begin, seg.P1, 0, flags);
    c.State = ssBreaked;
    return;
  }
  // The break's last bit period is the start bit of the word that follows it.
  const int64_t q = seg.Leave - SaturatedBitCount(std::floor(grid.SamplesPerBit));
  AddElement(f, begin, q - 1, 0, flags);
  f.ElementBegin = q;
  c.State = ssStarted;
  OpenWord(f);
}

[[gnu::always_inline]] inline void TWorkerSectionToSerial::DecodeSegment(const TLineSegment& seg,
                                                                         const TFrameGrid& grid,
                                                                         const TFraming& f) const {
  TCacheSectionToSerial& c = f.Cache;
  const bool level = seg.Level;
  // The change that begins the segment, and the run it ends: tested without a branch for each
  // part of the tests, which nearly always hold alike (a change within a sample of its boundary
  // ends its test at once).
  if (c.State == ssStarted) {
    const bool atStop = level & (c.nBitCount == FDataBitCount) & c.bParityChecked & c.multidropChecked;
    const bool changeInDoubt = ChangeInDoubt(double(seg.Enter - c.nPositionStart) - c.dPosition, atStop, grid.Doubt);
    const bool runInDoubt = RunInDoubt(double(seg.Enter - c.nRunEnter), grid.Doubt);
    c.flags = uint16_t(c.flags | (changeInDoubt || runInDoubt ? uint32_t(UART_FLAG_BITSINDOUBT) : 0u));
  }
  c.nRunEnter = seg.Enter;
  if (c.State == ssIdle) {
    c.dPosition = 0;
    c.nPositionStart = seg.Enter;
    c.nGridBits = 0;
  }
  // The run's bits, taken first as a guess of the bits from the grid's start to the change that
  // ends it less those already counted, which does not wait on the grid's position: counted from
  // the position, each run's bits waited on the last run's, and the grid's next position on them.
  // Where the guess is not the count from the position (a hair from a boundary between two counts,
  // at a space's half bit, or where a grid of no usable spacing saturates the counts and they wrap
  // around), the count from the position holds.
  const double sinceStart = double(seg.Leave - c.nPositionStart);
  int64_t k = int64_t(uint64_t(GuessedBitsOfRun(level, sinceStart * grid.BitsPerSample)) - uint64_t(c.nGridBits));
  double x = (sinceStart - c.dPosition) * grid.BitsPerSample;
  if (!BitsOfRunAre(level, x, k)) [[unlikely]]
    k = BitsOfRunOffTheCount(level, x);
  c.nGridBits = int64_t(uint64_t(c.nGridBits) + uint64_t(k));
  // No bit moves the grid: at a bit of infinitely many samples, none times infinity would be NaN.
  if (k != 0) c.dPosition += double(k) * grid.SamplesPerBit;

  if (c.State == ssIdle) {
    if (level) {
      if (FIdleWidthMin != 0 && k > int64_t(FIdleWidthMin)) AddElement(f, seg.P0, seg.P1, 0, UART_FLAG_ISIDLE);
      if (k >= grid.MarkBeforeStartEdge) {
        c.bAwaitingMark = false;
        c.bFramingUnconfirmed = false;
        c.bNextWordInDoubt = false;
      } else if (c.bAwaitingMark && x + 0.5 >= grid.SyncMark) {
        c.bAwaitingMark = false;
        c.bNextWordInDoubt = true;
      }
      return;
    }
    // Space longer than a whole frame with its stop bits and the margin: 0x00 is a bit short of the
    // frame, which a bit of one or two samples may show a whole or half a bit longer.
    if (x > grid.BreakBits) {
      TakeBreak(seg.P0, seg, k, grid, f);
      return;
    }
    // Space of half a bit or less is no start bit, nor is a falling edge that may lie inside a word
    // the record began in: both leave the line idle. Space of about half a bit may have been a
    // start bit the sampling shortened: the next falling edge may lie inside its word.
    if (k == 0 && x >= kShortenedStartOfBit) c.bNextWordInDoubt = true;
    if (k == 0 || c.bAwaitingMark) return;
    f.ElementBegin = seg.P0;
    k -= 1;
    c.State = ssStarted;
    OpenWord(f);
    if (c.bNextWordInDoubt) c.flags |= UART_FLAG_STARTINDOUBT;
    c.bNextWordInDoubt = false;
    x -= 1;
  } else if (c.State == ssBreaked) {
    c.State = ssIdle;
    const uint32_t tooShort = k < int64_t(FMarkAfterBreakWidthMin) ? uint32_t(UART_ERR_TOOSHORT) : 0u;
    AddElement(f, seg.P0, seg.P1, 0, uint16_t(UART_FLAG_ISMARKAFTERBREAK | tooShort));
    return;
  }
  if (k <= 0) return;

  const int32_t dataBits = FDataBitCount;
  if (c.nBitCount < dataBits) {
    const int64_t taken = std::min<int64_t>(k, dataBits - c.nBitCount);
    if (level) c.data = uint16_t(c.data + (((1u << taken) - 1) << c.nBitCount));
    c.nBitCount += int32_t(taken);
    if (taken == k) {
      k = 0;
      x = 0;
    } else {
      k -= taken;
      x -= double(taken);
    }
  }
  if (c.nBitCount < dataBits || k <= 0) return;
  if (!c.bParityChecked) {
    if (FCheckParity && !ParityPasses(FParityKind, c.data, dataBits, level)) c.flags |= UART_ERR_PARITY;
    c.bParityChecked = true;
    --k;
    x -= 1;
  }
  if (k <= 0) return;
  if (!c.multidropChecked) {
    if (level) c.flags |= UART_FLAG_ISADDRESS;
    c.multidropChecked = true;
    --k;
    x -= 1;
  }
  if (k <= 0) return;
  uint16_t flags = c.flags;
  // The mark measured against the stop length to the nearest half bit: whole bits alone would
  // fail every other word with 1.5 stop bits that the next start bit follows at once.
  // A record that ends inside the stop bits shows no fault of theirs.
  const bool stopCut = seg.EndsTheRecord && level;
  if (!level || (FStopBitKind != sbNone && x + 0.5 < grid.StopLength && !stopCut)) flags |= UART_ERR_STOPBIT;
  const int64_t end = std::min(seg.P1, seg.Leave - RoundToEven((x - grid.StopLength) * grid.SamplesPerBit));
  CloseWord(end, flags, f);
  // A stop bit that read space may have been a data bit's, and bits in doubt may have ended the
  // word early or late: the word was out of step, and the next falling edge may lie inside a word
  // too, unless a mark as long as a word's data bits comes first.
  if ((!level && c.bFramingUnconfirmed) || (flags & UART_FLAG_BITSINDOUBT)) c.bNextWordInDoubt = true;
  const int64_t restBits = k - grid.WholeStopBits;
  if (level && FIdleWidthMin != 0 && restBits > int64_t(FIdleWidthMin))
    AddElement(f, end + 1, seg.P1, 0, UART_FLAG_ISIDLE);
  // Space that goes on for a frame past a word's stop position is a break, however the word began.
  if (!level && restBits >= grid.FrameBits) TakeBreak(end + 1, seg, restBits, grid, f);
}

template <class TSection>
void TWorkerSectionToSerial::FrameInnerSegments(const TSection* sections, int64_t count, const TFrameGrid& grid) {
  const TFraming framing{FCache, FElementBegin, FFramed};
  // The framing's state is kept in locals over the loop, where it can stay in registers (the
  // framing's steps are inlined for that): through the references every element stored might
  // alias it, and each step would load and store it. So are the edges, the polarity and the grid,
  // which each step would otherwise load again.
  const auto frameRange = [&](const TFraming& f, int64_t from, int64_t to) {
    TCacheSectionToSerial cache = f.Cache;
    int64_t elementBegin = f.ElementBegin;
    const TFraming local{cache, elementBegin, f.Out};
    const TSection* const edges = sections;
    const bool invert = FInvert;
    const TFrameGrid g = grid;
    for (int64_t i = from; i < to; ++i) DecodeSegment(InnerSegment<TLineSegment>(edges, i, invert), g, local);
    f.Cache = cache;
    f.ElementBegin = elementBegin;
  };
  // Each piece longer than its lead, so that no piece is empty.
  const int64_t pieces =
      FPieceSegments > 0 ? std::min<int64_t>(FPieceThreads, count / std::max(FPieceSegments, FPieceLead + 1)) : 1;
  if (pieces < 2) return frameRange(framing, 0, count);
  // Every thread frames as many segments: the first its piece, each other its lead and its piece.
  const int64_t share = (count + (pieces - 1) * FPieceLead) / pieces;
  const auto bound = [&](int64_t piece) { return piece == pieces ? count : piece * share - (piece - 1) * FPieceLead; };
  FPieces.resize(size_t(pieces));
  // The guess: an idle line that is in step, as it is between the words of a running line.
  TCacheSectionToSerial idle = FCache;
  idle.State = ssIdle;
  idle.bAwaitingMark = idle.bFramingUnconfirmed = idle.bNextWordInDoubt = false;
  const auto frameAhead = [&](int32_t task) {
    if (task == 0) return frameRange(framing, 0, bound(1));
    TPiece& p = FPieces[size_t(task)];
    p.Cache = idle;
    p.ElementBegin = 0;
    const TFraming f{p.Cache, p.ElementBegin, p.Out};
    frameRange(f, std::max<int64_t>(0, bound(task) - FPieceLead), bound(task));
    p.Out.Sections.clear();
    p.Out.Elements.clear();
    p.From = p.Cache;
    p.FromElementBegin = p.ElementBegin;
    frameRange(f, bound(task), bound(task + 1));
  };
  if (FRunSideBySide)
    FRunSideBySide(int32_t(pieces), frameAhead);
  else
    for (int32_t task = 0; task < int32_t(pieces); ++task) frameAhead(task);
  for (int64_t piece = 1; piece < pieces; ++piece) {
    TPiece& p = FPieces[size_t(piece)];
    if (p.From == FCache && p.FromElementBegin == FElementBegin) {
      FFramed.Sections.insert(FFramed.Sections.end(), p.Out.Sections.begin(), p.Out.Sections.end());
      FFramed.Elements.insert(FFramed.Elements.end(), p.Out.Elements.begin(), p.Out.Elements.end());
      FCache = p.Cache;
      FElementBegin = p.ElementBegin;
    } else {
      ++FPiecesFramedAgain;
      frameRange(framing, bound(piece), bound(piece + 1));
    }
  }
}

// A word whose stop bits lie past the record's end is kept, as every bit of it was read; a word
// cut before its parity or address bit is not, as nothing could check it.
void TWorkerSectionToSerial::KeepWordCutBeforeItsStop(int64_t end) {
  const TCacheSectionToSerial& c = FCache;
  if (c.State != ssStarted || c.nBitCount < FDataBitCount || !c.bParityChecked || !c.multidropChecked) return;
  CloseWord(end, uint16_t(c.flags | UART_FLAG_STOPNOTSEEN), TFraming{FCache, FElementBegin, FFramed});
}

void TWorkerSectionToSerial::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  TKXDataPtr& output = GetOutput(0);
  output.reset();
  bool is32 = false;
  if (!IsSectionIntData(input, is32)) return;
  const TKXDataPtr base = input->GetBase();
  const auto linear = QueryAs<IKXDataLinear>(base);
  const ComPtr<IArrayNew> baseArray = base ? base->GetArray() : nullptr;
  if (!linear || !baseArray) return;
  const ComPtr<IArrayNew> sections = input->GetArray();
  const int64_t n = data_arrays::ArrayCount(sections.get());
  const int64_t baseLow = baseArray->GetLow(), baseHigh = baseArray->GetHigh();
  const uint32_t inFlags = input->GetFlags();

  if (!FRootBase) {
    FRootBase = base;
  } else {
    // A part continues the stream where its time base joins the one in hand: as a slice of the
    // same axis, or as an axis of its own that goes on where the last one ends.
    TKXDataPtr joined;
    const bool continues =
        FCache.bValid && (TryJoinData(FRootBase, base, joined) ||
                          ((inFlags & kDataContinuation) && (joined = JoinLinearBases(FRootBase, base))));
    if (!continues) {
      // Samples were lost: the framing starts again, and the stream's words go on numbered.
      const int64_t lastHigh = FLastHigh;
      InvalidateCache();
      if (inFlags & kDataContinuation) FLastHigh = lastHigh;
      FRootBase = base;
    } else {
      FRootBase = joined;
    }
  }
  FFramed.Sections.clear();
  FFramed.Elements.clear();
  const uint32_t outFlags = (!FCache.bValid || FCache.bStreamFlag) ? inFlags : (inFlags & ~kDataContinuation);
  FCache.bValid = FCache.bValid && (inFlags & kDataContinuation);
  if (!FCache.bValid) {
    FCarry.Held = false;
    FCache.State = ssIdle;
    FCache.bParityChecked = false;
    FCache.multidropChecked = false;
    FCache.nBitCount = 0;
    // The runs are space (logical 0) unless inverted.
    const bool inRunAtStart = n > 0 && ReadSectionItem(sections.get(), sections->GetLow()).nBegin <= baseLow;
    FCache.bAwaitingMark = inRunAtStart != FInvert;
    FCache.bFramingUnconfirmed = FCache.bAwaitingMark;
    FCache.bNextWordInDoubt = false;
  }
  // The output starts at the word under way, else at a segment held back from the last part (the
  // mark after a break), else at this part.
  if (FCache.State == ssStarted)
    FElementBegin = FCache.nBegin;
  else
    FCache.nBegin = FCarry.Held ? std::min(FCarry.Begin, baseLow) : baseLow;

  const double bitsPerSample = linear->GetDelta() * FBaudrate;
  const TFrameGrid grid = GridAt(bitsPerSample);
  // A segment held from the last part is that part's: at the rate it was framed at, where the rate
  // changed between the parts.
  const TFrameGrid carriedGrid = FCarry.Held && FCarry.BitsPerSample > 0 ? GridAt(FCarry.BitsPerSample) : grid;
  const TFraming framing{FCache, FElementBegin, FFramed};
  const auto segment = [this, &grid, &carriedGrid, &framing](const TLineSegment& seg) {
    DecodeSegment(seg, seg.Carried ? carriedGrid : grid, framing);
  };
  const auto frame = [&](const auto* edges) {
    ForEachSegment<TLineSegment>(edges, n, baseLow, baseHigh, FInvert, !(inFlags & kDataFinal), FCarry, segment,
                                 [&](int64_t inner) { FrameInnerSegments(edges, inner, grid); });
  };
  {
    const data_arrays::TArrayData raw(n > 0 ? sections.get() : nullptr);
    if (is32)
      frame(raw.As<TSection32>());
    else
      frame(raw.As<TSection64>());
  }

  if (FCarry.Held) FCarry.BitsPerSample = bitsPerSample;
  if (inFlags & kDataFinal) KeepWordCutBeforeItsStop(baseHigh);
  FCache.bValid = !(inFlags & kDataFinal);
  int64_t lastEnd = (FCache.State == ssStarted && FCache.bValid) ? FElementBegin - 1 : baseHigh;
  if (FCarry.Held) lastEnd = std::min(lastEnd, FCarry.Begin - 1);
  FCache.bStreamFlag = true;
  if (lastEnd < FCache.nBegin) {
    FCache.bStreamFlag = (outFlags & kDataContinuation) != 0;
    return;
  }
  const uint32_t partFlags = outFlags & (kDataContinuation | kDataFinal);
  const int64_t low = FLastHigh + 1;
  const TKXDataPtr timeBase = SetDataFlagsMasked(CropDataFromTo(FRootBase, FCache.nBegin, lastEnd, 1, 0, 0),
                                                 kDataContinuation | kDataFinal, partFlags, false);
  const ComPtr<IArrayNew> root = FRootBase->GetArray();
  FRootBase =
      FCache.bValid ? CropDataFromTo(FRootBase, std::max(root->GetLow(), lastEnd), root->GetHigh(), 1, 0, 0) : nullptr;
  FCache.nBegin = lastEnd + 1;
  output = WordsOf(FFramed, low, is32, timeBase, outFlags, input->GetTimeStamp());
  const int64_t high = output->GetArray()->GetHigh();
  FLastHigh = high;
}
