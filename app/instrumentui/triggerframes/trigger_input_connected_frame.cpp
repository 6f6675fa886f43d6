/*
 * Ties the trigger diagram to an instrument's trigger in both directions. Binding walks the
 * channels and then the trigger inputs, adds one diagram item and one source row for each that has
 * next settings, and registers change handlers on those settings. Notices from the settings carry
 * a bit mask and refresh the items or the time-out and delay; the diagram's events write the
 * user's changes back. Items and rows run in parallel, so an item's index is also its row's index.
 * Unbinding takes the handlers off again, both on destruction and when the instrument goes away.
 */
#include "instrumentui/triggerframes/trigger_input_connected_frame.h"

#include "core/objects/kx_object.h"
#include "core/objects/object_references.h"
#include "instrumentui/triggerframes/trigger_input_frame.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "ui/triggerforms/trigger_form_attachments.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr uint64_t SettingBit(int setting) { return uint64_t(1) << setting; }
constexpr uint64_t kAllBits = ~uint64_t(0);
// Setting numbers serve both as bit positions in the change and support masks and, for the
// usable-alone one, as the argument of Get.
constexpr int kSupportsMasks = 1, kUsedSetting = 2, kTimeOutSetting = 5, kKindSetting = 9, kKindsSetting = 10,
              kForceTriggerSetting = 13, kDelaySetting = 17, kUsableAloneSetting = 27;
// Notices without one of these bits are ignored. The force-trigger bit is absent because only its
// availability is shown, and that is reread under the supports bit.
constexpr uint64_t kInstrumentTriggerBits =
    SettingBit(kSupportsMasks) | SettingBit(kTimeOutSetting) | SettingBit(kDelaySetting);
constexpr uint64_t kSourceBits = SettingBit(kSupportsMasks) | SettingBit(kUsedSetting) | SettingBit(kKindSetting) |
                                 SettingBit(kKindsSetting) | SettingBit(kUsableAloneSetting);

ComPtr<IInstrumentTriggerSettings> NextOf(IInstrumentTrigger* trigger) {
  return trigger ? trigger->GetNextSettings() : nullptr;
}

}  // namespace

TTriggerInputConnectedFrame::TTriggerInputConnectedFrame(QWidget* AOwner)
    : QWidget(AOwner), FFrame(new TTriggerInputFrame(this)), FObjectRef(new TObjectRef(nullptr, false), FreeReference) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FFrame);
  // The callbacks capture this and look the trigger up when they run, so they outlast any change
  // of binding and do nothing while none is bound.
  FFrame->Inputs().OnUpdate = [this](TInputCollection*, TInputItem* item) { InputUpdated(item); };
  FFrame->OnInputKindClicked = [this](TTriggerInputFrame*, TInputItem* item) {
    // A negative index turns into a huge size_t and fails the range test as well.
    if (FInstrumentTrigger && size_t(item->Index()) < FRows.size())
      ShowTriggerPropertiesForm(FRows[size_t(item->Index())].Trigger.get(), false);
  };
  FFrame->OnForceTriggerClicked = [this](TTriggerInputFrame*) {
    if (const auto next = NextOf(FInstrumentTrigger.get())) next->SetForceTrigger(0);
  };
  FFrame->OnTimeOutChanged = [this](TTriggerInputFrame* frame) {
    if (const auto next = NextOf(FInstrumentTrigger.get())) next->SetTimeOut(frame->TimeOut());
  };
  FFrame->OnDelayChanged = [this](TTriggerInputFrame* frame) {
    if (const auto next = NextOf(FInstrumentTrigger.get())) next->SetDelay(frame->Delay());
  };
  FObjectRef->OnObjectHiding = [this](TObjectRef*) { TriggerHiding(); };
}

// Unbinds while the diagram and the reference still exist. The callbacks are then cleared because
// the diagram is a child widget, deleted by the QWidget destructor after this class's own members
// are gone.
TTriggerInputConnectedFrame::~TTriggerInputConnectedFrame() {
  SetInstrumentTrigger(nullptr);
  FObjectRef->OnObjectHiding = nullptr;
  FFrame->Inputs().OnUpdate = nullptr;
}

// Must run while FInstrumentTrigger and FRows still hold the old binding, since the handlers are
// removed from exactly those objects. The pair of object and function has to match the one given
// to AddChangeHandler.
void TTriggerInputConnectedFrame::Detach() {
  if (const auto next = NextOf(FInstrumentTrigger.get())) next->RemoveChangeHandler({this, &InstrumentTriggerChanged});
  for (const TSourceRow& row : FRows) row.Settings->RemoveChangeHandler({this, &SourceChanged});
  FRows.clear();
}

void TTriggerInputConnectedFrame::SetInstrumentTrigger(IInstrumentTrigger* Value) {
  if (SameObject(Value, FInstrumentTrigger.get())) return;
  Detach();
  FInstrumentTrigger = Value;
  FObjectRef->SetIFace(Value);
  TInputCollection& inputs = FFrame->Inputs();
  // Brackets the refill so that the items are cleared, added and filled as one update of the
  // collection.
  inputs.BeginUpdate();
  inputs.Clear();
  const auto addRow = [&](ComPtr<ITrigger> trigger, ComPtr<ITriggerInputSettings> settings, int index,
                          const QString& name) {
    // A source without next settings gets neither item nor row, which keeps the two lists
    // parallel.
    if (!settings) return;
    inputs.Add()->Name = name;
    FRows.push_back({std::move(trigger), settings, index});
    settings->AddChangeHandler({this, &SourceChanged});
    // Needs the item and the row in place, as it finds the item through the row's position; all
    // bits set force a full first read.
    RefreshSource(settings.get(), kAllBits);
  };
  if (const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(Value))
    for (uint32_t i = 0; i < instrument->GetChannelCount(); ++i) {
      const ComPtr<IChannel> channel = instrument->GetChannel(int32_t(i));
      const ComPtr<IChannelTrigger> trigger = QueryAs<IChannelTrigger>(channel);
      if (!trigger) continue;
      const ComPtr<IKXObject> named = QueryAs<IKXObject>(channel);
      addRow(trigger, trigger->GetNextSettings(), int(i),
             named ? named->GetName(0, nfAliasIfAvailable | nfShort | nfNoPrefix) : QString());
    }
  if (const ComPtr<ITriggerInputs> triggerInputs = QueryAs<ITriggerInputs>(Value))
    for (int32_t j = 0; j < triggerInputs->GetCount(); ++j)
      if (const ComPtr<ITriggerInput> input = triggerInputs->GetInput(j))
        addRow(input, input->GetNextSettings(), j, input->GetName());
  if (const auto next = NextOf(Value)) {
    // Native support decides whether the delay panel is shown at all, while the current support
    // set only enables or disables its box.
    FFrame->SetIsDelaySupported(next->GetNativeSupportsSet() & SettingBit(kDelaySetting));
    next->AddChangeHandler({this, &InstrumentTriggerChanged});
    RefreshInstrumentTrigger(kAllBits);
  }
  inputs.EndUpdate();
}

void TTriggerInputConnectedFrame::InstrumentTriggerChanged(void* data, IInterface*, uint64_t mask) {
  static_cast<TTriggerInputConnectedFrame*>(data)->RefreshInstrumentTrigger(mask);
}

void TTriggerInputConnectedFrame::RefreshInstrumentTrigger(uint64_t mask) {
  const auto next = NextOf(FInstrumentTrigger.get());
  if (!(mask & kInstrumentTriggerBits) || !next) return;
  // A changed value makes the diagram fire its change event, which writes the same value back to
  // the settings. The round ends there, because the diagram ignores a value equal to the one it
  // holds.
  FFrame->SetTimeOut(next->GetTimeOut());
  FFrame->SetDelay(next->GetDelay());
  if (mask & SettingBit(kSupportsMasks)) {
    const uint64_t supports = next->GetSupportsSet();
    FFrame->cbTimeOut->setEnabled(supports & SettingBit(kTimeOutSetting));
    FFrame->cbDelay->setEnabled(supports & SettingBit(kDelaySetting));
    FFrame->btnForceTrigger->setEnabled(supports & SettingBit(kForceTriggerSetting));
  }
}

void TTriggerInputConnectedFrame::SourceChanged(void* data, IInterface* sender, uint64_t mask) {
  static_cast<TTriggerInputConnectedFrame*>(data)->RefreshSource(sender, mask);
}

// Finds the row by object identity, since a notice names only its sender. A sender that matches no
// row is ignored.
void TTriggerInputConnectedFrame::RefreshSource(IInterface* settings, uint64_t mask) {
  if (!(mask & kSourceBits)) return;
  for (size_t r = 0; r < FRows.size(); ++r) {
    const TSourceRow& row = FRows[r];
    if (!SameObject(row.Settings.get(), settings)) continue;
    TInputItem* item = FFrame->Inputs().Items(int(r));
    int64_t alone = 0;
    // A failed Get counts as not usable alone.
    const bool usableAlone = Succeeded(row.Settings->Get(kUsableAloneSetting, alone)) && alone != 0;
    item->BeginUpdate();
    item->SetAvailable(row.Settings->GetSupportsSet() & SettingBit(kUsedSetting));
    item->SetAvailableSingle(usableAlone);
    item->SetUsed(row.Settings->GetUsed());
    item->SetKinds(row.Settings->GetKinds());
    item->SetKind(row.Settings->GetKind());
    item->EndUpdate();
    // Reports the source's own index, not the row: if only channels 0 and 2 can trigger, row 1
    // reports 2.
    if (OnInputChanged) OnInputChanged(this, row.Index);
    return;
  }
}

void TTriggerInputConnectedFrame::InputUpdated(TInputItem* Item) {
  if (!FInstrumentTrigger || size_t(Item->Index()) >= FRows.size()) return;
  // Keep the settings object: switching the others off may change the rows.
  const ComPtr<ITriggerInputSettings> settings = FRows[size_t(Item->Index())].Settings;
  // Copied before other sources are switched off, as the notices that follow may refresh this
  // item.
  const bool used = Item->Used();
  const TTriggerKind kind = Item->Kind();
  // A source that can only be used on its own was switched on. It stays on while the others go
  // off: switched off and on again, its write-back would switch the others off again for ever.
  if (used && !Item->Available() && Item->AvailableSingle()) ClearOtherUsed(settings.get());
  settings->SetUsed(used);
  settings->SetKind(kind);
}

void TTriggerInputConnectedFrame::ClearOtherUsed(ITriggerInputSettings* Kept) {
  // Gathered first, because SetUsed can call back into this panel and FRows must not change while
  // it is walked. The copies also keep the settings alive.
  std::vector<ComPtr<ITriggerInputSettings>> sources;
  for (const TSourceRow& row : FRows)
    if (!SameObject(row.Settings.get(), Kept)) sources.push_back(row.Settings);
  for (const auto& settings : sources) settings->SetUsed(false);
}

void TTriggerInputConnectedFrame::TriggerHiding() {
  // Unbinds before telling the listener, so a listener may bind another trigger without it being
  // undone here.
  SetInstrumentTrigger(nullptr);
  if (OnTriggerHiding) OnTriggerHiding(this);
}
