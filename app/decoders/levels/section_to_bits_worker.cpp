#include "decoders/levels/section_to_bits_worker.h"

#include "decoders/levels/section_records.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/base_index.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/empty_data.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int16_t kBitTrue = -1, kBitFalse = 0;

// floor(x) as a count, kept far inside 64 bits for grids that do not fit any array.
int64_t FloorCount(double x) {
  const double f = std::floor(x);
  if (!(f < 0x1p62)) return int64_t(0x1p62);
  return f < -0x1p62 ? -int64_t(0x1p62) : int64_t(f);
}

// A count of bits within this share of a bit of a whole number puts a sample point on an edge.
constexpr double kTieTolerance = 1e-9;

// APoints, the points of a run's grid at or before x bits from its start (floor(x) + 1), read
// as AReading has it where one lies on the edge at x. ATied is set there.
int64_t TiedPoints(double x, int64_t APoints, TTiedBits AReading, bool& ATied) {
  const double whole = std::nearbyint(x);
  if (!(std::fabs(x - whole) <= kTieTolerance * std::max(1.0, std::fabs(whole)))) return APoints;
  ATied = true;
  if (AReading == TTiedBits::AsTheGrid) return APoints;
  // The grid counted the point on the edge for the run before it (whole + 1 points) or after it.
  const int64_t withThePoint = FloorCount(whole) + 1;
  return APoints == withThePoint ? withThePoint - 1 : withThePoint;
}

// The bits of a run x bits from its first sample to its end: the grid's points before the end, a
// point on the end read as AEnd has it. A run that the grid gives a bit keeps one.
int64_t ActiveBits(double x, TTiedBits AEnd, bool& ATied) {
  const int64_t points = FloorCount(x) + 1;
  return std::max(TiedPoints(x, points, AEnd, ATied), std::min<int64_t>(points, 1));
}

struct TRunBits {
  int64_t Active, Idle;
};

// The bits of a run and of the gap after it, x bits from the run's first sample to its end and y
// to the next run's first sample, a point on the next run's start read as ANext has it. A gap that
// the grid gives a bit keeps one.
TRunBits RunBits(double x, double y, TTiedBits AEnd, TTiedBits ANext, bool& ATied) {
  const int64_t run = ActiveBits(x, AEnd, ATied), all = FloorCount(y) + 1;
  const int64_t gridIdle = all - (FloorCount(x) + 1);
  return {run, std::max(TiedPoints(y, all, ANext, ATied) - run, std::min<int64_t>(gridIdle, 1))};
}

// Writes runs of equal bits; a negative count takes bits back. Nothing lands before the first
// element or past the capacity.
class TBitWriter {
 public:
  TBitWriter(int16_t* bits, int64_t capacity) : FBits(bits), FCapacity(capacity) {}
  void Write(int64_t count, int16_t value) {
    FLast = std::max<int64_t>(FLast, -1);
    const int64_t from = FLast + 1, to = std::min(FLast + count, FCapacity - 1);
    if (to >= from) std::fill(FBits + from, FBits + to + 1, value);
    FLast += count;
  }
  int64_t Written() const { return std::clamp<int64_t>(FLast + 1, 0, FCapacity); }

 private:
  int16_t* FBits;
  int64_t FCapacity;
  int64_t FLast = -1;
};

// The bits a range can give, of which a caller takes at most ALimit; a bit rate so high that
// bits are shorter than samples asks for more than an array holds.
int64_t BitCapacity(int64_t runs, const TSection64& range, double t, int64_t ALimit = INT32_MAX) {
  const double grid = std::nearbyint(double(range.nEnd - range.nBegin) / t);
  const double capacity = std::max(0.0, double(runs) + grid + 1);
  if (!(capacity <= double(INT32_MAX))) throw EKXDUnsupportedInputData();
  return std::min(int64_t(capacity), ALimit);
}

}  // namespace

bool TCustomWorkerSectionToBits::FrameBits(const void* pSections, bool AIs32, int64_t nLength, const TSection64& ARange,
                                           double ASamplesPerBit, std::vector<int16_t>& ABits, int64_t AMaxBits,
                                           TFrameTies ATies) {
  if (!(ASamplesPerBit > 0) || !std::isfinite(ASamplesPerBit)) throw EKXDUnsupportedInputData();
  FPosition = FSamplePosition * ASamplesPerBit;
  FPositionOffset = ARange.nBegin;
  FTies = ATies;
  FTied = false;
  ABits.resize(size_t(BitCapacity(nLength, ARange, ASamplesPerBit, std::max<int64_t>(AMaxBits, 0))));
  ABits.resize(size_t(
      WorkSpecificMethod(pSections, AIs32, nLength, ARange.nEnd, ASamplesPerBit, ABits.data(), int64_t(ABits.size()))));
  FTies = {};
  return FTied;
}

void TCustomWorkerSectionToBits::SetBitDuration(double value) {
  if (value > 0) FBitDuration = value;
}

void TCustomWorkerSectionToBits::SetSamplePosition(double value) {
  if (value >= 0 && value <= 1) FSamplePosition = value;
}

TKXDataPtr TCustomWorkerSectionToBits::GetEmptyResult() { return CreateEmptyTypedData(vtBool16, 0); }

void TCustomWorkerSectionToBits::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FLastHigh = -1;
}

void TCustomWorkerSectionToBits::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  bool is32 = false;
  if (!IsSectionIntData(input, is32)) return;
  const ComPtr<IArrayNew> runs = input->GetArray();
  const int64_t n = data_arrays::ArrayCount(runs.get());
  double t = FBitDuration;
  ComPtr<IKXDataLinear> linear;
  if (FindBaseSupporting(input, linear)) t /= linear->GetDelta();
  if (!(t > 0) || !std::isfinite(t)) throw EKXDUnsupportedInputData();

  const data_arrays::TArrayData held(n > 0 ? runs.get() : nullptr);
  const TSectionRuns r(held.Pointer(), is32);
  TSection64 range;
  const TKXDataPtr base = input->GetBase();
  if (base && TryGetDataSection(base, range)) {
  } else if (base && base->GetArray()) {
    range = {base->GetArray()->GetLow(), base->GetArray()->GetHigh()};
  } else if (n > 0) {
    range = {r.Begin(0), r.End(n - 1)};
  } else {
    return;
  }
  const uint32_t flags = input->GetFlags() & ~(InStream() ? 0u : kDataContinuation);
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(nullptr);
  factory->SetFlags(flags);
  factory->SetTimeStamp(input->GetTimeStamp());
  if (!(flags & kDataContinuation)) {
    FPosition = FSamplePosition * t;
    FPositionOffset = range.nBegin;
  }
  const int64_t capacity = BitCapacity(n, range, t);
  const ComPtr<IArrayNew> bits = TKXArray::Create(vtBool16, int32_t(capacity), FLastHigh + 1);
  int64_t written = 0;
  {
    const data_arrays::TArrayData out(bits.get());
    written = WorkSpecificMethod(held.Pointer(), is32, n, range.nEnd, t, out.As<int16_t>(), capacity);
  }
  factory->SetArray(written == capacity ? bits : bits->Slice(bits->GetLow(), int32_t(written)));
  PostProcessResult(factory.get(), input, range);
  if (!(flags & kDataFinal)) {
    const double whole = std::floor(FPosition);
    FPositionOffset += int64_t(whole);
    FPosition -= whole;
    FLastHigh = FLastHigh + written;
  }
  GetOutput(0) = factory->Build();
}

TKXDataPtr TWorkerSectionToBitsReSync::Perform(const TKXDataPtr& AInput, double dBitDuration, bool bInvert) {
  const ComPtr<TWorkerSectionToBitsReSync> worker = NewData<TWorkerSectionToBitsReSync>();
  worker->SetBitDuration(dBitDuration);
  worker->SetInvert(bInvert);
  return worker->Process(AInput);
}

int64_t TWorkerSectionToBitsReSync::WorkSpecificMethod(const void* pSections, bool AIs32, int64_t nLength,
                                                       int64_t nBaseLastIndex, double dBitDuration, int16_t* ABitArray,
                                                       int64_t ACapacity) {
  const double t = dBitDuration, s = FSamplePosition * t, rate = 1 / t;
  const int16_t idle = FInvert ? kBitTrue : kBitFalse, active = FInvert ? kBitFalse : kBitTrue;
  const TSectionRuns r(pSections, AIs32);
  TBitWriter bits(ABitArray, ACapacity);
  if (nLength <= 0) {
    const int64_t c = FloorCount((double(nBaseLastIndex - FPositionOffset) - FPosition) * rate) + 1;
    FPosition += double(c) * t;
    bits.Write(c, idle);
    return bits.Written();
  }
  bits.Write(FloorCount((double(r.Begin(0) - FPositionOffset) - FPosition) * rate) + 1, idle);
  const int64_t last = nLength - 1;
  for (int64_t j = 0; j < last; ++j) {
    const int64_t b = r.Begin(j), e = r.End(j), next = r.Begin(j + 1);
    const TRunBits runBits = RunBits((double(e + 1 - b) - s) * rate, (double(next - b) - s) * rate, FTies.Runs,
                                     j + 1 == last ? FTies.LastRunStart : FTies.Runs, FTied);
    bits.Write(runBits.Active, active);
    bits.Write(runBits.Idle, idle);
  }
  const int64_t b = r.Begin(last), e = r.End(last);
  const int64_t a = ActiveBits((double(e + 1 - b) - s) * rate, FTies.LastRunEnd, FTied);
  FPositionOffset = b;
  FPosition = s + double(a) * t;
  bits.Write(a, active);
  const int64_t g = FloorCount((double(nBaseLastIndex - b) - s) * rate) - a + 1;
  FPosition += double(g) * t;
  bits.Write(g, idle);
  return bits.Written();
}

void TWorkerSectionToBitsReSync::PostProcessResult(IKXDataFactory* AResultFactory, const TKXDataPtr& AInput,
                                                   const TSection64& AInputRange) {
  TCustomWorkerSectionToBits::PostProcessResult(AResultFactory, AInput, AInputRange);
  IArrayNew* bits = AResultFactory->GetArray().get();
  AResultFactory->SetArray(TKXArray::CreateOfRaw(vtIKXArray, &bits, 1, 0));
  // One section {rb, re} over the input's time base cut to that range: the frames of a chain then
  // share one axis, and their records can lie on the sections of their frames.
  if (const TKXDataPtr inputBase = AInput->GetBase()) {
    AResultFactory->SetBase(MakeRangeSection(inputBase, AInputRange.nBegin, AInputRange.nEnd, 0, 0));
  } else {
    const ComPtr<IKXDataFactory> base = CreateDataFactory(nullptr);
    base->SetArray(CreateSectionArray(AInputRange.nBegin, AInputRange.nEnd, 0));
    AResultFactory->SetBase(base->Build());
  }
}
