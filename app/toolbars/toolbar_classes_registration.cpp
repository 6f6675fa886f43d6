#include "toolbars/toolbar_classes_registration.h"

#include "toolbars/battery_item.h"
#include "toolbars/connection_test_actions.h"
#include "toolbars/instrument_items.h"
#include "toolbars/property_label_items.h"
#include "toolbars/scope_channel_actions.h"
#include "toolbars/scope_step_actions.h"
#include "toolbars/scope_toggle_actions.h"
#include "toolbars/time_base_actions.h"
#include "toolbars/toolbar_item_classes.h"
#include "toolbars/trigger_actions.h"

namespace {

template <class TAction>
void RegisterAction(TToolbarClassKind kind, const char* className) {
  RegisterToolbarActionClass(kind, QLatin1String(className), [] { return new TAction; });
}

template <class TItem>
void RegisterItem(TToolbarClassKind kind, const char* className) {
  RegisterToolbarItemClass(kind, QLatin1String(className), [] { return new TItem; });
}

}  // namespace

void RegisterToolbarActionClasses() {
  using K = TToolbarClassKind;
  RegisterAction<TActionScopeStart>(K::Instrument, "TActionScopeStart");
  RegisterAction<TActionScopeOneShot>(K::Instrument, "TActionScopeOneShot");
  RegisterAction<TActionScopeAutoSetup>(K::Instrument, "TActionScopeAutoSetup");
  RegisterAction<TActionScopeMeasureMode>(K::Instrument, "TActionScopeMeasureMode");
  RegisterAction<TActionScopeSampleFrequencyDown>(K::Instrument, "TActionScopeSampleFrequencyDown");
  RegisterAction<TActionScopeSampleFrequencyUp>(K::Instrument, "TActionScopeSampleFrequencyUp");
  RegisterAction<TActionScopeDataSizeDown>(K::Instrument, "TActionScopeDataSizeDown");
  RegisterAction<TActionScopeDataSizeUp>(K::Instrument, "TActionScopeDataSizeUp");
  RegisterAction<TActionScopeTimeResolutionDown>(K::Instrument, "TActionScopeTimeResolutionDown");
  RegisterAction<TActionScopeTimeResolutionUp>(K::Instrument, "TActionScopeTimeResolutionUp");
  RegisterAction<TActionScopeTimePerDivDown>(K::Instrument, "TActionScopeTimePerDivDown");
  RegisterAction<TActionScopeTimePerDivUp>(K::Instrument, "TActionScopeTimePerDivUp");
  RegisterAction<TActionScopeResolutionDown>(K::Instrument, "TActionScopeResolutionDown");
  RegisterAction<TActionScopeResolutionUp>(K::Instrument, "TActionScopeResolutionUp");
  RegisterAction<TActionScopeShowSettingsWindow>(K::Instrument, "TActionScopeShowSettingsWindow");
  RegisterAction<TActionInstrumentConnectionTestEnable>(K::Instrument, "TActionInstrumentConnectionTestEnable");
  RegisterAction<TActionInstrumentConnectionTestWindow>(K::Instrument, "TActionInstrumentConnectionTestWindow");

  RegisterAction<TActionScopeRangeDown>(K::Channel, "TActionScopeRangeDown");
  RegisterAction<TActionScopeRangeUp>(K::Channel, "TActionScopeRangeUp");
  RegisterAction<TActionScopeAutoRangingToggle>(K::Channel, "TActionScopeAutoRangingToggle");
  RegisterAction<TActionScopeEarthlockEnabledToggle>(K::Channel, "TActionScopeEarthlockEnabledToggle");
  RegisterAction<TActionScopeCouplingDC>(K::Channel, "TActionScopeCouplingDC");
  RegisterAction<TActionScopeCouplingAC>(K::Channel, "TActionScopeCouplingAC");
  RegisterAction<TActionScopeCouplingDCACToggle>(K::Channel, "TActionScopeCouplingDCACToggle");
  RegisterAction<TActionScopeDisconnectAll>(K::Channel, "TActionScopeDisconnectAll");
  RegisterAction<TActionScopeCreateMeter>(K::Channel, "TActionScopeCreateMeter");
  RegisterAction<TActionScopeShowSettingsWindow>(K::Channel, "TActionScopeShowSettingsWindow");
  RegisterAction<TActionScopeProbeGainInvert>(K::Channel, "TActionScopeProbeGainInvert");
  RegisterAction<TActionChannelConnection>(K::Channel, "TActionChannelConnection");

  RegisterAction<TActionTriggerForce>(K::Trigger, "TActionTriggerForce");
  RegisterAction<TActionTriggerPreSamplesDown>(K::Trigger, "TActionTriggerPreSamplesDown");
  RegisterAction<TActionTriggerPreSamplesUp>(K::Trigger, "TActionTriggerPreSamplesUp");
  RegisterAction<TActionTriggerTimeOut0>(K::Trigger, "TActionTriggerTimeOut0");
  RegisterAction<TActionTriggerTimeOut1>(K::Trigger, "TActionTriggerTimeOut1");
  RegisterAction<TActionTriggerTimeOutInf>(K::Trigger, "TActionTriggerTimeOutInf");
  RegisterAction<TActionTriggerProperties>(K::Trigger, "TActionTriggerProperties");

  RegisterAction<TActionTriggerLevelDown>(K::ChannelTrigger, "TActionTriggerLevelDown");
  RegisterAction<TActionTriggerLevelUp>(K::ChannelTrigger, "TActionTriggerLevelUp");
  RegisterAction<TActionTriggerHysteresisDown>(K::ChannelTrigger, "TActionTriggerHysteresisDown");
  RegisterAction<TActionTriggerHysteresisUp>(K::ChannelTrigger, "TActionTriggerHysteresisUp");
  RegisterAction<TActionTriggerSource>(K::ChannelTrigger, "TActionTriggerSource");
  RegisterAction<TActionTriggerProperties>(K::ChannelTrigger, "TActionTriggerProperties");
}

void RegisterToolbarClasses() {
  RegisterToolbarItemClass(TToolbarClassKind::Channel, QStringLiteral("TItemScopeName"),
                           [] { return new TItemScopeName; });
  // The property labels follow the other channel items.
  RegisterItem<TKxPropertyToolbarLabelItemBandwidth>(TToolbarClassKind::Channel, "TKxPropertyToolbarLabelItemBandwidth");
  RegisterItem<TKxPropertyToolbarLabelItemProbe>(TToolbarClassKind::Channel, "TKxPropertyToolbarLabelItemProbe");
  RegisterItem<TKxPropertyToolbarLabelItemProbeGain>(TToolbarClassKind::Channel, "TKxPropertyToolbarLabelItemProbeGain");
  RegisterItem<TKxPropertyToolbarLabelItemSignalTypeAndSourceDemo>(TToolbarClassKind::Channel,
                                                                   "TKxPropertyToolbarLabelItemSignalTypeAndSourceDemo");
  // The battery stands last among the instrument items.
  RegisterToolbarItemClass(TToolbarClassKind::Instrument, QStringLiteral("TItemScopeBattery"),
                           [] { return new TItemScopeBattery; });
  RegisterToolbarActionClasses();
}
