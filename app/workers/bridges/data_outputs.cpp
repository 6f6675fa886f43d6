/*
 * Holds a block's result set and passes it on as a changed signal, with unit and range adjusted on
 * the way in. The dual output also presents the set as a Float64 source: SetData derives the
 * source settings at once, while GetDataPointer copies the samples on the first request.
 */
#include "workers/bridges/data_outputs.h"

#include "core/routines/raw_data_types.h"
#include "data/data_queries.h"
#include "signals/save_options.h"
#include "workers/bridges/source_data_copy.h"
#include "workers/chunks/chunk_data_loader.h"

namespace {

// Pairs the hold with its release, so that an early return or an exception cannot leave the source
// on hold.
struct THold {
  TCustomSource* s;
  explicit THold(TCustomSource* source) : s(source) { s->HoldChanges(false); }
  ~THold() { s->ReleaseChanges(); }
};

}  // namespace

bool TKXDataOutputBase::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ISource2Internal::IID) return Provide<ISource2Internal>(this, obj);
  if (iid == ISource2::IID) return Provide<ISource2>(this, obj);
  return TCustomBaseOutput::GetOwnInterface(iid, obj);
}

void TKXDataOutputBase::SetData(const TKXDataPtr& V) {
  if (SameDataObject(V.get(), FData.get())) return;
  FData = V;
  uint32_t changes = change::NewData;
  if (V && (V->GetFlags() & kDataContinuation)) changes |= change::ContinuationPart;
  if (V && (V->GetFlags() & kDataFinal)) changes |= change::FinalPart;
  Changed(changes);
}

void TKXDataOutputBase::SetNewData(TKXDataPtr AData) {
  if (!AData) return;
  // A locked unit is imposed on the data; otherwise the output follows the data's unit, unless
  // that is unknown.
  if (GetUnitLocked()) {
    AData = SetDataUnit(AData, GetUnit());
  } else {
    QString unit;
    if (TryGetDataUnit(AData, unit) && unit != kUnknownUnit) SetUnitEx(unit, false);
  }
  if (GetOutputRangeFixed()) AData = SetDataRange(AData, {GetMinVal(), GetMaxVal()});
  SetData(AData);
}

uint32_t TKXDataOutputBase::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  uint32_t result = TCustomBaseOutput::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions | kWithoutData);
  TKXDataPtr data;
  if (!(dwOptions & kWithoutData)) {
    data = LoadIFFData(AIFF, AChunk);
    if (data) result &= ~kWithoutData;
  }
  // When nothing was loaded this is null, and the set already held stays.
  SetNewData(data);
  return result;
}

bool TKXDataOutput::HoldsBlock() {
  const TKXDataPtr data = GetData();
  // A complete block is final without being a continuation. The last part of a stream carries both
  // flags and does not count.
  return data && (data->GetFlags() & (kDataContinuation | kDataFinal)) == kDataFinal;
}

void TKXDataOutput::SetUnitEx(const QString& unit, bool force) {
  TKXDataOutputBase::SetUnitEx(unit, force);
  if (force && GetUnitLocked() && HoldsBlock()) SetData(SetDataUnit(GetData(), GetUnit()));
}

void TKXDataOutput::SetMinMaxVal(double low, double high, bool force) {
  TKXDataOutputBase::SetMinMaxVal(low, high, force);
  if (force && GetOutputRangeFixed() && HoldsBlock()) SetData(SetDataRange(GetData(), {GetMinVal(), GetMaxVal()}));
}

void TKXDataOutputDual::SetData(const TKXDataPtr& V) {
  if (SameDataObject(V.get(), GetData().get())) return TKXDataOutput::SetData(V);
  THold hold(this);
  // Being empty is what makes GetDataPointer build again. The capacity stays, so HasFloatCopy may
  // still answer true.
  FDataArray.clear();
  // The type describes the buffer this output builds, so it follows the data even while sinks
  // are connected (the public setter refuses then).
  StoreDataTypeSI(QueryAs<IKXDataNumeric>(V) ? dtFloat64 : 0);
  // A continuation keeps the last sample of the part before it for the copy; a new block starts
  // from 0.
  if (V && !(V->GetFlags() & kDataContinuation)) FLastValue = 0;
  if (V) {
    try {
      SetKXData(this, V, true, false, 0, FAllowNegativePreSamples);
    } catch (const EKXData&) {
      SetDataSize(0);
      StoreDataTypeSI(0);
    }
  } else {
    SetDataSize(0);
  }
  // Recorded before the base call raises the change, because GetDataPointer and GetSampleCodeRuns
  // compare DataSize with it.
  FSetDataSize = GetDataSize();
  TKXDataOutput::SetData(V);
}

bool TKXDataOutputDual::GetSampleCodeRuns(TSampleCodeRuns& ARuns) {
  const int64_t size = GetDataSize();
  return size > 0 && size == FSetDataSize && KXDataSampleCodeRuns(this, GetData(), ARuns);
}

void* TKXDataOutputDual::GetDataPointer() {
  const int64_t size = GetDataSize();
  // The buffer holds the samples of the set: a length that is not the set's (a stored record
  // length while loading) sizes no buffer and never meets one built for the set.
  if (size <= 0 || size != FSetDataSize) return nullptr;
  if (FDataArray.empty()) {
    FDataArray.assign(size_t(size), 0.0);
    CopyKXDataSamples(this, GetData(), FDataArray.data(), FLastValue, FAllowNegativePreSamples);
    // The size was checked to be above 0, so there is a last element.
    FLastValue = FDataArray.back();
  }
  return FDataArray.data();
}
