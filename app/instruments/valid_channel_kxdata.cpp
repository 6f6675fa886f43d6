/*
 * Keeps a channel's record as a KX data object and offers it as float samples or sample code runs.
 * New data pass through SetNewData, which may choose another range and applies the probe gain and
 * offset, and then SetData, which stores and announces them. Without data, a generated empty
 * record takes the same path. A record loaded from a stream waits in FLoadedData until
 * ApplyLoadedData. Later changes of probe or unit rescale the stored record, but only when it is a
 * complete block.
 */
#include "instruments/valid_channel_kxdata.h"

#include "core/routines/raw_data_types.h"
#include "data/base_index.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/nested_crop.h"
#include "instruments/valid_hw_internal.h"
#include "instruments/valid_hw_kxdata.h"
#include "siggen/workers/signal_generator.h"
#include "signals/custom_signal.h"
#include "signals/settings/coupling_units.h"
#include "workers/bridges/source_data_copy.h"
#include "workers/chunks/chunk_data_loader.h"

#include <cmath>

using namespace valid_hw;

namespace {
constexpr int64_t kCouplingOhm = 16;
const QString kNoUnit = QStringLiteral("?");
double NanoRound(double value) { return double(RoundToInt64(value * 1e9)) * 1e-9; }

// Collects the changes of a scope into one notification, also when a step fails.
class TChangeHold {
 public:
  TChangeHold(ISignal* signal, bool fireChanging) : FSignal(signal) { signal->HoldChanges(fireChanging); }
  ~TChangeHold() { FSignal->ReleaseChanges(); }
  // A copy would release the same hold twice.
  TChangeHold(const TChangeHold&) = delete;
  TChangeHold& operator=(const TChangeHold&) = delete;

 private:
  ISignal* FSignal;
};
}  // namespace

TValidChannelKXData::TValidChannelKXData(TValidHWKXData* owner, int32_t nChan) : TValidChannel(owner, nChan) {
  SetDataTypeSI(dtFloat64);
}

// The cast holds because the constructor accepts only a TValidHWKXData as owner.
TValidHWKXData* TValidChannelKXData::OwnerKXData() const { return static_cast<TValidHWKXData*>(OwnerHW()); }

double TValidChannelKXData::RangeAt(TSettingsGroupEx level) {
  return NanoRound(double(OwnerHW()->Value(htHW, level, ss::Range, GetChannelNr())) / kRangeScale);
}

const QList<int64_t>& TValidChannelKXData::RangesAt(TSettingsGroupEx level) {
  static const QList<int64_t> kNone;
  const int32_t nChan = GetChannelNr();
  const auto& limits = OwnerHW()->ChannelLimits();
  if (nChan < 0 || nChan >= limits.size()) return kNone;
  // The list depends on the coupling at the same level, as its unit selects the row. The reference
  // points into the owner's limits.
  return limits[nChan].narAllRanges[CouplingUnitOf(OwnerHW()->Value(htHW, level, ss::Coupling, nChan))];
}

QString TValidChannelKXData::DataUnit(TSettingsGroupEx level) {
  if (GetUnitLocked()) return GetUnit();
  return CouplingMaskUnitText(OwnerHW()->Value(htHW, level, ss::Coupling, GetChannelNr()));
}

void TValidChannelKXData::SetNewData(TKXDataPtr AData, bool bIsEmpty) {
  // The range is judged on the values before probe scaling, since ranges apply to the input.
  // Generated empty data are left out: they would look like a very small signal and pull the range
  // down.
  if (!bIsEmpty && OwnerHW()->PerformAutoRanging()) CheckAutoRange(AData);
  if (GetProbeGain() != 1 || ProbeOffset() != 0) AData = ScaleData(AData, GetProbeGain(), ProbeOffset(), kNoUnit);
  SetData(AData);
}

bool TValidChannelKXData::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ISource2Internal::IID) return Provide<ISource2Internal>(this, obj);
  return TValidChannel::GetOwnInterface(iid, obj);
}

void TValidChannelKXData::SetData(const TKXDataPtr& Value) {
  if (Value == FData) return;
  TChangeHold hold(this, true);
  FData = Value;
  // Otherwise GetDataPointer would go on returning the samples of the previous record.
  DropFloatCopy();
  if (!Value) {
    SetDateTime(0);
    SetDataSize(0);
    Changed(change::NewData);
    return;
  }
  const uint32_t flags = Value->GetFlags();
  Changed(change::NewData | ((flags & kFlagContinuation) ? change::ContinuationPart : 0) |
          ((flags & kFlagFinal) ? change::FinalPart : 0));
  SetKXData(this, Value, true, false, 0, true);
}

void TValidChannelKXData::ClearData() { SetNewData(CreateEmptyData(), true); }

TKXDataPtr TValidChannelKXData::CreateEmptyData() {
  TValidHWKXData* owner = OwnerKXData();
  owner->EnsureCommonBase();
  auto generator = ComPtr<TWorkerSignalGenerator>(NewObject<TWorkerSignalGenerator>());
  generator->SetDataFlagsExtra(owner->DataFlagsExtra());
  generator->SetLowIndex(owner->DataLowIndex());
  generator->SetUnit_(DataUnit(sgCur));
  const bool reachable = GetIsRangeMaxReachable();
  generator->SetIsRangeMaxReachable(reachable);
  int64_t min = 0, zero = 0, max = 0;
  GetDataRawValueRange(sgCur, &min, &zero, &max);
  // If the range maximum is not reachable, it lies one step above the highest raw value. With min
  // -100, zero 0, max 99 and a range of 2, rawMax is 100 and the lower end becomes -100 * 2 / 100
  // = -2.
  const int64_t rawMax = reachable ? max : max + 1;
  generator->SetRawMin(min);
  generator->SetRawMax(rawMax);
  const double rangeMax = RangeAt(sgCur);
  generator->SetRangeMax(rangeMax);
  generator->SetRangeMin(double(min - zero) * rangeMax / double(rawMax - zero));
  return ChangeDataFlags(generator->Process(owner->CommonBase()), kFlagContinuation, kFlagFinal, false);
}

void TValidChannelKXData::ApplyLoadedData() {
  if (!FLoadedData) {
    ClearData();
    return;
  }
  // Goes straight to SetData, so a stored record is neither scaled by the probe again nor used for
  // auto ranging.
  SetData(std::exchange(FLoadedData, nullptr));
}

void* TValidChannelKXData::GetDataPointer() {
  // The float copy is made on first use and kept until DropFloatCopy.
  if (!FDataArray.empty()) return FDataArray.data();
  const int64_t size = GetDataSize();
  // While loading, the stored record goes to the channel's own loader, not into a float copy
  // that the loaded record would replace at once.
  if (IsLoading() || size <= 0 || !FData) return nullptr;
  FDataArray.assign(size_t(size), 0);
  CopyKXDataSamples(this, FData, FDataArray.data(), FLastValue, true);
  // The last sample is kept for the next copy; back() is valid because size is above 0 here.
  FLastValue = FDataArray.back();
  return FDataArray.data();
}

bool TValidChannelKXData::GetSampleCodeRuns(TSampleCodeRuns& ARuns) {
  if (IsLoading() || GetDataSize() <= 0 || !FData) return false;
  return KXDataSampleCodeRuns(this, FData, ARuns);
}

bool TValidChannelKXData::GetIsRangeMaxReachable() {
  const int32_t nChan = GetChannelNr();
  const auto& limits = OwnerHW()->ChannelLimits();
  return nChan >= 0 && nChan < limits.size() && limits[nChan].bIsRangeMaxReachable;
}

void TValidChannelKXData::CheckAutoRange(const TKXDataPtr& AData) {
  TValidHW* owner = OwnerHW();
  const int32_t nChan = GetChannelNr();
  if (!AData || owner->Value(htHW, sgDevice, ss::AutoRanging, nChan) == 0) return;
  if (owner->Table().ChangeSet(nChan, htHW, sgNext) & SettingBit(ss::Ranges)) return;
  const int64_t range = owner->Value(htHW, sgDevice, ss::Range, nChan);
  const double r = RangeAt(sgDevice);
  const bool ohm = owner->Value(htHW, sgDevice, ss::Coupling, nChan) == kCouplingOhm;
  auto outside = [&](double x) { return IsSomeOutOfRange(AData, ohm ? 0 : -x, x); };
  const QList<int64_t>& ranges = RangesAt(sgDevice);
  if (ranges.isEmpty()) return;
  // The search relies on ascending ranges and takes the nearest larger or smaller one. The limits
  // leave a gap against switching to and fro: 0.37 is 0.925 / 2.5, so on range 2 a signal within
  // 0.74 steps down to 0.8, where the upper limit is again 0.74.
  if (range < ranges.last() && outside(0.925 * r)) {
    for (int32_t i = 1; i < ranges.size(); ++i)
      if (ranges[i] > range) return ApplyAutoRange(ranges, i);
    return;
  }
  if (range > ranges.first() && !outside(0.37 * r)) {
    for (int32_t i = int32_t(ranges.size()) - 2; i >= 0; --i)
      if (ranges[i] < range) return ApplyAutoRange(ranges, i);
  }
}

void TValidChannelKXData::ApplyAutoRange(const QList<int64_t>& ranges, int32_t index) {
  const double v = double(ranges[index]) / kRangeScale;
  // A range beyond the limits is dropped, not clamped, so the present range stays.
  if (v < AutoRangeMin() || v > AutoRangeMax()) return;
  TValidHW* owner = OwnerHW();
  const int32_t nChan = GetChannelNr();
  // Only the next level is written, and before the notification, so that listeners read the new
  // range.
  owner->Table().StoreValue(htHW, sgNext, ss::Range, nChan, ranges[index]);
  NextSettings()->Changed(SettingBit(ss::Range));
  owner->Table().ChangeSet(nChan, htHW, sgNext) |= SettingBit(ss::Range);
}

bool TValidChannelKXData::HoldsCompleteBlock() {
  // Parts of a stream and records of another length do not count, and a change of probe or unit
  // leaves them as they are.
  return FData && GetDataPartKind(FData) == dbtBlock && GetBaseLength(FData, nullptr) == GetDataSize();
}

void TValidChannelKXData::ProbeGainChanged(double gain) {
  if (HoldsCompleteBlock()) {
    TChangeHold hold(this, false);
    // The data already contain the previous gain, so only the ratio is applied: from 10 to 2 the
    // factor is 0.2.
    SetData(ScaleData(FData, GetProbeGain() / ProbeGainPrevious(), 0, kNoUnit));
    UpdateMinMaxVal();
  }
  TValidChannel::ProbeGainChanged(gain);
}

void TValidChannelKXData::ProbeOffsetChanged(double offset) {
  // The gain change already rescaled the data, offset included.
  if (ProbeOffsetChangedByProbeGain()) return;
  if (HoldsCompleteBlock()) {
    TChangeHold hold(this, false);
    // Only the difference is added: from 0.5 to 0.7 the data move by 0.2.
    SetData(ScaleData(FData, 1, ProbeOffset() - ProbeOffsetPrevious(), kNoUnit));
    UpdateMinMaxVal();
  }
  TValidChannel::ProbeOffsetChanged(offset);
}

void TValidChannelKXData::SetUnitEx(const QString& unit, bool force) {
  if (!HoldsCompleteBlock()) {
    TValidChannel::SetUnitEx(unit, force);
    return;
  }
  TChangeHold hold(this, false);
  const QString before = GetUnit();
  TValidChannel::SetUnitEx(unit, force);
  // Factor 1 and offset 0 leave the values alone and change just the unit. The data are checked
  // again because the base call came in between.
  if (GetUnit() != before && FData && GetBaseLength(FData, nullptr) == GetDataSize())
    SetData(ScaleData(FData, 1, 0, GetUnit()));
}

void TValidChannelKXData::ConnectEvents() {
  TValidChannel::ConnectEvents();
  ClearData();
}

uint32_t TValidChannelKXData::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // Must precede the base call: GetDataPointer returns an existing float copy even while loading,
  // and null only once it is gone.
  if (!(dwOptions & instrument_chunk::kSettingsOnly)) DropFloatCopy();
  uint32_t result = TValidChannel::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  FLoadedData = nullptr;
  if (dwOptions & (instrument_chunk::kSettingsOnly | kWithoutData)) return result;
  IWorkerLoadIFFData* loader = OwnerKXData()->OldDataLoader();
  loader->SetChunk(AIFF, AChunk);
  try {
    FLoadedData = loader->Process();
  } catch (const std::exception& e) {
    // Damaged stored data leave the channel empty; its settings are kept.
    qWarning("Stored data of channel %d not loaded: %s", GetChannelNr() + 1, e.what());
  }
  // A loaded record takes kWithoutData out of the result; after a failed load the base's answer
  // stands.
  if (FLoadedData) result &= ~kWithoutData;
  return result;
}
