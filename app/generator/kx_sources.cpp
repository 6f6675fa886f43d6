/*
 * Holds a data set given from outside, reports it to the signal graph and, in the dual class,
 * offers it as a Float64 buffer too. AssignData and the forced range and unit setters adjust the
 * set and pass it to the virtual SetData. The dual override first settles type and size, then lets
 * the base class store and report the set. Samples are copied only when GetDataPointer is called.
 */
#include "generator/kx_sources.h"

#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "signals/save_options.h"
#include "workers/bridges/source_data_copy.h"
#include "workers/chunks/chunk_data_loader.h"

namespace {

// Pairs HoldChanges with ReleaseChanges over a scope, so the release also happens when an
// exception leaves it. A copy would release twice, hence the deleted copying.
class TSourceChangesHold {
 public:
  explicit TSourceChangesHold(TCustomSource* source) : FSource(source) { FSource->HoldChanges(false); }
  ~TSourceChangesHold() { FSource->ReleaseChanges(); }
  TSourceChangesHold(const TSourceChangesHold&) = delete;
  TSourceChangesHold& operator=(const TSourceChangesHold&) = delete;

 private:
  TCustomSource* FSource;
};

}  // namespace

bool TKXDataSourceBase::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ISource2Internal::IID) return Provide<ISource2Internal>(this, obj);
  if (iid == ISource2::IID) return Provide<ISource2>(this, obj);
  return TCustomSource::GetOwnInterface(iid, obj);
}

void TKXDataSourceBase::SetData(const TKXDataPtr& Value) {
  if (SameDataObject(Value.get(), FData.get())) return;
  // Stored before Changed, so a handler that calls GetData already gets the new set.
  FData = Value;
  uint32_t changes = change::NewData;
  if (Value && (Value->GetFlags() & kDataContinuation)) changes |= change::ContinuationPart;
  if (Value && (Value->GetFlags() & kDataFinal)) changes |= change::FinalPart;
  Changed(changes);
}

void TKXDataSourceBase::AssignData(TKXDataPtr Value) {
  if (!Value) return;
  if (GetUnitLocked()) Value = SetDataUnit(Value, GetUnit());
  if (GetOutputRangeFixed()) Value = SetDataRange(Value, {GetMinVal(), GetMaxVal()});
  SetData(Value);
}

uint32_t TKXDataSourceBase::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The base class is told to skip the data, because the set is read here. The result loses
  // kWithoutData only when a set was really loaded.
  uint32_t result = TCustomSource::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions | kWithoutData);
  TKXDataPtr data;
  if (!(dwOptions & kWithoutData)) {
    data = LoadIFFData(AIFF, AChunk);
    if (data) result &= ~kWithoutData;
  }
  AssignData(data);
  return result;
}

bool TKXDataSource0::HoldsWholeData() {
  const TKXDataPtr data = GetData();
  // No data counts as not whole, which spares the two setters below a null check.
  return data && int(GetDataPartKind(data)) == 0;
}

void TKXDataSource0::SetMinMaxVal(double low, double high, bool force) {
  TKXDataSourceBase::SetMinMaxVal(low, high, force);
  // The base call comes first, so the getters give the range it settled on and not simply low and
  // high.
  if (force && GetOutputRangeFixed() && HoldsWholeData()) SetData(SetDataRange(GetData(), {GetMinVal(), GetMaxVal()}));
}

void TKXDataSource0::SetUnitEx(const QString& unit, bool force) {
  TKXDataSourceBase::SetUnitEx(unit, force);
  if (force && GetUnitLocked() && HoldsWholeData()) SetData(SetDataUnit(GetData(), GetUnit()));
}

void TKXDataSourceDual::SetData(const TKXDataPtr& Value) {
  // The base class checks this too, but only after the buffer here would have been cleared.
  if (SameDataObject(Value.get(), GetData().get())) return;
  const TSourceChangesHold hold(this);
  // An empty vector means not built yet, so GetDataPointer fills it again from the new set.
  FDataArray.clear();
  // The type describes the buffer built here, so it follows the data even with sinks connected.
  StoreDataTypeSI(QueryAs<IKXDataNumeric>(Value) ? dtFloat64 : 0);
  // A continuation keeps the last sample of the buffer built before, which GetDataPointer hands to
  // the copy; other sets start from 0.
  if (!Value || !(Value->GetFlags() & kDataContinuation)) FLastValue = 0;
  if (Value) {
    try {
      SetKXData(this, Value, true, false, 0, false);
    } catch (const EKXData&) {
      // A set that cannot be described as a buffer is still stored below: sinks of the buffer find
      // size 0, while GetData returns the set.
      SetDataSize(0);
      StoreDataTypeSI(0);
    }
  } else {
    SetDataSize(0);
  }
  TKXDataSource0::SetData(Value);
}

void* TKXDataSourceDual::GetDataPointer() {
  if (!FDataArray.empty()) return FDataArray.data();
  const int64_t size = GetDataSize();
  if (size <= 0 || !GetData()) return nullptr;
  FDataArray.assign(size_t(size), 0.0);
  CopyKXDataSamples(this, GetData(), FDataArray.data(), FLastValue, false);
  // Size is at least 1 here, so back() is valid. After samples 1, 2, 5 a continuation gets 5 as
  // its preceding value.
  FLastValue = FDataArray.back();
  return FDataArray.data();
}

bool TKXDataSourceDual::GetSampleCodeRuns(TSampleCodeRuns& ARuns) {
  return GetDataSize() > 0 && GetData() && KXDataSampleCodeRuns(this, GetData(), ARuns);
}

TSrcArbitrary::TSrcArbitrary(IInterface* controller) : TKXDataSource(controller) {
  SetNameID(KXID_SIGNAL_SOURCE);
  SetDescriptionID(KXID_ARBITRARY_WAVEFORM_SOURCE);
  SetHelpContext(0);
  FImageIndex = 371;
}
