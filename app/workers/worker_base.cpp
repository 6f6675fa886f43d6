/*
 * Runs a data worker's computation from the caller's Process call to the returned result. Each
 * Process overload first points FInput and FOutput at the sets of this call, then runs the before,
 * main and after steps, in which a worker reads through GetInput and writes through GetOutput.
 * Workers with a single result write into a slot of their own that is emptied as the result is
 * returned. Nested input may be taken apart first and its elements processed one by one, and
 * workers with several inputs may hold parts back until all inputs share an index range. That held
 * data and the stream flag survive between calls until InvalidateCache or the code here drops
 * them.
 */
#include "workers/worker_base.h"

#include "data/data_convert.h"
#include "data/data_crop.h"
#include "data/data_join.h"
#include "data/data_queries.h"
#include "data/nested_crop.h"
#include "data/part_accumulation.h"

#include <algorithm>

namespace {

// Limits of the accumulation of nested input between calls.
constexpr int32_t kNestedMaxSamples = 1000000;
// Both limits apply to the collected inputs and to the joined row results alike.
constexpr int32_t kNestedMaxElements = 100000;

// Index bounds and the element type are read from the array beneath any scaling; null means there
// is no plain set to read.
ComPtr<IArrayNew> UnscaledArray(const TKXDataPtr& AData) {
  ComPtr<IKXDataScaled> scaled;
  const TKXDataPtr plain = GetPlainData(AData, scaled);
  return plain ? plain->GetArray() : nullptr;
}

// An empty list counts as all null too, so a call without inputs ends early just like one with
// only null inputs.
bool AllNull(const TKXDataList& AInputs) {
  return std::all_of(AInputs.begin(), AInputs.end(), [](const TKXDataPtr& d) { return !d; });
}

bool IsNestedInput(const TKXDataPtr& AData) {
  const ComPtr<IArrayNew> array = UnscaledArray(AData);
  return array && array->GetElementType() == vtIKXData;
}

// Matches one interface exactly. The pointer is stored as I*, so the receiver must cast it back to
// that same type, and it carries a counted reference that the receiver has to release.
template <class I>
bool Provides(I* intf, const QUuid& iid, void** obj) {
  if (iid != I::IID) return false;
  *obj = intf;
  intf->_AddRef();
  return true;
}

}  // namespace

// --- TKXDataWorker ---

bool TKXDataWorker::GetOwnInterface(const QUuid& iid, void** obj) {
  // The chain stops at the first match, so only one reference is added per successful query.
  return Provides<IKXDataWorker>(this, iid, obj) || TInterfacedObject::GetOwnInterface(iid, obj);
}

void TKXDataWorker::PropertyChanged(const QString& sName) {
  if (FOnPropertyChanged) FOnPropertyChanged(this, sName);
}

void TKXDataWorker::PropertyAttributeChanged(const QString& AItemName, const QString& AAttributeName) {
  if (FOnPropertyAttributeChanged) FOnPropertyAttributeChanged(this, AItemName, AAttributeName);
}

// An error in one step skips the later ones, so AfterProcess cannot be relied on for cleanup.
void TKXDataWorker::RunSteps() {
  BeforeProcess();
  DoProcess();
  AfterProcess();
}

// --- TKXDataWorkerO ---

TKXDataPtr& TKXDataWorkerO::GetOutput(int32_t n) {
  // A null location inside the list raises the same error as a bad index, so the reference
  // returned is always to a real slot.
  if (n < 0 || n >= FOutputCount || !FOutput || !FOutput[n])
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(n));
  return *FOutput[n];
}

// Resets the sets held in the locations, not the locations themselves; null entries are passed
// over.
void TKXDataWorkerO::ClearOutputs() {
  if (!FOutput) return;
  for (int32_t i = 0; i < FOutputCount; ++i)
    if (FOutput[i]) FOutput[i]->reset();
}

// A worker may fail after writing some of its results. Clearing them all keeps the caller from
// taking a partial set for a finished one.
void TKXDataWorkerO::RunStepsClearingOnError() {
  try {
    RunSteps();
  } catch (...) {
    ClearOutputs();
    throw;
  }
}

// FOutput expects a list of locations, so it is pointed at the member holding the address of
// FOwnResult, which acts as a list of length one. GetOutput(0) and the returned reference are
// therefore the same slot.
TKXDataPtr& TKXDataWorkerO::BindOwnResult() {
  FOwnResult.reset();
  FOutput = &FOwnResultSlot;
  FOutputCount = 1;
  return FOwnResult;
}

// --- TKXDataWorkerIO ---

bool TKXDataWorkerIO::GetOwnInterface(const QUuid& iid, void** obj) {
  return Provides<IKXDataWorkerIO>(this, iid, obj) || Provides<IKXDataWorkerI>(this, iid, obj) ||
         TKXDataWorkerO::GetOwnInterface(iid, obj);
}

TKXDataPtr TKXDataWorkerIO::GetInput(int32_t n) const {
  if (n < 0 || n >= FInputCount || !FInput) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(n));
  return FInput[n];
}

// --- TKXDataWorkerSO / MO ---

bool TKXDataWorkerSO::GetOwnInterface(const QUuid& iid, void** obj) {
  return Provides<IKXDataWorkerSO>(this, iid, obj) || TKXDataWorkerO::GetOwnInterface(iid, obj);
}

TKXDataPtr TKXDataWorkerSO::Process() {
  TKXDataPtr& result = BindOwnResult();
  RunStepsClearingOnError();
  // Moving the result out leaves the slot null, so the worker does not keep the caller's result
  // alive.
  return std::exchange(result, nullptr);
}

bool TKXDataWorkerMO::GetOwnInterface(const QUuid& iid, void** obj) {
  return Provides<IKXDataWorkerMO>(this, iid, obj) || TKXDataWorkerO::GetOwnInterface(iid, obj);
}

void TKXDataWorkerMO::Process(const TKXDataOutputList& AOutputs) {
  FOutputCount = int32_t(AOutputs.size());
  FOutput = AOutputs.empty() ? nullptr : AOutputs.data();
  ClearOutputs();
  // With no locations to fill, the steps are not run at all.
  if (!AOutputs.empty()) RunStepsClearingOnError();
}

// --- TKXDataWorkerSISO ---

bool TKXDataWorkerSISO::GetOwnInterface(const QUuid& iid, void** obj) {
  return Provides<IKXDataWorkerSISO>(this, iid, obj) || TKXDataWorkerIO::GetOwnInterface(iid, obj);
}

// Sends every element back through Process, so deeper nesting is resolved by recursion and each
// element's own flags decide whether the stream state is kept or dropped. A null element still
// takes a place in the results.
TKXDataPtr TKXDataWorkerSISO::ProcessNested(const TKXDataPtr& APlain, const ComPtr<IKXDataScaled>& AScaled) {
  const ComPtr<IArrayNew> array = APlain->GetArray();
  std::vector<TKXDataPtr> results;
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) {
    TKXDataPtr element = GetNestedElement(array.get(), i);
    // The scaling was stripped from the outer set, so it has to be put back on each element before
    // the worker sees it.
    if (AScaled && element) element = ScaleDataAs(element, AScaled);
    results.push_back(Process(element));
  }
  const ComPtr<TKXCustomData> copy = DataToObject(APlain);
  // The results keep the input's index range: elements 5..7 give three results, again at 5..7.
  copy->SetArray(CreateNestedArray(results, array->GetLow()));
  TKXDataPtr result = copy;
  if (FPackNested) result = PackNestedData(result, true, FPackElementType, FPackRecordInfo, vtUndefined);
  return result;
}

TKXDataPtr TKXDataWorkerSISO::Process(const TKXDataPtr& AInput) {
  // This comes before the input and result are bound, because the nested path calls Process again
  // and binds them for each element.
  if (!FCanHandleNesting && AInput) {
    ComPtr<IKXDataScaled> scaled;
    const TKXDataPtr plain = GetPlainData(AInput, scaled);
    const ComPtr<IArrayNew> array = plain ? plain->GetArray() : nullptr;
    if (array && array->GetElementType() == vtIKXData) return ProcessNested(plain, scaled);
  }
  FInputHolder = AInput;
  FInput = &FInputHolder;
  FInputCount = 1;
  TKXDataPtr& result = BindOwnResult();
  // A null input returns here without touching the stream state, so a gap between parts does not
  // end the stream.
  if (!AInput && !FWorkHandlesEmptyInput) return nullptr;
  const uint32_t flags = AInput ? AInput->GetFlags() : 0;
  // A part that continues nothing starts a new stream, so state from the previous one must go
  // before the steps run. For three parts flagged none, continuation, and continuation with final,
  // the steps see FInStream as false, true, true, and it is false again afterwards.
  if (AInput && !(flags & kDataContinuation)) InvalidateCache();
  RunStepsClearingOnError();
  if (AInput) {
    if (flags & kDataFinal)
      InvalidateCache();
    else
      FInStream = true;
  }
  return std::exchange(result, nullptr);
}

// --- TKXDataWorkerMIO ---

void TKXDataWorkerMIO::InvalidateCache() {
  TKXDataWorkerIO::InvalidateCache();
  FSyncInputCache.clear();
}

namespace {

// The most parts one synchronised input may hold while it waits for the others.
constexpr int32_t kSyncMaxParts = 1024;

// Only data on a linear base can be appended; a part that does not join on waits in the queue
// until what was collected before it is used up.
bool TryJoin(TSyncInputCache& AEntry, const TKXDataPtr& AInput) {
  // The entry is changed only once joining has succeeded, so after a false return it still holds
  // its former data and the caller can queue the part.
  if (!QueryAs<IKXDataLinear>(AInput->GetBase())) return false;
  TKXDataPtr joined;
  try {
    joined = CatData(AEntry.Data, AInput);
  } catch (const Exception&) {
    return false;
  }
  if (!joined) return false;
  AEntry.Data = joined;
  AEntry.ExplicitDataArray = UnscaledArray(joined);
  return true;
}

// Data and its array are replaced together, since the range checks read the array while the
// cropping works on the data.
void Take(TSyncInputCache& AEntry, const TKXDataPtr& AInput, const ComPtr<IArrayNew>& AArray) {
  AEntry.Data = AInput;
  AEntry.ExplicitDataArray = AArray;
}

// An entry whose data are used up continues with its queued parts.
void TakeQueued(TSyncInputCache& AEntry) {
  // Joining stops at the first queued part that does not fit, which keeps the parts in their order
  // of arrival.
  if (AEntry.Data || AEntry.Queued.empty()) return;
  const TKXDataPtr next = AEntry.Queued.front();
  AEntry.Queued.pop_front();
  Take(AEntry, next, UnscaledArray(next));
  while (!AEntry.Queued.empty() && TryJoin(AEntry, AEntry.Queued.front())) AEntry.Queued.pop_front();
}

}  // namespace

// Collects the new parts per input, then hands out the index range that all inputs cover. With
// 0..99 and 50..149 both results span 50..99; the first input is used up, its 0..49 is dropped,
// and the second keeps 99..149.
TKXDataList TKXDataWorkerMIO::SyncInputs() {
  int32_t n = FInputCount;
  if (FSyncInputCountMax > 0) n = std::min(n, FSyncInputCountMax);
  n = std::max(n, 0);
  if (int32_t(FSyncInputCache.size()) < n) FSyncInputCache.resize(n);
  for (int32_t i = 0; i < n; ++i) {
    const TKXDataPtr input = FInput[i];
    const ComPtr<IArrayNew> inputArray = UnscaledArray(input);
    if (!inputArray) continue;
    TSyncInputCache& entry = FSyncInputCache[i];
    // Once something is queued, a new part goes behind it even if it would join Data, as it would
    // otherwise overtake earlier parts.
    if (!entry.Data)
      Take(entry, input, inputArray);
    else if (!entry.Queued.empty() || !TryJoin(entry, input))
      entry.Queued.push_back(input);
    // Joined parts count as well, so the 1025th part without a match raises the error, and the
    // collected parts of all inputs are dropped.
    if (++entry.PartCount > kSyncMaxParts) {
      FSyncInputCache.clear();
      throw EKXDSyncInputsOverflow(i);
    }
  }
  // The empty returns from here on lose nothing: the parts are already stored and wait for a later
  // call.
  if (n < FSyncInputCountMin) return {};
  for (int32_t i = 0; i < n; ++i)
    if (!FSyncInputCache[i].Data || !FSyncInputCache[i].ExplicitDataArray) return {};
  int64_t lo = INT64_MIN, hi = INT64_MAX;
  for (int32_t i = 0; i < n; ++i) {
    lo = std::max(lo, FSyncInputCache[i].ExplicitDataArray->GetLow());
    hi = std::min(hi, FSyncInputCache[i].ExplicitDataArray->GetHigh());
  }
  if (hi < lo) return {};
  TKXDataList result(n);
  for (int32_t i = 0; i < n; ++i) {
    TSyncInputCache& entry = FSyncInputCache[i];
    const int64_t low = entry.ExplicitDataArray->GetLow(), high = entry.ExplicitDataArray->GetHigh();
    // An exact fit is handed over whole, without cropping.
    if (low == lo && high == hi) {
      result[i] = std::exchange(entry.Data, nullptr);
      entry.ExplicitDataArray.reset();
    } else {
      result[i] = CropDataFromTo(entry.Data, lo, hi, 1, 0, 0);
      if (high == hi) {
        entry.Data.reset();
        entry.ExplicitDataArray.reset();
      } else {
        // The last handed-out sample stays at the start of the rest, so consecutive sets overlap.
        entry.Data = CropDataFromTo(entry.Data, hi, high, 1, 0, 0);
        entry.ExplicitDataArray = UnscaledArray(entry.Data);
      }
    }
    TakeQueued(entry);
    // What remains joined counts as one part, so the limit measures the parts gathered since the
    // last match.
    entry.PartCount = int32_t(entry.Queued.size()) + (entry.Data ? 1 : 0);
  }
  return result;
}

// FInput points into FInputList, so it must be set again whenever that list is replaced.
void TKXDataWorkerMIO::StoreInputs(const TKXDataList& AInputs) {
  FInputList = AInputs;
  FInput = FInputList.data();
  FInputCount = int32_t(FInputList.size());
}

bool TKXDataWorkerMIO::SyncStoredInputs() {
  if (!FSyncInputs) return true;
  TKXDataList synced = SyncInputs();
  if (synced.empty()) return false;
  FInputList = std::move(synced);
  FInput = FInputList.data();
  FInputCount = int32_t(FInputList.size());
  return true;
}

// --- TKXDataWorkerMISO ---

bool TKXDataWorkerMISO::GetOwnInterface(const QUuid& iid, void** obj) {
  return Provides<IKXDataWorkerMISO>(this, iid, obj) || TKXDataWorkerIO::GetOwnInterface(iid, obj);
}

TKXDataPtr TKXDataWorkerMISO::ProcessInputs(const TKXDataList& AInputs) {
  TKXDataPtr& result = BindOwnResult();
  StoreInputs(AInputs);
  // The result slot was cleared above, so waiting for other inputs yields null and never an older
  // result.
  if (AllNull(AInputs) || !SyncStoredInputs()) return nullptr;
  RunStepsClearingOnError();
  return std::exchange(result, nullptr);
}

// Walks all inputs in step and processes one row of elements at a time. If one input has three
// elements and another has one, there are three rows, the last two with null for the shorter
// input.
TKXDataPtr TKXDataWorkerMISO::ProcessNested(const TKXDataList& AInputs) {
  if (FNestedCache.size() != AInputs.size()) FNestedCache.resize(AInputs.size());
  for (size_t i = 0; i < AInputs.size(); ++i) {
    TNestedCacheItem& entry = FNestedCache[i];
    if (!entry.DataIterator) entry.DataIterator = CreateDataIterator(nullptr);
    entry.Data =
        AccumulateDataPart(entry.Data, AInputs[i], entry.DataCapacity, 0, kNestedMaxSamples, kNestedMaxElements);
    entry.DataIterator->SetData(entry.Data);
  }
  std::vector<bool> moved(FNestedCache.size(), false);
  TKXDataPtr result, resultCapacity;
  for (;;) {
    TKXDataList row(FNestedCache.size());
    bool anyMoved = false;
    for (size_t i = 0; i < FNestedCache.size(); ++i) {
      if (FNestedCache[i].DataIterator->Next()) {
        row[i] = FNestedCache[i].DataIterator->GetCurrent();
        moved[i] = anyMoved = true;
      }
    }
    if (!anyMoved) break;
    const TKXDataPtr rowResult = ProcessInputs(row);
    // Continuing results are appended; a result that starts anew replaces what earlier rows gave.
    if (!rowResult || (rowResult->GetFlags() & kDataContinuation))
      result = AccumulateDataPart(result, rowResult, resultCapacity, 0, kNestedMaxSamples, kNestedMaxElements);
    else
      result = rowResult;
  }
  for (size_t i = 0; i < FNestedCache.size(); ++i) {
    TNestedCacheItem& entry = FNestedCache[i];
    // An input that supplied no element in this call keeps its collected data untouched for the
    // next one.
    if (moved[i]) {
      // Keep what the iterator has not passed yet; its current leaf may still grow.
      const TIndexPath path = entry.DataIterator->GetCurrentIndices();
      if (entry.DataIterator->Next()) {
        entry.Data = CropNestedAtPath(entry.Data, path, entry.DataCapacity, false, false, 0);
      } else {
        entry.Data.reset();
        entry.DataCapacity.reset();
      }
    }
    // The iterators are kept between calls but their data are not; the next call sets them again.
    entry.DataIterator->SetData(nullptr);
  }
  return result;
}

TKXDataPtr TKXDataWorkerMISO::Process(const TKXDataList& AInputs) {
  if (AllNull(AInputs)) {
    BindOwnResult();
    return nullptr;
  }
  if (FCanHandleNesting) return ProcessInputs(AInputs);
  // A filled cache keeps later calls on the nested path even if their inputs are not nested
  // themselves.
  if (!FNestedCache.empty() || std::any_of(AInputs.begin(), AInputs.end(), IsNestedInput))
    return ProcessNested(AInputs);
  return ProcessInputs(AInputs);
}

// --- TKXDataWorkerSIMO / MIMO ---

bool TKXDataWorkerSIMO::GetOwnInterface(const QUuid& iid, void** obj) {
  return Provides<IKXDataWorkerSIMO>(this, iid, obj) || TKXDataWorkerIO::GetOwnInterface(iid, obj);
}

void TKXDataWorkerSIMO::Process(const TKXDataPtr& AInput, const TKXDataOutputList& AOutputs) {
  FInputHolder = AInput;
  FInput = &FInputHolder;
  FInputCount = 1;
  FOutputCount = int32_t(AOutputs.size());
  FOutput = AOutputs.empty() ? nullptr : AOutputs.data();
  ClearOutputs();
  // A null input leaves all results cleared and runs nothing. Neither stream flags nor nesting are
  // looked at here.
  if (AInput) RunStepsClearingOnError();
}

bool TKXDataWorkerMIMO::GetOwnInterface(const QUuid& iid, void** obj) {
  return Provides<IKXDataWorkerMIMO>(this, iid, obj) || TKXDataWorkerIO::GetOwnInterface(iid, obj);
}

void TKXDataWorkerMIMO::Process(const TKXDataList& AInputs, const TKXDataOutputList& AOutputs) {
  FOutputCount = int32_t(AOutputs.size());
  FOutput = AOutputs.empty() ? nullptr : AOutputs.data();
  ClearOutputs();
  StoreInputs(AInputs);
  // The results were cleared beforehand, so the caller finds them all null while the inputs still
  // wait for a common range.
  if (!SyncStoredInputs()) return;
  RunStepsClearingOnError();
}
