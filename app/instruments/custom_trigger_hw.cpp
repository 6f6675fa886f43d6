#include "instruments/custom_trigger_hw.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "instruments/custom_channel.h"
#include "instruments/model_product_ids.h"
#include "instruments/trigger_items.h"
#include "instruments/trigger_texts.h"
#include "objectmodel/items/item_forwarders.h"
#include "objectmodel/items/item_names.h"
#include "objectmodel/routines/general_routines.h"
#include "objectmodel/values/unit_constants.h"

#include <cmath>

namespace ts = trigger_setting;
namespace ss = scope_setting;

namespace {

// Item paths take their text IDs as int.
constexpr int32_t kTextTrigger = KXID_TRIGGER_10008B, kTextTriggerOutput = KXID_TRIGGER_OUTPUT;
constexpr uint32_t kExternalInputOfQV = 0x300100;
constexpr TUICategory kCategoryTriggerOutput = 3000, kCategoryInstrumentTrigger = 3500;
constexpr int16_t kForwardedCategoryMin = 3000, kForwardedCategoryMax = 3500;

// The models whose external input has a name of its own.
bool IsQVModel(uint32_t kind) { return kind == 13 || kind == 15 || kind == 20; }

QString EnglishText(uint32_t id) { return EnglishStrings ? EnglishStrings->GetItem(id) : QString(); }

TKxPropertyObject* PropertyItem(TKxInterfaceItemListObject* items, const QString& name) {
  return dynamic_cast<TKxPropertyObject*>(items->InterfaceItemObjectOf(name));
}

QList<double> Steps(double step, int32_t count) {
  QList<double> values;
  for (int32_t i = 0; i < count; ++i) values.append(i * step);
  return values;
}

}  // namespace

TCustomTriggerHW::TCustomTriggerHW(const QString& path) : TCustomHW(path) {}

TCustomTriggerHW::~TCustomTriggerHW() {
  if (FTrig) std::exchange(FTrig, nullptr)->Free();
  if (FTriggerInputs) std::exchange(FTriggerInputs, nullptr)->Free();
  if (FTriggerOutputs) std::exchange(FTriggerOutputs, nullptr)->Free();
}

bool TCustomTriggerHW::GetOwnInterface(const QUuid& iid, void** obj) {
  if ((iid == ITrigger::IID || iid == IInstrumentTrigger::IID) && FTrig) return FTrig->QueryInterface(iid, obj) == S_OK;
  if (iid == ITriggerInputs::IID) return FTriggerInputs && FTriggerInputs->QueryInterface(iid, obj) == S_OK;
  if (iid == ITriggerOutputs::IID) return FTriggerOutputs && FTriggerOutputs->QueryInterface(iid, obj) == S_OK;
  return TCustomHW::GetOwnInterface(iid, obj);
}

void TCustomTriggerHW::CreateTriggerInputs(int32_t count) {
  FTriggerInputCount = count;
  if (count <= 0 || FTriggerInputs) return;
  FTriggerInputs = NewObject<TCustomTriggerInputs>(
      OwnUnknown(), [this](uint32_t selector) { return NativeSupportsCurrent(selector); },
      [this](uint32_t selector) { return NativeSupportsNext(selector); },
      [this](TSettingIndex s, int32_t index, int64_t n) { return SetTRCurrentIndex(s, index, n); },
      [this](TSettingIndex s, int32_t index, int64_t& n) { return GetTRCurrentIndex(s, index, n); },
      [this](TSettingIndex s, int32_t index, int64_t n) { return SetTRNextIndex(s, index, n); },
      [this](TSettingIndex s, int32_t index, int64_t& n) { return GetTRNextIndex(s, index, n); });
  FTriggerInputs->SetIndexOffset(int32_t(GetChannelCount()));
  FTriggerInputs->SetCount(count);
}

void TCustomTriggerHW::CreateTriggerOutputs(int32_t count) {
  FTriggerOutputCount = count;
  if (count <= 0 || FTriggerOutputs) return;
  FTriggerOutputs = NewObject<TCustomTriggerOutputs>(OwnUnknown());
  FTriggerOutputs->SetOutputObjectClass(FTriggerOutputClass);
  FTriggerOutputs->SetCount(count);
}

// ---- values ----

HRESULT TCustomTriggerHW::CheckTriggerAccess(int32_t index) {
  if (Destroying()) return E_ACCESSDENIED;
  const int64_t last = int64_t(GetChannelCount()) + (FTriggerInputs ? FTriggerInputs->GetCount() : 0) - 1;
  if (index < -1 || index > last) return E_INVALIDARG;
  return E_NOTIMPL;
}

HRESULT TCustomTriggerHW::SetTRCurrentIndex(TSettingIndex, int32_t index, int64_t) { return CheckTriggerAccess(index); }
HRESULT TCustomTriggerHW::SetTRNextIndex(TSettingIndex, int32_t index, int64_t) { return CheckTriggerAccess(index); }

HRESULT TCustomTriggerHW::GetTRCurrentIndex(TSettingIndex, int32_t index, int64_t& n) {
  const HRESULT result = CheckTriggerAccess(index);
  if (result != E_NOTIMPL) n = 0;
  return result;
}

HRESULT TCustomTriggerHW::GetTRNextIndex(TSettingIndex setting, int32_t index, int64_t& n) {
  return TCustomTriggerHW::GetTRCurrentIndex(setting, index, n);
}

double TCustomTriggerHW::MeasurementStartTime() {
  const double now = NowSeconds() / 86400;
  if (!FTrig) return TCustomHW::MeasurementStartTime();
  const double frequency = CurrentSettings()->GetSampleFrequency();
  const double postTrigger =
      double(CurrentSettings()->GetDataSize()) * (1 - FTrig->SettingsObject(sgCur)->GetPreSamples());
  // Traps are off: a zero sample frequency gives a duration that is not finite, not an error.
  const double duration = postTrigger / frequency / 86400;
  return std::isfinite(duration) ? now - duration : now;
}

// ---- items ----

void TCustomTriggerHW::CreateObjects() {
  TCustomHW::CreateObjects();
  FTrig = NewObject<TInstrumentTrigger>(
      OwnUnknown(), [this](uint32_t selector) { return NativeSupportsCurrent(selector); },
      [this](uint32_t selector) { return NativeSupportsNext(selector); },
      [this](TSettingIndex s, int64_t n) { return SetTRCurrent(s, n); },
      [this](TSettingIndex s, int64_t& n) { return GetTRCurrent(s, n); },
      [this](TSettingIndex s, int64_t n) { return SetTRNext(s, n); },
      [this](TSettingIndex s, int64_t& n) { return GetTRNext(s, n); });
  FTrig->Next()->OnChanging = [this](TCustomSettings* sender) { InstrumentTriggerChanging(sender); };
  if (FTriggerInputs) {
    ForwardChannelTriggerItems();
    RegisterTriggerInputItems();
  }
  if (FTriggerOutputs) RegisterTriggerOutputItems();
  RegisterInstrumentTriggerItems();
}

void TCustomTriggerHW::ForwardChannelTriggerItems() {
  for (int32_t i = 0; i < int32_t(GetChannelCount()); ++i) {
    TCustomChannel* channel = ChannelObject(i);
    ComPtr<IKxInterfaceItemList> items = channel ? QueryAs<IKxInterfaceItemList>(channel) : nullptr;
    if (!items) continue;
    const QString prefix = ItemPathToString(QString(), {kTextTrigger, EnglishText(KXID_CH) + QString::number(i + 1)});
    for (int32_t k = 0; k < items->GetCount(); ++k) {
      const ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(k);
      if (!item || item->GetCategory() < kForwardedCategoryMin || item->GetCategory() > kForwardedCategoryMax) continue;
      if (ComPtr<IKxInterfaceItem> forwarder = CreateItemForwarder(item.get(), OwnUnknown(), prefix))
        InterfaceItems()->RegisterForwardInterfaceItem(forwarder.get());
    }
  }
}

QString TCustomTriggerHW::TriggerInputLabel(TTriggerInput* input) {
  if (IsQVModel(GetKind()) && input->GetID() == kExternalInputOfQV) return UIString(KXID_EXTERNAL);
  return TriggerInputIDToText(input->GetID(), FSubDeviceInfo, true);
}

void TCustomTriggerHW::RegisterTriggerInputItems() {
  FTriggerInputLabels.clear();
  for (int32_t k = 0; k < FTriggerInputs->GetCount(); ++k) {
    TTriggerInput* input = FTriggerInputs->GetInputObject(k);
    FTriggerInputLabels.push_back(TriggerInputLabel(input));
    RegisterTriggerItems(input, input->GetName(), {kTextTrigger, FTriggerInputLabels.back()}, InterfaceItems(),
                         FUICategoryTriggerSource);
    input->Next()->OnChanging = [this](TCustomSettings* sender) { TriggerInputChanging(sender); };
  }
}

void TCustomTriggerHW::RegisterTriggerOutputItems() {
  for (int32_t k = 0; k < FTriggerOutputs->GetCount(); ++k) {
    TCustomTriggerOutput* output = FTriggerOutputs->GetOutputObject(k);
    const QVariantList path{kTextTriggerOutput, TriggerOutputIDToText(output->GetID(), FSubDeviceInfo, true)};
    InterfaceItems()->RegisterInterfaceItem(output, ItemPathToString(QStringLiteral("Enabled"), path), KXID_ENABLED,
                                            kCategoryTriggerOutput);
    InterfaceItems()->RegisterInterfaceItem(output, ItemPathToString(QStringLiteral("Event"), path), KXID_KIND,
                                            kCategoryTriggerOutput);
  }
}

void TCustomTriggerHW::RegisterInstrumentTriggerItems() {
  TKxInterfaceItemListObject* items = InterfaceItems();
  TInstrumentTriggerSettings* next = FTrig->SettingsObject(sgNext);
  const TSettingMask writable = next->GetNativeSupportsSet();
  auto registered = [&](const char* name, TSettingIndex setting, uint32_t textId) -> TKxPropertyObject* {
    if (!(writable & SettingBit(setting))) return nullptr;
    return dynamic_cast<TKxPropertyObject*>(
        items->RegisterInterfaceItem(next, QLatin1String(name), textId, kCategoryInstrumentTrigger));
  };
  if (auto* p = registered("PreSamples", ts::PreSamples, KXID_PRE_SAMPLES)) p->AddAttributeAllowedSet(Steps(0.1, 11));
  registered("PreSamplesValid", ts::HoldOff, KXID_PRE_SAMPLES_VALID);
  if (auto* p = registered("Delay", ts::Delay, KXID_DELAY)) {
    p->AddAttributeFloatMin(0);
    p->AddAttributeKxUnit(UnitSecond);
  }
  if (auto* p = registered("TimeOut", ts::TimeOut, KXID_TIME_OUT)) {
    p->AddAttributeFloatMin(-1);
    p->AddAttributeFloatMax(2147483648.0);
    p->AddAttributeKxUnit(UnitSecond);
    p->AddAttributeAllowedSet(QList<double>{-1, 0, 0.01, 0.1, 1, 10});
    p->AddAttributeValueAliases(QList<double>{-1}, QList<uint32_t>{KXID_INFINITE});
  }
}

void TCustomTriggerHW::InstrumentTriggerChanging(TCustomSettings* sender) {
  TKxInterfaceItemListObject* items = InterfaceItems();
  const TSettingMask pending = sender->PendingChanges();
  if (pending & SettingBit(ss::SupportsSet)) {
    const TSettingMask writable = FTrig->Next()->GetSupportsSet();
    const std::pair<const char*, TSettingIndex> enabledBy[] = {{"PreSamples", ts::PreSamples},
                                                               {"HoldOff", ts::HoldOff},
                                                               {"Delay", ts::Delay},
                                                               {"TimeOut", ts::TimeOut},
                                                               {"LevelMode", ts::LevelMode}};
    for (const auto& [name, setting] : enabledBy)
      items->SetEnabled(QLatin1String(name), (writable & SettingBit(setting)) != 0);
  }
  if (pending & SettingBit(ts::PreSamples)) items->Changed(QStringLiteral("PreSamples"));
  if (pending & SettingBit(ts::HoldOff)) {
    items->Changed(QStringLiteral("PreSamplesValid"));
    items->Changed(QStringLiteral("HoldOff"));
  }
  if (pending & SettingBit(ts::HoldOffMax)) items->AttributeChanged(QStringLiteral("HoldOff"), QStringLiteral("Max"));
  if (pending & SettingBit(ts::Delay)) items->Changed(QStringLiteral("Delay"));
  if (pending & SettingBit(ts::DelayMax)) items->AttributeChanged(QStringLiteral("Delay"), QStringLiteral("Max"));
  if (pending & SettingBit(ts::TimeOut)) items->Changed(QStringLiteral("TimeOut"));
}

void TCustomTriggerHW::TriggerInputChanging(TCustomSettings* sender) {
  for (int32_t k = 0; FTriggerInputs && k < FTriggerInputs->GetCount() && k < int32_t(FTriggerInputLabels.size());
       ++k) {
    TTriggerInput* input = FTriggerInputs->GetInputObject(k);
    if (input->Next() != sender) continue;
    UpdateTriggerItems(InterfaceItems(), input->Next(), {kTextTrigger, FTriggerInputLabels[size_t(k)]});
    return;
  }
}

void TCustomTriggerHW::NextSettingsChanged(TSettingMask flags) {
  TCustomHW::NextSettingsChanged(flags);
  const TSettingMask both = SettingBit(ss::SampleFrequency) | SettingBit(ss::DataSize);
  if (!(flags & both) || (NextSettings()->GetSupportsGet() & both) != both) return;
  TKxPropertyObject* preSamples = PropertyItem(InterfaceItems(), QStringLiteral("PreSamples"));
  if (!preSamples) return;
  const double dataSize = double(NextSettings()->GetDataSize());
  preSamples->AddAttributeAlternativeRanges({dataSize, dataSize / NextSettings()->GetSampleFrequency()}, {0, 0},
                                            {UnitFromTextID(KXID_UNIT_DATA_SIZE), UnitSecond}, true);
}

void TCustomTriggerHW::InitObjects() {
  if (GetUserCount() == 1) {
    TInstrumentTriggerSettings* current = FTrig->SettingsObject(sgCur);
    current->HoldChanges();
    current->SetPreSamples(0.2);
    current->SetTimeOut(0.1);
    current->SetSourceOR(1);
    current->SetSourceAND(0);
    current->ReleaseChanges();
  }
  TCustomHW::InitObjects();
}

// ---- storage ----

void TCustomTriggerHW::BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) {
  TCustomHW::BeforeLoadFromIFFStream(AIFF, AChunk, dwOptions);
  if (!(dwOptions & instrument_chunk::kSettingsOnly)) FTrig->Current()->HoldChanges();
  FTrig->Next()->HoldChanges();
  if (FTriggerInputs) {
    FTriggerInputs->HoldChanges();
    FTriggerInputs->Init();
  }
}

void TCustomTriggerHW::AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions,
                                              uint32_t& Result) {
  if (FTriggerInputs) FTriggerInputs->ReleaseChanges();
  if (!(dwOptions & instrument_chunk::kSettingsOnly)) FTrig->Current()->ReleaseChanges();
  FTrig->Next()->ReleaseChanges();
  TCustomHW::AfterLoadFromIFFStream(AIFF, AChunk, dwOptions, Result);
}

// The trigger loads before and after the instrument settings: what the first load could not
// write, because the instrument's settings limited it, the second one places.
uint32_t TCustomTriggerHW::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  FTrig->LoadFromIFFStream(AIFF, AChunk, dwOptions);
  const uint32_t result = TCustomHW::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  FTrig->LoadFromIFFStream(AIFF, AChunk, dwOptions);
  if (FTriggerInputs) FTriggerInputs->LoadFromIFFStream(AIFF, AChunk, dwOptions);
  if (FTriggerOutputs) FTriggerOutputs->LoadFromIFFStream(AIFF, AChunk);
  return result;
}

uint32_t TCustomTriggerHW::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomHW::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  bool parentChunk = false;
  PChunkItem chunk = AChunk;
  FTrig->SaveToIFFStream(AIFF, chunk, parentChunk, dwOptions);
  if (FTriggerInputs) FTriggerInputs->SaveToIFFStream(AIFF, AChunk, dwOptions);
  if (FTriggerOutputs) FTriggerOutputs->SaveToIFFStream(AIFF, AChunk);
  return result;
}
