/*
 * Routes reads and writes of trigger settings to methods that take an index, and mirrors the state
 * of the trigger inputs into the item list. CreateObjects wraps the own trigger around callbacks
 * that end in the virtual index methods, then registers items for whichever input and output lists
 * already exist, so a descendant has to build the lists first. ConnectEvents hooks OnChanging,
 * from where a change runs through TriggerSettingsChanging and TriggerChanged to
 * UpdateTriggerInputItems.
 */
#include "generator/trigger_fg.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "instruments/owner_triggers.h"
#include "instruments/trigger_inputs.h"
#include "instruments/trigger_outputs.h"
#include "instruments/trigger_texts.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/item_names.h"

namespace ts = trigger_setting;

namespace {

// Item paths take their text IDs as int.
constexpr int32_t kTextTrigger = KXID_TRIGGER_10008B, kTextTriggerOutput = KXID_TRIGGER_OUTPUT;
constexpr TUICategory kCategoryTriggers = 5000;
// Product and input ID for which RegisterTriggerInputItems replaces the usual input name; both
// have to match.
constexpr uint32_t kProductQV3 = 13, kExternalInputOfQV3 = 0x300200;
// 0.1 s as seconds * 2^32.
constexpr int64_t kDefaultTimeOut = 429496730;

}  // namespace

TCustomTriggerFG::TCustomTriggerFG(IInterface* controller) : TCustomFG(controller) {}

// Each pointer is cleared before its object is freed, so a call that comes back during Free, such
// as an interface query, finds null instead of a half-destroyed object.
TCustomTriggerFG::~TCustomTriggerFG() {
  if (FTrig) std::exchange(FTrig, nullptr)->Free();
  if (FTriggerInputs) std::exchange(FTriggerInputs, nullptr)->Free();
  if (FTriggerOutputs) std::exchange(FTriggerOutputs, nullptr)->Free();
}

bool TCustomTriggerFG::GetOwnInterface(const QUuid& iid, void** obj) {
  // Without an own trigger the query goes on to the base class, whereas a missing input or output
  // list answers false at once.
  if ((iid == ITrigger::IID || iid == IInstrumentTrigger::IID) && FTrig) return FTrig->QueryInterface(iid, obj) == S_OK;
  if (iid == ITriggerInputs::IID) return FTriggerInputs && FTriggerInputs->QueryInterface(iid, obj) == S_OK;
  if (iid == ITriggerOutputs::IID) return FTriggerOutputs && FTriggerOutputs->QueryInterface(iid, obj) == S_OK;
  return TCustomFG::GetOwnInterface(iid, obj);
}

// E_NOTIMPL is the good result: the index is valid and this class has no answer, which an override
// takes as leave to go on. The sum is formed in 64 bits so that it cannot overflow. With no
// channels and three inputs, -1 to 2 pass.
HRESULT TCustomTriggerFG::CheckTriggerIndex(int32_t index) const {
  if (Destroying()) return E_ACCESSDENIED;
  if (index < -1 || int64_t(index) > int64_t(FChannelCount) + FTriggerInputCount - 1) return E_INVALIDARG;
  return E_NOTIMPL;
}

HRESULT TCustomTriggerFG::PutTriggerInputCurrent(TSettingIndex, int32_t index, int64_t) {
  return CheckTriggerIndex(index);
}
HRESULT TCustomTriggerFG::PutTriggerInputNext(TSettingIndex, int32_t index, int64_t) {
  return CheckTriggerIndex(index);
}

HRESULT TCustomTriggerFG::GetTriggerInputCurrent(TSettingIndex, int32_t index, int64_t& n) {
  const HRESULT result = CheckTriggerIndex(index);
  // The value is cleared for a refused index but left as it was on E_NOTIMPL, so an override that
  // then refuses the setting has to clear it itself.
  if (result != E_NOTIMPL) n = 0;
  return result;
}

HRESULT TCustomTriggerFG::GetTriggerInputNext(TSettingIndex setting, int32_t index, int64_t& n) {
  // The qualified name bypasses virtual dispatch, so an override of GetTriggerInputCurrent does
  // not change what this method answers.
  return TCustomTriggerFG::GetTriggerInputCurrent(setting, index, n);
}

QString TCustomTriggerFG::TriggerInputItemName(int32_t input, const char* property) const {
  // An input outside the list, or one asked for before the items are registered, yields a path
  // with an empty name instead of an index error.
  const QString name = input >= 0 && input < FTriggerInputNames.size() ? FTriggerInputNames[input] : QString();
  return ItemPathToString(QLatin1String(property), {kTextTrigger, name});
}

void TCustomTriggerFG::CreateObjects() {
  // The callbacks hold a plain this pointer, which works because the destructor frees the trigger
  // before the generator is gone.
  FTrig = NewObject<TInstrumentTrigger>(
      OwnUnknown(), [this](uint32_t code) { return TSettingMask(GetNativeSupports(code)); },
      [this](uint32_t code) { return TSettingMask(GetNativeSupportsNext(code)); },
      [this](TSettingIndex s, int64_t n) { return PutTriggerCurrent(s, n); },
      [this](TSettingIndex s, int64_t& n) { return GetTriggerCurrent(s, n); },
      [this](TSettingIndex s, int64_t n) { return PutTriggerNext(s, n); },
      [this](TSettingIndex s, int64_t& n) { return GetTriggerNext(s, n); });
  if (FTriggerInputs) RegisterTriggerInputItems();
  if (FTriggerOutputs) RegisterTriggerOutputItems();
  TCustomFG::CreateObjects();
}

void TCustomTriggerFG::RegisterTriggerInputItems() {
  TKxInterfaceItemListObject* items = InterfaceItems();
  FTriggerInputNames.clear();
  for (int32_t k = 0; k < FTriggerInputs->GetCount(); ++k) {
    TTriggerInput* input = FTriggerInputs->GetInputObject(k);
    // The name must be appended before any item of this input is registered, since
    // TriggerInputItemName(k, ...) looks it up at position k.
    FTriggerInputNames << (FProductID == kProductQV3 && input->GetID() == kExternalInputOfQV3
                               ? UIString(KXID_EXTERNAL_TRIGGER_INPUT)
                               : TriggerInputIDToText(input->GetID(), {}, true));
    auto* current = static_cast<TTriggerInputSettings*>(input->Current());
    // The native mask decides, not the momentary one, so an item's existence is settled here and
    // later changes merely show, hide, enable or disable it.
    if (current->GetNativeSupportsSet() & SettingBit(ts::Kind)) {
      items->RegisterInterfaceItem(current, TriggerInputItemName(k, "Used"), KXID_ENABLED, kCategoryTriggers);
      items->RegisterInterfaceItem(current, TriggerInputItemName(k, "Kind"), KXID_KIND, kCategoryTriggers);
    } else {
      // With no kind to choose, the single item carries the input's name as its text instead of
      // the general one for enabling.
      items->RegisterInterfaceItem(current, TriggerInputItemName(k, "Used"), FTriggerInputNames.back(),
                                   kCategoryTriggers);
    }
  }
}

void TCustomTriggerFG::RegisterTriggerOutputItems() {
  TKxInterfaceItemListObject* items = InterfaceItems();
  for (int32_t k = 0; k < FTriggerOutputs->GetCount(); ++k) {
    TCustomTriggerOutput* output = FTriggerOutputs->GetOutputObject(k);
    // Output paths are built on the spot from the ID's text; no name list is kept for them as
    // there is for the inputs.
    const QVariantList path{kTextTriggerOutput, TriggerOutputIDToText(output->GetID(), {}, true)};
    items->RegisterInterfaceItem(output, ItemPathToString(QStringLiteral("Enabled"), path), KXID_ENABLED,
                                 kCategoryTriggers);
    items->RegisterInterfaceItem(output, ItemPathToString(QStringLiteral("Event"), path), KXID_KIND, kCategoryTriggers);
  }
}

void TCustomTriggerFG::InitObjects() {
  // With any other user count the trigger settings stay as they are, so the defaults do not
  // overwrite settings already in use.
  if (GetUserCount() == 1) {
    TCachedSettings* next = FTrig->Next();
    next->HoldChanges();
    // 0.1 * 4294967296 is 429496729.6, rounded up in the constant. The results of these writes are
    // ignored, so a trigger that refuses them does not stop the initialization.
    next->Put(ts::TimeOut, kDefaultTimeOut);
    next->Put(ts::SourceOR, 0);
    next->Put(ts::SourceAND, 0);
    next->ReleaseChanges();
  }
  TCustomFG::InitObjects();
}

void TCustomTriggerFG::ConnectEvents() {
  const auto handler = [this](TCustomSettings* sender) { TriggerSettingsChanging(sender); };
  FTrig->Current()->OnChanging = handler;
  if (FTriggerInputs)
    for (int32_t k = 0; k < FTriggerInputs->GetCount(); ++k) {
      // A mask with all bits set forces a first full update, because visibility and enabling are
      // otherwise recomputed only when the matching support mask changes.
      UpdateTriggerInputItems(FChannelCount + k, ~TSettingMask(0));
      FTriggerInputs->GetInputObject(k)->Current()->OnChanging = handler;
    }
  TCustomFG::ConnectEvents();
}

// The sender is identified by comparing pointers, which gives the index to report: -1 for the own
// trigger, FChannelCount + k for input k. An unknown sender is ignored.
void TCustomTriggerFG::TriggerSettingsChanging(TCustomSettings* sender) {
  if (sender == FTrig->Current()) {
    TriggerChanged(-1, sender->PendingChanges());
    return;
  }
  if (FTriggerInputs)
    for (int32_t k = 0; k < FTriggerInputs->GetCount(); ++k)
      if (sender == FTriggerInputs->GetInputObject(k)->Current()) {
        TriggerChanged(FChannelCount + k, sender->PendingChanges());
        return;
      }
}

void TCustomTriggerFG::TriggerChanged(int32_t index, TSettingMask changes) { UpdateTriggerInputItems(index, changes); }

void TCustomTriggerFG::UpdateTriggerInputItems(int32_t index, TSettingMask changes) {
  const int32_t k = index - FChannelCount;
  // The own trigger arrives as index -1 and gives a negative k, so it leaves here; it has no items
  // of its own.
  if (!FTriggerInputs || k < 0 || k >= FTriggerInputs->GetCount()) return;
  TCachedSettings* current = FTriggerInputs->GetInputObject(k)->Current();
  TKxInterfaceItemListObject* items = InterfaceItems();
  const QString used = TriggerInputItemName(k, "Used"), kind = TriggerInputItemName(k, "Kind");
  if (changes & SettingBit(kSupportsGetSetting)) {
    const TSettingMask readable = current->GetSupportsGet();
    items->SetVisible(used, (readable & SettingBit(ts::Used)) != 0);
    // Kind is updated even for an input that registered no such item, so the item list has to cope
    // with an unknown path.
    items->SetVisible(kind, (readable & SettingBit(ts::Kind)) != 0);
  }
  if (changes & SettingBit(kSupportsSetSetting)) {
    const TSettingMask writable = current->GetSupportsSet();
    items->SetEnabled(used, (writable & SettingBit(ts::Used)) != 0);
    items->SetEnabled(kind, (writable & SettingBit(ts::Kind)) != 0);
  }
  if (changes & SettingBit(ts::Used)) items->Changed(used);
  if (changes & SettingBit(ts::Kind)) items->Changed(kind);
}

uint32_t TCustomTriggerFG::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomFG::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  // Own trigger, inputs and outputs follow the base class in the order in which SaveToIFFStreamInt
  // writes them; keep the two in step. The result returned is that of the base class alone.
  FTrig->LoadFromIFFStream(AIFF, AChunk, dwOptions);
  if (FTriggerInputs) FTriggerInputs->LoadFromIFFStream(AIFF, AChunk, dwOptions);
  if (FTriggerOutputs) FTriggerOutputs->LoadFromIFFStream(AIFF, AChunk);
  return result;
}

uint32_t TCustomTriggerFG::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomFG::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  bool parentChunk = false;
  // The own trigger works on a copy of the chunk pointer, so the lists are still saved under
  // AChunk whatever happens to the copy.
  PChunkItem chunk = AChunk;
  FTrig->SaveToIFFStream(AIFF, chunk, parentChunk, dwOptions);
  if (FTriggerInputs) FTriggerInputs->SaveToIFFStream(AIFF, AChunk, dwOptions);
  if (FTriggerOutputs) FTriggerOutputs->SaveToIFFStream(AIFF, AChunk);
  return result;
}
