/*
 * Keeps the values of a trigger properties frame and the settings of one bound trigger in step, in
 * both directions. SetTrigger takes the handlers off the old trigger, adds them to the new one and
 * loads the values once; later changes of the settings, the source unit or the probe gain arrive
 * through those handlers. An edit in the frame comes back through OnChanged to FrameChanged, which
 * writes the values to the settings and then loads them again. Setters that ignore equal values
 * and the update brackets bring this circle to rest.
 */
#include "instrumentui/triggerframes/trigger_properties_frame_connected.h"

#include "core/objects/object_references.h"
#include "instrumentui/triggerframes/trigger_properties_frame.h"
#include "signals/events/source_events.h"
#include "signals/settings/coupling_units.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/scope_settings.h"
#include "signals/settings/trigger_interfaces.h"
#include "signals/source_sink.h"

#include <QVBoxLayout>

namespace {

constexpr uint64_t kFullLoadMask = ~uint64_t(0);
// Kind, Kinds, Level, Hysteresis, ConditionTime, Level2, Hysteresis2, Condition, Conditions, LevelMode.
constexpr uint64_t kReloadBits = 0x1791E00;
constexpr uint64_t kCouplingBit = 1u << 7, kRangeBit = 1u << 8;
constexpr uint32_t kSourceUnitChanged = 0x10;
constexpr uint32_t kAllSourceChanges = 255;

// Bit positions for SettingBitSet, unlike the coupling and range constants, which are ready masks:
// kLevelBit = 11 stands for the mask 0x800.
constexpr int kLevelBit = 11, kHysteresisBit = 12, kConditionTimeBit = 16, kLevel2Bit = 19, kHysteresis2Bit = 20,
              kConditionBit = 21, kConditionTime2Bit = 23;

bool SettingBitSet(uint64_t mask, int bit) { return (mask >> bit) & 1u; }

// The channel's side of a channel trigger: its settings answer for their channel; a trigger input
// answers none of it.
template <typename T>
ComPtr<T> ChannelSide(ITriggerSettings* settings, ITrigger* trigger) {
  if (ComPtr<T> found = QueryAs<T>(settings)) return found;
  return QueryAs<T>(trigger);
}

}  // namespace

TTriggerPropertiesFrameConnected::TTriggerPropertiesFrameConnected(QWidget* AOwner)
    : QWidget(AOwner), FObjectRef(new TObjectRef(nullptr, false), FreeReference) {
  setObjectName(QStringLiteral("TriggerPropertiesFrameConnected"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  TriggerPropertiesFrame = new TTriggerPropertiesFrame(this);
  layout->addWidget(TriggerPropertiesFrame);
  FObjectRef->OnObjectHiding = [this](TObjectRef*) { TriggerHiding(); };
  TriggerPropertiesFrame->Values().OnChanged = [this] { FrameChanged(); };
}

TTriggerPropertiesFrameConnected::~TTriggerPropertiesFrameConnected() {
  // Unbinding takes off the handlers that hold this pointer, since the trigger's objects can
  // outlive the widget.
  SetTrigger(nullptr);
  FObjectRef->OnObjectHiding = nullptr;
}

void TTriggerPropertiesFrameConnected::TriggerSettingsHandler(void* self, IInterface*, uint64_t mask) {
  static_cast<TTriggerPropertiesFrameConnected*>(self)->TriggerSettingsChanged(mask);
}

void TTriggerPropertiesFrameConnected::ChannelSettingsHandler(void* self, IInterface*, uint64_t mask) {
  static_cast<TTriggerPropertiesFrameConnected*>(self)->ChannelSettingsChanged(mask);
}

void TTriggerPropertiesFrameConnected::ProbeGainHandler(void* self, IInterface*, IInterface*) {
  static_cast<TTriggerPropertiesFrameConnected*>(self)->ProbeGainChanged();
}

// Undoes a bind, where any of the channel's objects may be missing. FTrigger and FTriggerSettings
// stay set, so SetTrigger must replace or reset them afterwards.
void TTriggerPropertiesFrameConnected::Detach() {
  if (FTriggerSettings) FTriggerSettings->RemoveChangeHandler({this, &TriggerSettingsHandler});
  if (FChannelSettings) FChannelSettings->RemoveChangeHandler({this, &ChannelSettingsHandler});
  FChannelSettings.reset();
  // The sink goes before the source: its handler dereferences FSource, and ChannelSettingsChanged
  // takes a present sink as proof that FSource is set.
  FSourceEvents.reset();
  FSource.reset();
  if (FProbeGain) FProbeGain->RemoveProbeGainChangedHandler({this, &ProbeGainHandler});
  FProbeGain.reset();
}

void TTriggerPropertiesFrameConnected::SetTrigger(ITrigger* Value) {
  // Without this return a second bind of the same trigger would go through the whole detach and
  // load again.
  if (FTrigger.get() == Value) return;
  // Has to run while FTriggerSettings still names the old settings, because the handler is removed
  // from that object.
  if (FTrigger) Detach();
  FTrigger = ComPtr<ITrigger>(Value);
  FObjectRef->SetIFace(Value);
  if (!Value) {
    FTriggerSettings.reset();
    return;
  }
  FTriggerSettings = QueryAs<ITriggerSettings>(Value->GetNext());
  // The trigger stays bound without settings; FrameChanged then returns early as well, so edits go
  // nowhere.
  if (!FTriggerSettings) return;
  FTriggerSettings->AddChangeHandler({this, &TriggerSettingsHandler});
  TriggerSettingsChanged(kFullLoadMask);
  if (const ComPtr<IChannel> channel = ChannelSide<IChannel>(FTriggerSettings.get(), Value)) {
    FChannelSettings = channel->GetNextChannelSettings();
    if (FChannelSettings) {
      FChannelSettings->AddChangeHandler({this, &ChannelSettingsHandler});
      ChannelSettingsChanged(kFullLoadMask);
    }
  }
  // FSource is set before the sink exists because the event handler below reads the unit from it.
  if ((FSource = ChannelSide<ISource>(FTriggerSettings.get(), Value))) {
    FSourceEvents = std::make_unique<TSourceEventsSingleSink>();
    FSourceEvents->Connect(FSource.get());
    FSourceEvents->OnChangedEvent = [this](void*, IInterface*, uint32_t changes) {
      if (changes & kSourceUnitChanged) TriggerPropertiesFrame->Values().SetUnit(FSource->GetUnit());
    };
    // The mask 255 contains 0x10, so a handler that receives it loads the unit. This replaces the
    // coupling's unit text, which ChannelSettingsChanged set while there was no sink yet.
    FSourceEvents->PretendChanges(FSource.get(), kAllSourceChanges);
  }
  if ((FProbeGain = ChannelSide<IProbeGainWorkAround>(FTriggerSettings.get(), Value))) {
    FProbeGain->AddProbeGainChangedHandler({this, &ProbeGainHandler});
    ProbeGainChanged();
  } else {
    // The values outlive a bind, so the gain of the previous trigger would otherwise go on scaling
    // the absolute levels.
    TriggerPropertiesFrame->Values().SetProbeGain(1.0);
  }
}

void TTriggerPropertiesFrameConnected::TriggerSettingsChanged(uint64_t mask) {
  // The reload mask has bits 9 to 12, 16, 19 to 22 and 24. A change of bit 11 alone (0x800)
  // therefore loads everything below, while one of bit 0 alone ends here.
  if (!(mask & kReloadBits) || !FTriggerSettings) return;
  TTriggerPropertiesFrame* frame = TriggerPropertiesFrame;
  TTriggerPropertiesValues& v = frame->Values();
  const ComPtr<ITriggerInputSettings> input = QueryAs<ITriggerInputSettings>(FTriggerSettings.get());
  // The bracket gathers the changes of all setters below into one report, so FrameChanged does not
  // write back a half-loaded set of values.
  v.BeginUpdate();
  const ComPtr<ITriggerInput> triggerInput = QueryAs<ITriggerInput>(FTrigger.get());
  v.SetID(triggerInput ? triggerInput->GetID() : 0);
  if (input) {
    // What can be set decides whether a row is enabled; what can be read decides, further down,
    // whether it exists. A hysteresis edge shares the bit of its hysteresis because it is computed
    // from it.
    const uint64_t canSet = FTriggerSettings->GetSupportsSet();
    frame->Level1.Panel->setEnabled(SettingBitSet(canSet, kLevelBit));
    frame->Level2.Panel->setEnabled(SettingBitSet(canSet, kLevel2Bit));
    frame->Hysteresis1.Panel->setEnabled(SettingBitSet(canSet, kHysteresisBit));
    frame->HysteresisLevel1.Panel->setEnabled(SettingBitSet(canSet, kHysteresisBit));
    frame->Hysteresis2.Panel->setEnabled(SettingBitSet(canSet, kHysteresis2Bit));
    frame->HysteresisLevel2.Panel->setEnabled(SettingBitSet(canSet, kHysteresis2Bit));
    frame->pnlCondition->setEnabled(SettingBitSet(canSet, kConditionBit));
    frame->ConditionTime1.Panel->setEnabled(SettingBitSet(canSet, kConditionTimeBit));
    frame->ConditionTime2.Panel->setEnabled(SettingBitSet(canSet, kConditionTime2Bit));
    const uint64_t canGet = FTriggerSettings->GetSupportsGet();
    v.SetHasLevel(SettingBitSet(canGet, kLevelBit));
    v.SetHasLevel2(SettingBitSet(canGet, kLevel2Bit));
    v.SetHasHysteresis(SettingBitSet(canGet, kHysteresisBit));
    v.SetHasHysteresis2(SettingBitSet(canGet, kHysteresis2Bit));
  }
  // Channel settings are asked for first, so settings that answer to both interfaces take this
  // fuller branch.
  if (const ComPtr<IChannelTriggerSettings> channel = QueryAs<IChannelTriggerSettings>(FTriggerSettings.get())) {
    v.SetKind(channel->GetKind());
    v.SetKinds(channel->GetKinds());
    v.SetLevelMode(channel->GetLevelMode());
    v.SetLevelModes(channel->GetLevelModes());
    v.SetLevel(channel->GetLevel());
    v.SetLevel2(channel->GetLevels(1));
    v.SetHysteresesSymmetrical(channel->GetHysteresesSymmetrical());
    v.SetHysteresis(channel->GetHysteresis());
    v.SetHysteresis2(channel->GetHysteresises(1));
    v.SetConditions(channel->GetConditions());
    v.SetCondition(channel->GetCondition());
    v.SetConditionTime(channel->GetConditionTime());
    v.SetConditionTime2(channel->GetConditionTimes(1));
  } else if (input) {
    v.SetKind(input->GetKind());
    v.SetKinds(input->GetKinds());
    // A plain trigger input has no level modes or conditions here, so what an earlier channel
    // trigger left in the values is cleared.
    v.SetLevelModes(0);
    v.SetConditions(0);
    v.SetCondition(tcNone);
  }
  // If a value differed and no outer bracket is open, this calls FrameChanged, which writes the
  // same values back and loads once more. That second load finds nothing different, so it reports
  // nothing.
  v.EndUpdate();
}

void TTriggerPropertiesFrameConnected::FrameChanged() {
  if (!FTriggerSettings) return;
  TTriggerPropertiesValues& v = TriggerPropertiesFrame->Values();
  if (const ComPtr<IChannelTriggerSettings> channel = QueryAs<IChannelTriggerSettings>(FTriggerSettings.get())) {
    // The reloads that each write causes run inside this bracket; writing back what the settings
    // hold changes nothing, so the exchange settles.
    v.BeginUpdate();
    channel->SetLevelMode(v.LevelMode());
    channel->SetKind(v.Kind());
    channel->SetLevel(v.Level());
    channel->SetLevels(1, v.Level2());
    channel->SetHysteresesSymmetrical(v.HysteresesSymmetrical());
    channel->SetHysteresis(v.Hysteresis());
    channel->SetHysteresises(1, v.Hysteresis2());
    channel->SetCondition(v.Condition());
    channel->SetConditionTime(v.ConditionTime());
    channel->SetConditionTimes(1, v.ConditionTime2());
    v.EndUpdate();
  } else if (const ComPtr<ITriggerInputSettings> input = QueryAs<ITriggerInputSettings>(FTriggerSettings.get())) {
    // The kind is the one value written to a plain trigger input.
    input->SetKind(v.Kind());
  }
  // Loads what the settings hold now, so a value they adjusted while it was written shows in its
  // adjusted form.
  TriggerSettingsChanged(kReloadBits);
}

void TTriggerPropertiesFrameConnected::ChannelSettingsChanged(uint64_t mask) {
  if (!(mask & (kCouplingBit | kRangeBit)) || !FChannelSettings) return;
  TTriggerPropertiesValues& v = TriggerPropertiesFrame->Values();
  const double range = FChannelSettings->GetRange();
  const TCoupling coupling = FChannelSettings->GetCoupling();
  // A level fraction is measured over this span. With a range of 8, resistance coupling gives 0 to
  // 8 and the others give -8 to 8, where the fraction 0.5 means 0.
  v.SetRange(coupling == clOhm ? 0 : -range, range);
  v.SetUnit(FSourceEvents ? FSource->GetUnit() : CouplingUnitUIText(coupling));
}

void TTriggerPropertiesFrameConnected::ProbeGainChanged() {
  if (FProbeGain) TriggerPropertiesFrame->Values().SetProbeGain(FProbeGain->GetProbeGain());
}

void TTriggerPropertiesFrameConnected::TriggerHiding() {
  // Letting go comes first, so the callback finds Trigger() already null and may bind another
  // trigger.
  SetTrigger(nullptr);
  if (OnTriggerHiding) OnTriggerHiding(this);
}
