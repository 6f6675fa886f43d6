#include "instruments/custom_trigger_channel.h"

#include "instruments/custom_trigger_hw.h"
#include "instruments/setting_scales.h"
#include "instruments/trigger_items.h"
#include "objectmodel/values/math_errors.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/signal.h"

namespace ts = trigger_setting;
namespace ss = scope_setting;

namespace {

TKxPropertyObject* PropertyItem(TKxInterfaceItemListObject* items, const char* name) {
  return dynamic_cast<TKxPropertyObject*>(items->InterfaceItemObjectOf(QLatin1String(name)));
}

}  // namespace

TCustomTriggerChannel::TCustomTriggerChannel(TCustomTriggerHW* parentHW, int32_t channelNr)
    : TCustomChannel(parentHW, channelNr) {}

TCustomTriggerChannel::~TCustomTriggerChannel() {
  if (FTrig) std::exchange(FTrig, nullptr)->Free();
}

TCustomTriggerHW* TCustomTriggerChannel::TriggerInstrument() const {
  return static_cast<TCustomTriggerHW*>(Instrument());
}

bool TCustomTriggerChannel::GetOwnInterface(const QUuid& iid, void** obj) {
  if ((iid == ITrigger::IID || iid == IChannelTrigger::IID) && FTrig) return FTrig->QueryInterface(iid, obj) == S_OK;
  return TCustomChannel::GetOwnInterface(iid, obj);
}

HRESULT TCustomTriggerChannel::SetTRCurrent(TSettingIndex setting, int64_t n) {
  if (!Instrument()) return E_ACCESSDENIED;
  return TriggerInstrument()->SetTRCurrentIndex(setting, GetChannelNr(), n);
}
HRESULT TCustomTriggerChannel::GetTRCurrent(TSettingIndex setting, int64_t& n) {
  if (!Instrument()) return (n = 0, E_ACCESSDENIED);
  return TriggerInstrument()->GetTRCurrentIndex(setting, GetChannelNr(), n);
}
HRESULT TCustomTriggerChannel::SetTRNext(TSettingIndex setting, int64_t n) {
  if (!Instrument()) return E_ACCESSDENIED;
  return TriggerInstrument()->SetTRNextIndex(setting, GetChannelNr(), n);
}
HRESULT TCustomTriggerChannel::GetTRNext(TSettingIndex setting, int64_t& n) {
  if (!Instrument()) return (n = 0, E_ACCESSDENIED);
  return TriggerInstrument()->GetTRNextIndex(setting, GetChannelNr(), n);
}

void TCustomTriggerChannel::CreateObjects() {
  TCustomChannel::CreateObjects();
  FTrig = NewObject<TChannelTrigger>(
      OwnUnknown(), [this](uint32_t selector) { return NativeSupportsCurrent(selector); },
      [this](uint32_t selector) { return NativeSupportsNext(selector); },
      [this](TSettingIndex s, int64_t n) { return SetTRCurrent(s, n); },
      [this](TSettingIndex s, int64_t& n) { return GetTRCurrent(s, n); },
      [this](TSettingIndex s, int64_t n) { return SetTRNext(s, n); },
      [this](TSettingIndex s, int64_t& n) { return GetTRNext(s, n); });
  FTrig->SetOnCurrentChangedCalled({this, [](void* self, IInterface*, uint64_t mask) {
                                      static_cast<TCustomTriggerChannel*>(self)->TriggerChanged(mask);
                                    }});
  RegisterTriggerItems(FTrig, QStringLiteral("Not used"), {}, InterfaceItems(),
                       TriggerInstrument()->UICategoryTriggerSource());
  if (FTrig->Next()->GetNativeSupportsSet() & SettingBit(ts::LevelMode)) UpdateLevelItemKind();
  FTrig->Next()->OnChanging = [this](TCustomSettings* sender) { ChannelTriggerChanging(sender); };
}

void TCustomTriggerChannel::ChannelTriggerChanging(TCustomSettings* sender) {
  UpdateTriggerItems(InterfaceItems(), FTrig->Next(), {});
  if (sender->PendingChanges() & SettingBit(ts::LevelMode)) UpdateLevelItemKind();
}

void TCustomTriggerChannel::UpdateLevelItemKind() {
  const bool absolute = FTrig->SettingsObject(sgNext)->GetLevelMode() == tlmAbsolute;
  for (const char* name : {"Level", "Level2"}) {
    TKxPropertyObject* level = PropertyItem(InterfaceItems(), name);
    if (!level) continue;
    if (absolute) {
      level->AddAttributeIntDecimalCount(3, true);
      level->AddAttributeUnitPrefixAllowed(true, true);
      level->AddAttributeAlternativeRanges({}, {}, {}, true);
    } else {
      level->AddAttributeFloatGain(100, true);
      level->AddAttributeFloatOffset(0, true);
      level->AddAttributeIntDecimalCount(2, true);
      level->AddAttributeUnitPrefixAllowed(false, true);
      level->AddAttributeKxUnit(UnitPercent, true);
    }
  }
  UpdateLevelRanges();
}

void TCustomTriggerChannel::UpdateLevelRanges() {
  double min = 0, max = 0;
  if (!FTrig || !GetRangeBounds(sgNext, min, max)) return;
  const bool absolute = FTrig->SettingsObject(sgNext)->GetLevelMode() == tlmAbsolute;
  const QString unit = GetUnit();
  for (const char* name : {"Level", "Level2"}) {
    TKxPropertyObject* level = PropertyItem(InterfaceItems(), name);
    if (!level) continue;
    if (absolute) {
      level->AddAttributeFloatGain(max - min, true);
      level->AddAttributeFloatOffset(min, true);
      level->AddAttributeKxUnit(unit, true);
    } else {
      level->AddAttributeAlternativeRanges({max - min}, {min}, {unit}, true);
    }
  }
  for (const char* name : {"Hysteresis", "Hysteresis2"})
    if (TKxPropertyObject* hysteresis = PropertyItem(InterfaceItems(), name))
      hysteresis->AddAttributeAlternativeRanges({max - min}, {0}, {unit}, true);
}

void TCustomTriggerChannel::Changed(uint32_t changes) {
  TCustomChannel::Changed(changes);
  if (changes & change::Unit) UpdateLevelRanges();
}

void TCustomTriggerChannel::NextSettingsChanged(TSettingMask mask) {
  TCustomChannel::NextSettingsChanged(mask);
  if (mask & (SettingBit(ss::Coupling) | SettingBit(ss::Range))) UpdateLevelRanges();
}

void TCustomTriggerChannel::InitObjects() {
  if (Instrument()->GetUserCount() == 1) {
    TChannelTriggerSettings* current = FTrig->SettingsObject(sgCur);
    current->HoldChanges();
    current->SetKind(tkRisingEdge);
    current->SetLevel(0.5);
    current->SetHysteresis(0.05);
    current->ReleaseChanges();
  }
  TriggerChanged(~TSettingMask(0));
  TCustomChannel::InitObjects();
}

void TCustomTriggerChannel::TriggerChanged(TSettingMask settings) {
  if (settings & SettingBit(ts::PreSamples)) TCustomChannel::Changed(change::PreSamples);
}

int64_t TCustomTriggerChannel::GetPreSamples() {
  int64_t fraction = 0;
  if (!FTrig || FTrig->Current()->Get(ts::PreSamples, fraction) < 0) return 0;
  return RoundToInt64(double(GetDataSize()) * double(fraction) / kFractionScale);
}

void TCustomTriggerChannel::HoldAllChanges(bool fireChanging) {
  TCustomChannel::HoldAllChanges(fireChanging);
  FTrig->Current()->HoldChanges();
  FTrig->Next()->HoldChanges();
}

void TCustomTriggerChannel::ReleaseAllChanges() {
  FTrig->Current()->ReleaseChanges();
  FTrig->Next()->ReleaseChanges();
  TCustomChannel::ReleaseAllChanges();
}

void TCustomTriggerChannel::BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) {
  TCustomChannel::BeforeLoadFromIFFStream(AIFF, AChunk, dwOptions);
  if (!(dwOptions & instrument_chunk::kSettingsOnly)) FTrig->Current()->HoldChanges();
  FTrig->Next()->HoldChanges();
}

void TCustomTriggerChannel::AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions,
                                                   uint32_t& Result) {
  if (!(dwOptions & instrument_chunk::kSettingsOnly)) FTrig->Current()->ReleaseChanges();
  FTrig->Next()->ReleaseChanges();
  TCustomChannel::AfterLoadFromIFFStream(AIFF, AChunk, dwOptions, Result);
}

uint32_t TCustomTriggerChannel::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomChannel::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  FTrig->LoadFromIFFStream(AIFF, AChunk, dwOptions);
  return result;
}

uint32_t TCustomTriggerChannel::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomChannel::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  bool parentChunk = false;
  PChunkItem chunk = AChunk;
  FTrig->SaveToIFFStream(AIFF, chunk, parentChunk, dwOptions);
  return result;
}
