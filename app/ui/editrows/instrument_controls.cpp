/*
 * Builds the edit rows of instruments, channels and gain/offset objects, and registers these
 * builders by class. Each builder walks the object's items in their sorted order and hands most of
 * them to the row factory, while some names are held back for a group box, a shared row or another
 * position. Instruments and channels also get a row for the trigger settings; its action follows
 * those settings for its enabled state and opens the dialog through an installed hook.
 * RegisterInstrumentControls has to run before such an object gets its rows, or its own builder is
 * not found.
 */
#include "ui/editrows/instrument_controls.h"

#include "core/objects/common_interfaces.h"
#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/interface_item_list.h"
#include "objectmodel/items/item_list_routines.h"
#include "objectmodel/items/property_attributes.h"
#include "instruments/custom_trigger_channel.h"
#include "instruments/demo_hw.h"
#include "instruments/valid_channel.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "ui/editrows/action_rows.h"
#include "ui/editrows/button_group_rows.h"
#include "ui/editrows/edit_row_factory.h"
#include "ui/editrows/group_box_rows.h"
#include "ui/editrows/instrument_row.h"
#include "ui/editrows/object_edit_rows.h"
#include "ui/editrows/range_slider_row.h"
#include "ui/editrows/source_filter_row.h"
#include "ui/sourcerows/source_to_graph_edit_row.h"
#include "signals/source_sink.h"

#include <QGroupBox>

#include <string_view>
#include <utility>

namespace {

// A bit of the change mask, not a plain value: a mask of 6 contains it, a mask of 5 does not.
constexpr uint64_t kChangeSupportsSet = 2;

// Classes of later areas, by the identity they register under.
constexpr QUuid kLibKorvexHWClassGUID = KxGuid("{1A0A833C-33FF-4A68-BAB1-13BED7B6F55A}");
constexpr QUuid kLibKorvexChannelClassGUID = KxGuid("{A241A443-04C7-466C-B2D8-FA2BFF1FCB6D}");
constexpr QUuid kIOGainOffsetClassGUID = KxGuid("{75CDE129-8BEC-4D01-87E6-C45719A50811}");

TShowTriggerPropertiesForm& ShowTriggerPropertiesHook() {
  // Created on first use, so the hook can be installed from any start-up code, whatever the order
  // in which static objects are initialised.
  static TShowTriggerPropertiesForm hook;
  return hook;
}

// The object that owns an aggregated part and announces its going away; the object itself
// otherwise.
ComPtr<IInterface> OwnerOf(IInterface* object) {
  const ComPtr<IControlledObject> controlled = QueryAs<IControlledObject>(object);
  ComPtr<IInterface> controller = controlled ? controlled->GetController() : nullptr;
  // The fallback covers both an object that is not controlled and one whose controller is null.
  return controller ? controller : ComPtr<IInterface>(object);
}

void SetButtonsPerRow(TCustomEditRowFrame* row, int32_t count) {
  // The cast of a null row gives null, so callers may pass on the factory's result unchecked; rows
  // of other kinds are left as they are.
  if (auto* buttons = dynamic_cast<TKxPropertyEditRowFrameButtonGroup*>(row)) buttons->SetButtonsPerRow(count);
}

void AddTriggerPropertiesRow(IInterface* owner, QWidget* parent) {
  // A null owner, or one without ITrigger, simply gets no row.
  const ComPtr<ITrigger> trigger = owner ? QueryAs<ITrigger>(owner) : nullptr;
  if (!trigger) return;
  // The row holds the action; it goes with the row.
  const ComPtr<TTriggerPropertiesAction> action(NewObject<TTriggerPropertiesAction>(trigger.get(), nullptr));
  CreateInterfaceItemEditRowFrame(static_cast<IKxAction*>(action.get()), parent);
}

// The pre-trigger part also reads in samples and seconds of the record, which the record length
// and the sample frequency set without a change of the part itself.
void FollowRecordInSamplesAndSeconds(IInterface* instrument, TCustomEditRowFrame* row) {
  auto* propertyRow = dynamic_cast<TCustomKxPropertyEditRowFrame*>(row);
  if (!propertyRow) return;
  ComPtr<IKxProperty> dataSize, sampleFrequency;
  TryGetPropertyOfObject(instrument, QStringLiteral("DataSize"), dataSize);
  TryGetPropertyOfObject(instrument, QStringLiteral("SampleFrequency"), sampleFrequency);
  propertyRow->RefillOnChangesOf({dataSize.get(), sampleFrequency.get()});
}

// The items as rows inside a group box at the end of the panel; nothing without items.
template <class Group>
void AddGroupBox(IKxInterfaceItemList* items, uint32_t captionId, QWidget* parent,
                 const std::function<void(IKxInterfaceItem*, TCustomEditRowFrame*)>& adjust = {}) {
  if (items->GetCount() == 0) return;
  Group* group = Group::CreateControl(parent);
  group->GroupBox->setTitle(UIString(captionId) + QLatin1Char(':'));
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    const ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(i);
    if (!item) continue;
    TCustomEditRowFrame* row = CreateInterfaceItemEditRowFrame(item.get(), group->EditRows);
    // The factory may have returned null for this item, so adjust has to accept a null row.
    if (adjust) adjust(item.get(), row);
  }
  // Must follow the last row, because the box takes its size from the rows present at this moment.
  group->FixAlignment();
}

}  // namespace

void InstallShowTriggerPropertiesForm(TShowTriggerPropertiesForm hook) {
  ShowTriggerPropertiesHook() = std::move(hook);
}

// ATrigger must not be null, as it is used unchecked. The settings are fetched before
// UpdateEnabled, which reads them: without settings, or with settings that cannot be set, the
// action starts disabled.
TTriggerPropertiesAction::TTriggerPropertiesAction(ITrigger* ATrigger, IInterface* AController)
    : TKxInterfaceItemExternal(AController), FTriggerOwnerRef(new TObjectRef(nullptr, false), FreeReference) {
  SetItemName(QStringLiteral("TriggerProperties"));
  SetItemDisplayName(UIString(KXID_TRIGGER_PROPERTIES));
  FNextSettings = ATrigger->GetNext();
  UpdateEnabled();
  SetGroupable(false);
  SetShowsDialog(true);
  // The trigger's own hide events are not raised when its instrument goes: follow the owner.
  const ComPtr<IInterface> owner = OwnerOf(ATrigger);
  // Execute later takes the trigger from this list of objects, asking the owner for ITrigger; no
  // pointer to the trigger itself is kept.
  Add(owner.get());
  // The handler is in place before the reference gets the owner, so no hide event can fall in
  // between.
  FTriggerOwnerRef->OnObjectHiding = [this](TObjectRef*) { DetachFromSettings(); };
  FTriggerOwnerRef->SetIFace(owner.get());
  // DetachFromSettings removes the handler with the same pair of object and function, so both
  // places must change together.
  if (FNextSettings) FNextSettings->AddChangeHandler({this, &NextSettingsChanged});
}

TTriggerPropertiesAction::~TTriggerPropertiesAction() {
  // The hide callback is silenced first, then the change handler is removed; settings that outlive
  // the action would otherwise call NextSettingsChanged with a dangling pointer.
  FTriggerOwnerRef->OnObjectHiding = nullptr;
  DetachFromSettings();
}

void TTriggerPropertiesAction::DetachFromSettings() {
  // The member is emptied before the handler is removed, so a second call does nothing, as when
  // the destructor runs after the owner has already gone.
  if (const ComPtr<ISettings> settings = std::exchange(FNextSettings, nullptr))
    settings->RemoveChangeHandler({this, &NextSettingsChanged});
}

void TTriggerPropertiesAction::UpdateEnabled() { SetEnabled(FNextSettings && FNextSettings->GetSupportsSet() != 0); }

void TTriggerPropertiesAction::NextSettingsChanged(void* data, IInterface*, uint64_t mask) {
  // data is the action itself, as passed at registration; changes without this bit leave the
  // enabled state alone.
  if (mask & kChangeSupportsSet) static_cast<TTriggerPropertiesAction*>(data)->UpdateEnabled();
}

void TTriggerPropertiesAction::Execute() {
  // A disabled action, an empty object list and a hook that was not installed each end the call
  // quietly.
  if (!GetEnabled() || Count() == 0 || !ShowTriggerPropertiesHook()) return;
  const ComPtr<IInterface> object = GetObject(0);
  if (const ComPtr<ITrigger> trigger = object ? QueryAs<ITrigger>(object.get()) : nullptr)
    ShowTriggerPropertiesHook()(trigger.get(), false);
}

bool TTriggerPropertiesAction::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxAction::IID) return Provide<IKxAction>(this, obj);
  return TKxInterfaceItemExternal::GetOwnInterface(iid, obj);
}

// Rows come in item order, then the trigger row, then the advanced box. Items named in
// kAdvancedNames are only collected during the walk, since the box that takes them is built last.
void BuildInstrumentEditRows(IInterface* AObject, QWidget* AParent) {
  static const QStringList kAdvancedNames{"ResolutionMode",       "Resolution",  "ClockSource",
                                          "ClockSourceFrequency", "ClockOutput", "ClockOutputFrequency"};
  const ComPtr<IKxInterfaceItemList> items = GetEditRowInterfaceItems(AObject);
  const ComPtr<TKxInterfaceItemList> grouped(NewObject<TKxInterfaceItemList>());
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    const ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(i);
    if (!item) continue;
    const QString name = item->GetItemName();
    if (kAdvancedNames.contains(name)) {
      grouped->Add(item.get());
      continue;
    }
    CreateInterfaceItemEditRowFrame(item.get(), AParent);
    if (name != QLatin1String("MeasurementTime")) continue;
    // The pre-trigger part belongs under the record length, wherever its items are sorted.
    for (const char* follower : {"PreSamples", "PreSamplesValid"}) {
      ComPtr<IKxProperty> property;
      // The property is looked up on the object by name, not in the item list; an instrument that
      // lacks it just gets no such row.
      if (!TryGetPropertyOfObject(AObject, QLatin1String(follower), property)) continue;
      TCustomEditRowFrame* row = CreateInterfaceItemEditRowFrame(property.get(), AParent);
      // follower is a plain character pointer, so the string_view makes this a comparison of text;
      // two bare pointers would be compared by address.
      if (follower == std::string_view("PreSamples")) FollowRecordInSamplesAndSeconds(AObject, row);
    }
  }
  AddTriggerPropertiesRow(AObject, AParent);
  AddGroupBox<TGroupBoxEditRowFrameAdvanced>(grouped.get(), KXID_ADVANCED, AParent,
                                             [](IKxInterfaceItem* item, TCustomEditRowFrame* row) {
                                               if (item->GetItemName() == QLatin1String("Resolution"))
                                                 SetButtonsPerRow(row, 4);
                                             });
}

void BuildChannelEditRows(IInterface* AObject, QWidget* AParent) {
  const QVariantList groupPath{QVariant(int32_t(KXID_DEMO_SIGNAL))};
  // Enabled gets no row. The remaining items are split by category path: those under the demo
  // signal go into the box at the end, the others become rows in the loop below.
  const ComPtr<IKxInterfaceItemList> all =
      InterfaceItemListWithout(GetEditRowInterfaceItems(AObject).get(), QStringLiteral("Enabled"));
  const ComPtr<IKxInterfaceItemList> grouped = InterfaceItemListByPath(all.get(), groupPath);
  const ComPtr<IKxInterfaceItemList> items = InterfaceItemListWithoutPath(all.get(), groupPath);
  const ComPtr<IChannel> channel = QueryAs<IChannel>(AObject);
  // Stays null for an object that is no channel; the trigger row further down is then left out.
  const ComPtr<IInstrument> instrument = channel ? channel->GetInstrument() : nullptr;
  TInstrumentEditRowFrame::CreateControl(instrument.get(), AParent);
  TSourceToGraphEditRowFrame::CreateControl(QueryAs<ISource>(AObject).get(), AParent);
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    const ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(i);
    if (!item) continue;
    const QString name = item->GetItemName();
    // The minimum is passed over because the maximum makes the row for both. The slider therefore
    // stands at the maximum's position, whichever of the two is sorted first.
    if (name == QLatin1String("AutoRangeMin")) continue;
    if (name == QLatin1String("AutoRangeMax")) {
      // The pair shares one slider; without its low bound the row stays hidden.
      ComPtr<IKxProperty> low;
      TryGetPropertyByName(items.get(), QStringLiteral("AutoRangeMin"), low);
      TRangeSliderEditRowFrame::CreateControl(low.get(), QueryAs<IKxProperty>(item.get()).get(), AParent);
      continue;
    }
    TCustomEditRowFrame* row = CreateInterfaceItemEditRowFrame(item.get(), AParent);
    if (name == QLatin1String("Bandwidth")) SetButtonsPerRow(row, 4);
  }
  // The trigger is sought on the instrument, not on the channel, so the channels of one instrument
  // lead to the same trigger settings.
  AddTriggerPropertiesRow(instrument.get(), AParent);
  TSourceFilterEditRowFrame::CreateControl(QueryAs<ISource>(AObject).get(), AParent);
  AddGroupBox<TGroupBoxEditRowFrame>(grouped.get(), KXID_DEMO_SIGNAL, AParent);
}

void BuildGainOffsetEditRows(IInterface* AObject, QWidget* AParent) {
  const ComPtr<IKxInterfaceItemList> items = GetEditRowInterfaceItems(AObject);
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    const ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(i);
    if (!item) continue;
    // The result is null when the action joined an existing actions row; the cast below then fails
    // and nothing is marked as a sub-item.
    TCustomEditRowFrame* row = CreateInterfaceItemEditRowFrame(item.get(), AParent);
    // The neutralising action belongs to the offset row above it.
    if (auto* action = dynamic_cast<TKxActionEditRowFrame*>(row);
        action && item->GetItemName() == QLatin1String("NeutralizeInputOffset"))
      action->SetIsSubItem(true);
  }
}

// The registry is searched by the class an object reports, so each key here must be that identity.
// Classes that share a builder differ only in the items they supply, and a class without an entry
// falls back to one row per item.
void RegisterInstrumentControls() {
  for (const QUuid& instrumentClass : {TDemoHW::kClassGUID, kLibKorvexHWClassGUID})
    RegisterEditRowControlsFunction(instrumentClass, &BuildInstrumentEditRows);
  // The demo channel reports the valid channel's class.
  for (const QUuid& channelClass :
       {TCustomTriggerChannel::kClassGUID, TValidChannel::kClassGUID, kLibKorvexChannelClassGUID})
    RegisterEditRowControlsFunction(channelClass, &BuildChannelEditRows);
  RegisterEditRowControlsFunction(kIOGainOffsetClassGUID, &BuildGainOffsetEditRows);
}
