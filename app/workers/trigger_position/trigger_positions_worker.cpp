#include "workers/trigger_position/trigger_positions_worker.h"

#include "arrays/implicit_array_kinds.h"
#include "arrays/kx_array.h"
#include "arrays/record_arrays.h"
#include "data/array_services.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/empty_data.h"
#include "objectmodel/values/math_errors.h"
#include "workers/trigger_position/timeout_merge.h"
#include "workers/trigger_position/trigger_kernel_call.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr TWordBool kTrue{0xFFFF}, kFalse{0};

bool IsIndexRecordType(TKXVarType t) { return t >= vtIndex32 && t <= vtIndexFloat64; }

// The plain data's base when it is a list of index records over a linear axis (samples that are
// not equally spaced), else null.
TKXDataPtr IndexRecordBase(const TKXDataPtr& APlain) {
  const TKXDataPtr base = APlain->GetBase();
  if (!base) return nullptr;
  const ComPtr<IArrayNew> array = base->GetArray();
  if (!array || !IsIndexRecordType(array->GetElementType())) return nullptr;
  return QueryAs<IKXDataLinear>(base->GetBase()) ? base : nullptr;
}

// The time-out in samples of the first linear base; 0 when off or when it has no Int64.
int64_t TimeoutInSamples(double ATimeout, const TKXDataPtr& APlain) {
  ComPtr<IKXDataLinear> linear;
  if (!(ATimeout > 0) || !FindBaseSupporting(APlain, linear)) return 0;
  const double delta = linear->GetDelta();
  if (!(delta > 0)) return 0;
  try {
    return std::max<int64_t>(RoundToInt64(ATimeout / delta), 0);
  } catch (const Exception&) {
    return 0;
  }
}

int64_t CeilDiv(int64_t a, int64_t b) { return a <= 0 ? 0 : (a - 1) / b + 1; }

// The number of samples of the linear axis that the block spans: its own count on the axis
// itself, the distance between its first and last place over an index-record base. Counted
// here rather than from the base's extent, which may be the whole unbounded axis.
int64_t AxisSpan(IArrayNew* AArray, const TKXDataPtr& AIndexBase) {
  const int64_t count = AArray->GetLength();
  if (!AIndexBase || count == 0) return count;
  const ComPtr<IArrayNew> places = AIndexBase->GetArray();
  const int64_t low = AArray->GetLow(), high = AArray->GetHigh();
  if (low < places->GetLow() || high > places->GetHigh()) return count;
  return std::max<int64_t>(ReadIndexItem(places.get(), high) - ReadIndexItem(places.get(), low) + 1, count);
}

// Room for the positions of one block. A set limit is honoured but never sized beyond what the
// block can yield (one position per sample plus the time-outs), so a large limit does not
// allocate memory that no block could fill.
int32_t Capacity(uint32_t AMaxTriggerCount, int32_t ACount, int64_t ATimeout, int64_t AAxisSpan) {
  const int64_t timeouts = ATimeout > 0 ? CeilDiv(AAxisSpan, ATimeout) + 1 : 0;
  const int64_t natural = ATimeout > 0 ? std::max<int64_t>(ACount, timeouts) + 1 : int64_t(ACount) + 1;
  if (AMaxTriggerCount == 0) return int32_t(std::min<int64_t>(natural, kInt32Max));
  const int64_t yieldable = int64_t(ACount) + 1 + timeouts;
  return int32_t(std::min({int64_t(AMaxTriggerCount), yieldable, int64_t(kInt32Max)}));
}

// Room for the most positions a block can give, left unset: the search writes the positions it
// finds in order and the output keeps only those, so a long record's array of mostly unused
// room is neither zero-filled nor, beyond the pages the positions reach, touched at all.
template <class A, class R>
ComPtr<IArrayNew> NewUnsetPositions(int32_t ALength, int64_t ALow) {
  return ComPtr<IArrayNew>(new A(TKxValues<R>::Unset(ALength), ALow));
}

ComPtr<IArrayNew> NewPositionArray(TTriggerPositionType AType, int32_t ALength, int64_t ALow) {
  switch (AType) {
    case TTriggerPositionType::Int32: return NewUnsetPositions<TKXArrayIndex32, TIndex32>(ALength, ALow);
    case TTriggerPositionType::Int64: return NewUnsetPositions<TKXArrayIndex64, TIndex64>(ALength, ALow);
    case TTriggerPositionType::Float32: return NewUnsetPositions<TKXArrayIndexFloat32, TIndexFloat32>(ALength, ALow);
    default: return NewUnsetPositions<TKXArrayIndexFloat64, TIndexFloat64>(ALength, ALow);
  }
}

// Calls AFunc with the position records typed by AType.
template <class F>
void WithPositions(TTriggerPositionType AType, void* APositions, F&& AFunc) {
  switch (AType) {
    case TTriggerPositionType::Int32: return AFunc(static_cast<TIndex32*>(APositions));
    case TTriggerPositionType::Int64: return AFunc(static_cast<TIndex64*>(APositions));
    case TTriggerPositionType::Float32: return AFunc(static_cast<TIndexFloat32*>(APositions));
    default: return AFunc(static_cast<TIndexFloat64*>(APositions));
  }
}

// Block-relative positions become indices of the input array.
void AddLow(TIndex32* p, int32_t n, int64_t low) {
  for (int32_t i = 0; i < n; ++i)
    p[i].nIndex = int32_t(std::clamp<int64_t>(p[i].nIndex + low, std::numeric_limits<int32_t>::min(), kInt32Max));
}
void AddLow(TIndex64* p, int32_t n, int64_t low) {
  for (int32_t i = 0; i < n; ++i) p[i].nIndex += low;
}
void AddLow(TIndexFloat32* p, int32_t n, int64_t low) {
  for (int32_t i = 0; i < n; ++i) p[i].rIndex = float(double(p[i].rIndex) + double(low));
}
void AddLow(TIndexFloat64* p, int32_t n, int64_t low) {
  for (int32_t i = 0; i < n; ++i) p[i].rIndex += double(low);
}

// The records of the index base at the given sample indices (64-bit positions), replacing the
// positions by places on the linear axis under the base.
ComPtr<IArrayNew> BaseRecordsAt(IArrayNew* ABaseArray, const TIndex64* APositions, int32_t ACount, int64_t ALow) {
  const ComPtr<IArrayNew> records = TKXArray::CreateAs(ABaseArray, ACount, ALow, kCreateAsAll);
  if (ACount == 0) return records;
  const data_arrays::TArrayData out(records.get());
  auto* bytes = out.As<uint8_t>();
  const int32_t size = records->GetElementSize();
  for (int32_t i = 0; i < ACount; ++i) ABaseArray->GetItemRaw(APositions[i].nIndex, bytes + int64_t(i) * size);
  return records;
}

// The directions of the events. The edge kinds alternate from the first edge's direction; a
// time-out entry (ATimeOuts, null when there is none) is no edge: it keeps the side of the edge
// before it and turns nothing.
ComPtr<IArrayNew> PolarityArray(TTriggerPositionsKind AKind, bool AFirstRises, const bool* ATimeOuts, int32_t ACount,
                                int64_t ALow) {
  if (ACount <= 0) return TKXArray::Create(vtBool16, 0, ALow);
  switch (AKind) {
    case tpkRising:
    case tpkTop: return ComPtr<IArrayNew>(new TArrayConstant<TWordBool>(kTrue, ACount, int32_t(ALow)));
    case tpkFalling:
    case tpkBottom: return ComPtr<IArrayNew>(new TArrayConstant<TWordBool>(kFalse, ACount, int32_t(ALow)));
    default: break;
  }
  if (!ATimeOuts) {
    // The parity of the index picks the value, so the first event's value goes to Low's parity.
    const TWordBool first = AFirstRises ? kTrue : kFalse, other = AFirstRises ? kFalse : kTrue;
    const bool lowEven = (ALow & 1) == 0;
    return ComPtr<IArrayNew>(
        new TArrayAlternating<TWordBool>(lowEven ? first : other, lowEven ? other : first, ACount, int32_t(ALow)));
  }
  const ComPtr<IArrayNew> values = TKXArray::Create(vtBool16, ACount, ALow);
  const data_arrays::TArrayData out(values.get());
  TWordBool* v = out.As<TWordBool>();
  bool rises = AFirstRises;
  for (int32_t i = 0; i < ACount; ++i) {
    v[i] = ATimeOuts[i] ? (rises ? kFalse : kTrue) : (rises ? kTrue : kFalse);
    if (!ATimeOuts[i]) rises = !rises;
  }
  return values;
}

double Clamp(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }

// The effective kind and the raw-unit thresholds of the requested kind; a negative gain (the call
// inverted) swaps the direction, and the levels are held to the plain data's declared range.
// False for a kind that searches nothing.
bool SetThresholds(TTriggerKernelCall& ACall, TTriggerPositionsKind AKind, double ALevel, double AHysteresis,
                   IKXDataRanged* APlainRange) {
  const auto swapped = [&](TTriggerPositionsKind a, TTriggerPositionsKind b) { return ACall.Inverted ? b : a; };
  ACall.MidLevel = std::numeric_limits<double>::quiet_NaN();
  switch (AKind) {
    case tpkRising:
    case tpkTop:
      ACall.Kind = AKind == tpkRising ? swapped(tpkRising, tpkFalling) : swapped(tpkTop, tpkBottom);
      ACall.Level = ALevel;
      ACall.ArmLevel = ALevel - AHysteresis;
      break;
    case tpkFalling:
    case tpkBottom:
      ACall.Kind = AKind == tpkFalling ? swapped(tpkFalling, tpkRising) : swapped(tpkBottom, tpkTop);
      ACall.Level = ALevel;
      ACall.ArmLevel = ALevel + AHysteresis;
      break;
    case tpkEdge:
    case tpkEdgeMidLevel:
      ACall.Kind = AKind;
      ACall.LowLevel = std::min(ALevel - AHysteresis, ALevel + AHysteresis);
      ACall.HighLevel = std::max(ALevel - AHysteresis, ALevel + AHysteresis);
      if (AKind == tpkEdgeMidLevel) ACall.MidLevel = ALevel;
      break;
    default: return false;
  }
  if (APlainRange) {
    const double min = APlainRange->GetMin(), max = APlainRange->GetMax();
    double& first = ACall.Kind == tpkEdge || ACall.Kind == tpkEdgeMidLevel ? ACall.LowLevel : ACall.Level;
    double& second = ACall.Kind == tpkEdge || ACall.Kind == tpkEdgeMidLevel ? ACall.HighLevel : ACall.ArmLevel;
    first = Clamp(first, min, max);
    second = Clamp(second, min, max);
  }
  return true;
}

bool SameValue(double a, double b) { return a == b; }  // NaN on either side differs

}  // namespace

TWorkerTriggerPositions::TWorkerTriggerPositions() = default;

template <class T>
void TWorkerTriggerPositions::Assign(T& AField, T AValue, const char* AName) {
  if constexpr (std::is_floating_point_v<T>) {
    if (SameValue(AField, AValue)) return;
  } else if (AField == AValue) {
    return;
  }
  AField = AValue;
  DoPropertyChanged(QString::fromLatin1(AName));
}

void TWorkerTriggerPositions::SetLevelsAsPercentage(bool Value) {
  Assign(FLevelsAsPercentage, Value, "LevelsAsPercentage");
}
void TWorkerTriggerPositions::SetTriggerKind(TTriggerPositionsKind Value) {
  Assign(FTriggerKind, Value, "TriggerKind");
}
void TWorkerTriggerPositions::SetLevel(double Value) { Assign(FLevel, Value, "Level"); }
void TWorkerTriggerPositions::SetHysteresis(double Value) { Assign(FHysteresis, Value, "Hysteresis"); }
void TWorkerTriggerPositions::SetMaxTriggerCount(uint32_t Value) { Assign(FMaxTriggerCount, Value, "MaxTriggerCount"); }
void TWorkerTriggerPositions::SetPosition(double Value) { Assign(FPosition, Value, "Position"); }
void TWorkerTriggerPositions::SetTimeout(double Value) { Assign(FTimeout, Value, "Timeout"); }
void TWorkerTriggerPositions::SetOutputIndexMode(TIndexMode Value) {
  Assign(FOutputIndexMode, Value, "OutputIndexMode");
}

TKXDataPtr TWorkerTriggerPositions::GetEmptyResult() { return CreateEmptyTypedData(vtIndex32, 0); }

void TWorkerTriggerPositions::DoProcess() {
  ComPtr<IKXDataScaled> scaled;
  const TKXDataPtr input = GetInput(0);
  const TKXDataPtr plain = GetPlainData(input, scaled);
  const ComPtr<IKXDataNumeric> numeric = QueryAs<IKXDataNumeric>(plain);
  const ComPtr<IArrayNew> array = plain ? plain->GetArray() : nullptr;
  if (!numeric || !array) return;
  const TKXDataPtr indexBase = IndexRecordBase(plain);
  if (!indexBase && !QueryAs<IKXDataLinear>(plain->GetBase())) return;

  const int64_t timeout = TimeoutInSamples(FTimeout, plain);
  const int64_t low = array->GetLow();
  const uint32_t flags = plain->GetFlags();
  if (!(FCache.bValid && (flags & kDataContinuation))) {
    FCache.bValid = false;
    FCachedLastTriggerPosition = low - 1;
    FCachedHighIndex = -1;
  }
  const int32_t count = data_arrays::CheckedCount(data_arrays::ArrayCount(array.get()));
  const int32_t capacity = Capacity(FMaxTriggerCount, count, timeout, AxisSpan(array.get(), indexBase));

  const ComPtr<IKXDataFactory> positionsFactory = CreateDataFactory(nullptr);
  positionsFactory->SetBase(plain->GetBase());
  positionsFactory->SetFlags(flags & (kDataContinuation | kDataFinal));

  const bool edgeKind = FTriggerKind == tpkEdge || FTriggerKind == tpkEdgeMidLevel;
  const TIndexMode indexMode = edgeKind && !indexBase ? FOutputIndexMode : imAutomatic;
  TTriggerKernelCall call;
  // Int32 positions only where every index of the block (and the time-out start before it) fits.
  const bool int32Positions =
      !indexBase && array->GetHigh() <= kInt32Max && low > int64_t(std::numeric_limits<int32_t>::min());
  call.PositionType = indexMode == imFloat32   ? TTriggerPositionType::Float32
                      : indexMode == imFloat64 ? TTriggerPositionType::Float64
                      : int32Positions         ? TTriggerPositionType::Int32
                                               : TTriggerPositionType::Int64;
  call.Position = indexBase ? 1.0 : FPosition;
  const ComPtr<IArrayNew> positions = NewPositionArray(call.PositionType, capacity, FCachedHighIndex + 1);
  positionsFactory->SetArray(positions);

  double level = FLevel, hysteresis = FHysteresis;
  if (const auto ranged = QueryAs<IKXDataRanged>(input); ranged && FLevelsAsPercentage) {
    const double min = ranged->GetMin(), span = ranged->GetMax() - min;
    level = min + span * Clamp(FLevel, 0, 1);
    hysteresis = span * Clamp(FHysteresis, 0, 1);
  }
  const double gain = scaled ? scaled->GetGain() : 1;
  if (scaled && gain != 0) {
    level = (level - scaled->GetOffset()) / gain;
    hysteresis /= gain;
  }
  call.Inverted = scaled && gain < 0;
  if (!SetThresholds(call, FTriggerKind, level, hysteresis, QueryAs<IKXDataRanged>(plain).get())) {
    GetOutput(0) = nullptr;
    return;
  }

  int32_t found = 0;
  bool firstRises = false;
  const std::unique_ptr<bool[]> timeOuts(edgeKind && timeout > 0 ? new bool[size_t(capacity)] : nullptr);
  ComPtr<IArrayNew> indexRecords;
  {
    const data_arrays::TArrayData samples(array.get());
    const data_arrays::TArrayData out(positions.get());
    call.ElementType = array->GetElementType();
    call.Scaled = scaled.get();
    call.Data = samples.Pointer();
    call.Count = count;
    call.Positions = out.Pointer();
    call.MaxCount = capacity;
    int32_t lastIndex = -1;
    if (edgeKind) firstRises = NextEdgeRises(call, FCache);
    found = CallTriggerKernel(call, lastIndex, FCache);

    int64_t sectionEnd = low + lastIndex;
    if (flags & kDataFinal) {
      sectionEnd = array->GetHigh();
      FCache.bValid = false;
    }
    FCachedSectionEndIndex = sectionEnd;
    WithPositions(call.PositionType, out.Pointer(), [&](auto* p) {
      if (low != 0) AddLow(p, found, low);
      if (timeout > 0)
        MergeTimeoutPositions(p, capacity, found, timeout, sectionEnd, FCachedLastTriggerPosition, timeOuts.get());
    });
    if (indexBase)
      indexRecords = BaseRecordsAt(indexBase->GetArray().get(), out.As<TIndex64>(), found, positions->GetLow());
  }
  if (!FCache.bValid) positionsFactory->SetFlags(positionsFactory->GetFlags() | kDataFinal);
  positionsFactory->SetArray(positions->Slice(positions->GetLow(), found));
  if (indexBase) {
    positionsFactory->SetBase(indexBase->GetBase());
    positionsFactory->SetArray(indexRecords);
  }
  const TKXDataPtr eventPositions = positionsFactory->Build();

  const ComPtr<IKXDataFactory> valuesFactory = CreateDataFactory(nullptr);
  valuesFactory->SetBase(eventPositions);
  valuesFactory->SetFlags(eventPositions->GetFlags());
  valuesFactory->SetTimeStamp(eventPositions->GetTimeStamp());
  const ComPtr<IArrayNew> eventArray = eventPositions->GetArray();
  valuesFactory->SetArray(
      PolarityArray(call.Kind, firstRises, timeOuts.get(), eventArray->GetLength(), eventArray->GetLow()));
  TKXDataPtr& result = GetOutput(0);
  result = valuesFactory->Build();
  FCachedHighIndex = result->GetArray()->GetHigh();
}
