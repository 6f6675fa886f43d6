/*
 * Connects one channel to its instrument's settings table and passes setting changes on to the
 * signal. Construction registers the channel with the owner and reads its connector data;
 * AfterConstruction then takes over the record length. Later, NotifySettingsChanged informs the
 * settings and trigger objects and, for the current level, raises the signal's change flags.
 * MeasurementCompleted runs that step first and then announces or clears the data.
 */
#include "instruments/valid_channel.h"

#include "instruments/channel_change_flags.h"
#include "instruments/control_settings.h"
#include "instruments/valid_hw.h"
#include "instruments/valid_hw_internal.h"

using namespace valid_hw;

TValidChannel::TValidChannel(TValidHW* owner, int32_t nChan) : TCustomTriggerChannel(owner, nChan), FOwnerHW(owner) {
  owner->RegisterChannel(nChan, this);
  // The channel strings and flags read here are numbered from 1, the limits and the table from 0.
  const int32_t nr = nChan + 1;
  // Exact case: "ban" means the default.
  if (owner->ReadChannelString(nr, QStringLiteral("ConnectorType"), QStringLiteral("BNC")) == QLatin1String("BAN"))
    SetConnectorKind(ckDualBanana);
  FIsDifferential = owner->ReadChannelBool(nr, QStringLiteral("InputDifferential"), false);
  if (nChan >= 0 && nChan < owner->ChannelLimits().size() && owner->ChannelLimits()[nChan].bHasConnectionTest)
    FConnectionTest = NewObject<TConTestChanIndependent>(OwnUnknown());
  SetShowProbeGain(true);
}

const TSignalClass& TValidChannel::SignalClass() const {
  static const TSignalClass cls{kClassGUID, QString::fromLatin1(kClassName), nullptr};
  return cls;
}

TValidChannel::~TValidChannel() {
  // The pointer is cleared before the object is freed, so a query arriving during Free finds no
  // connection test.
  if (FConnectionTest) std::exchange(FConnectionTest, nullptr)->Free();
}

void TValidChannel::AfterConstruction() {
  // SetDataSize is virtual; called from the constructor it would not reach an override in a
  // descendant.
  SetDataSize(FOwnerHW->Value(htHW, sgCur, ss::DataSize, GetChannelNr()));
  TCustomTriggerChannel::AfterConstruction();
}

bool TValidChannel::GetOwnInterface(const QUuid& iid, void** obj) {
  // Without a connection test the interface is refused here and the base class is not asked.
  if (iid == IChannelConnectionTest::IID) return FConnectionTest && FConnectionTest->QueryInterface(iid, obj) == S_OK;
  return TCustomTriggerChannel::GetOwnInterface(iid, obj);
}

ComPtr<IChannelConnectionTest> TValidChannel::GetConnectionTest() {
  if (!FConnectionTest) return nullptr;
  return ComPtr<IChannelConnectionTest>(static_cast<IChannelConnectionTest*>(FConnectionTest));
}

void TValidChannel::InitObjects() {
  TCustomTriggerChannel::InitObjects();
  const int32_t nChan = GetChannelNr();
  if (nChan < 0 || nChan >= FOwnerHW->ChannelLimits().size()) return;
  const TChannelLimits& limits = FOwnerHW->ChannelLimits()[nChan];
  if (!limits.bHasEarthlock) return;
  FEarthlockThresholdMin = double(limits.nEarthlockThresholdMin) / kFractionScale;
  FEarthlockThresholdMax = double(limits.nEarthlockThresholdMax) / kFractionScale;
  FEarthlockThresholds = EarthlockThresholds(FEarthlockThresholdMin, FEarthlockThresholdMax);
}

void TValidChannel::SetDataSize(int64_t value) {
  TSettingsTable& t = FOwnerHW->Table();
  const int32_t index = GetChannelNr();
  if (t.IsChannel(index) && value != t.Value(htHW, sgCur, ss::DataSize, index)) {
    // Past the change bits: the next start sends the next level's record length again.
    for (const int32_t i : {index, -1}) {
      t.StoreValue(htHW, sgCur, ss::DataSize, i, value);
      if (value != t.Value(htHW, sgNext, ss::DataSize, i)) t.ChangeSet(i, htHW, sgNext) |= SettingBit(ss::DataSize);
    }
  }
  TCustomTriggerChannel::SetDataSize(value);
}

void TValidChannel::NotifySettingsChanged(TSettingsGroupEx level, TSettingMask flags, TSettingMask triggerFlags) {
  if (level == sgCur)
    CurrentSettings()->Changed(flags);
  else
    NextSettings()->Changed(flags);
  if (Trigger()) Trigger()->Changed(TSettingsGroup(level & 1), triggerFlags);
  if (level != sgCur || !ChangeConcernsSignal(flags, triggerFlags)) return;
  TChannelChange change;
  change.flags = flags;
  change.triggerFlags = triggerFlags;
  change.mode = FOwnerHW->Mode();
  change.enabled = CurrentSettings()->GetEnabled();
  change.preSamples = FOwnerHW->Value(htTR, sgCur, ts::PreSamples, -1) != 0;
  // The length comes from the instrument's settings and is taken over before Changed, so listeners
  // already find the new one. A refused read leaves the length as it was.
  if (flags & SettingBit(ss::DataSize)) {
    int64_t dataSize = 0;
    if (FOwnerHW->CurrentSettings()->Get(ss::DataSize, dataSize) >= 0) SetDataSize(dataSize);
  }
  Changed(SignalChangeFlags(change));
}

void TValidChannel::MeasurementCompleted(TSettingMask flags, TSettingMask triggerFlags) {
  // Settings go first, so that the data step already works with the new record length.
  NotifySettingsChanged(sgCur, flags, triggerFlags);
  if (flags & kNewDataBit)
    MeasurementDataReady();
  else
    ClearData();
}
