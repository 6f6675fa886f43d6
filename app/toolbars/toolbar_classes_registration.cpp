/*
 * Ties the class names of toolbar items, actions and settings frames to functions that create
 * them, so that code elsewhere can build an object from a name. Items and actions are also filed
 * under a toolbar kind; frames go by name alone. RegisterToolbarClasses does the whole set and
 * calls RegisterToolbarActionClasses on its way, so a caller needs one or the other, not both.
 * Nothing is kept here: the entries go to the registries behind the Register calls.
 */
#include "toolbars/toolbar_classes_registration.h"

#include "coregui/uibase/settings_frame_registry.h"
#include "toolbars/battery_item.h"
#include "toolbars/connection_test_actions.h"
#include "toolbars/generator_toolbar_frames.h"
#include "toolbars/instrument_items.h"
#include "toolbars/property_label_items.h"
#include "toolbars/scope_channel_actions.h"
#include "toolbars/scope_label_items.h"
#include "toolbars/scope_list_items.h"
#include "toolbars/scope_name_item.h"
#include "toolbars/scope_panel_items.h"
#include "toolbars/scope_step_actions.h"
#include "toolbars/scope_toggle_actions.h"
#include "toolbars/time_base_actions.h"
#include "toolbars/toolbar_item_classes.h"
#include "toolbars/toolbar_layout_frames.h"
#include "toolbars/toolbar_size_frames.h"
#include "toolbars/trigger_actions.h"
#include "toolbars/trigger_items.h"

namespace {

// TAction must be constructible without arguments. The Down and Up classes of the time base meet
// this through their default owner of nullptr; their TCustom bases do not, as these also need the
// direction.
template <class TAction>
void RegisterAction(TToolbarClassKind kind, const char* className) {
  // QLatin1String only points at the characters and does not copy them, so className has to stay
  // alive while it is in use; the literals passed below last as long as the program. The lambda
  // captures nothing, and each call of it makes a new object without an owner.
  RegisterToolbarActionClass(kind, QLatin1String(className), [] { return new TAction; });
}

// The counterpart for items, with the same demands on the class and its name. It is separate
// because items and actions go to different registration functions, so a class put through the
// wrong template would end up among the others.
template <class TItem>
void RegisterItem(TToolbarClassKind kind, const char* className) {
  RegisterToolbarItemClass(kind, QLatin1String(className), [] { return new TItem; });
}

}  // namespace

// Each name is typed out beside its class and the compiler does not compare the two. When a class
// is renamed or a line copied, both places need the change, or the name creates an object of
// another class.
void RegisterToolbarActionClasses() {
  using K = TToolbarClassKind;
  RegisterAction<TActionScopeStart>(K::Instrument, "TActionScopeStart");
  RegisterAction<TActionScopeOneShot>(K::Instrument, "TActionScopeOneShot");
  RegisterAction<TActionScopeAutoSetup>(K::Instrument, "TActionScopeAutoSetup");
  RegisterAction<TActionScopeMeasureMode>(K::Instrument, "TActionScopeMeasureMode");
  // Each direction is a class of its own because a creator gets no arguments: Down passes false
  // and Up passes true to the same base, and the name alone picks the direction.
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

  // From here on the actions belong to a single channel's toolbar kind.
  RegisterAction<TActionScopeRangeDown>(K::Channel, "TActionScopeRangeDown");
  RegisterAction<TActionScopeRangeUp>(K::Channel, "TActionScopeRangeUp");
  RegisterAction<TActionScopeAutoRangingToggle>(K::Channel, "TActionScopeAutoRangingToggle");
  RegisterAction<TActionScopeEarthlockEnabledToggle>(K::Channel, "TActionScopeEarthlockEnabledToggle");
  RegisterAction<TActionScopeCouplingDC>(K::Channel, "TActionScopeCouplingDC");
  RegisterAction<TActionScopeCouplingAC>(K::Channel, "TActionScopeCouplingAC");
  RegisterAction<TActionScopeCouplingDCACToggle>(K::Channel, "TActionScopeCouplingDCACToggle");
  RegisterAction<TActionScopeDisconnectAll>(K::Channel, "TActionScopeDisconnectAll");
  RegisterAction<TActionScopeCreateMeter>(K::Channel, "TActionScopeCreateMeter");
  // The same class and name as in the instrument block. The kind is what tells the two entries
  // apart, so both calls are needed for the action to be filed under both kinds.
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

  // Level, hysteresis and source are filed under a trigger kind of their own, apart from the
  // force, presample and time-out actions above.
  RegisterAction<TActionTriggerLevelDown>(K::ChannelTrigger, "TActionTriggerLevelDown");
  RegisterAction<TActionTriggerLevelUp>(K::ChannelTrigger, "TActionTriggerLevelUp");
  RegisterAction<TActionTriggerHysteresisDown>(K::ChannelTrigger, "TActionTriggerHysteresisDown");
  RegisterAction<TActionTriggerHysteresisUp>(K::ChannelTrigger, "TActionTriggerHysteresisUp");
  RegisterAction<TActionTriggerSource>(K::ChannelTrigger, "TActionTriggerSource");
  // Second entry of this class, again under the same name; the first is in the Trigger block.
  RegisterAction<TActionTriggerProperties>(K::ChannelTrigger, "TActionTriggerProperties");
}

// Registers the items first, then the actions, then the settings frames. A new item class goes
// into the block of its kind, and a new action into RegisterToolbarActionClasses, so that callers
// who want the actions alone get it too.
void RegisterToolbarClasses() {
  using K = TToolbarClassKind;
  RegisterItem<TItemScopeLabelName>(K::Instrument, "TItemScopeLabelName");
  RegisterItem<TItemScopeLabelNameShort>(K::Instrument, "TItemScopeLabelNameShort");
  RegisterItem<TItemScopeLabelSampleFrequency>(K::Instrument, "TItemScopeLabelSampleFrequency");
  RegisterItem<TItemScopeLabelDataSize>(K::Instrument, "TItemScopeLabelDataSize");
  RegisterItem<TItemScopeLabelMeasurementTime>(K::Instrument, "TItemScopeLabelMeasurementTime");
  RegisterItem<TItemScopeLabelTimePerDiv>(K::Instrument, "TItemScopeLabelTimePerDiv");
  RegisterItem<TItemScopeLabelResolution>(K::Instrument, "TItemScopeLabelResolution");
  RegisterItem<TItemScopePanelNameSerial>(K::Instrument, "TItemScopePanelNameSerial");
  RegisterItem<TItemScopePanelNameShortSerial>(K::Instrument, "TItemScopePanelNameShortSerial");
  RegisterItem<TItemScopePanelTimebase>(K::Instrument, "TItemScopePanelTimebase");
  RegisterItem<TItemScopePanelSizeFreqRes>(K::Instrument, "TItemScopePanelSizeFreqRes");
  RegisterItem<TItemScopePanelSizeFreq>(K::Instrument, "TItemScopePanelSizeFreq");
  RegisterItem<TItemScopeBattery>(K::Instrument, "TItemScopeBattery");

  // Items of the channel kind; the property labels further down belong to it as well, although the
  // trigger items stand in between.
  RegisterItem<TItemScopeName>(K::Channel, "TItemScopeName");
  RegisterItem<TItemScopeCouplings>(K::Channel, "TItemScopeCouplings");
  RegisterItem<TItemScopeBandwidths>(K::Channel, "TItemScopeBandwidths");
  RegisterItem<TItemScopeBandwidthUpDown>(K::Channel, "TItemScopeBandwidthUpDown");
  RegisterItem<TItemScopeLabelBandwidth>(K::Channel, "TItemScopeLabelBandwidth");
  RegisterItem<TItemScopeRanges>(K::Channel, "TItemScopeRanges");
  RegisterItem<TItemScopeRangeUpDown>(K::Channel, "TItemScopeRangeUpDown");
  RegisterItem<TItemScopeLabelRange>(K::Channel, "TItemScopeLabelRange");
  RegisterItem<TItemScopeLabelUnitPerDiv>(K::Channel, "TItemScopeLabelUnitPerDiv");
  // The trigger items are all filed under Trigger; ChannelTrigger gets actions but no items here.
  RegisterItem<TItemTriggerPanelTimeOutSrc>(K::Trigger, "TItemTriggerPanelTimeOutSrc");
  RegisterItem<TItemTriggerLabelPresamplesValueOnly>(K::Trigger, "TItemTriggerLabelPresamplesValueOnly");
  RegisterItem<TItemTriggerLabelPresamples>(K::Trigger, "TItemTriggerLabelPresamples");
  RegisterItem<TItemTriggerLabelTimeOut>(K::Trigger, "TItemTriggerLabelTimeOut");
  RegisterItem<TItemTriggerLabelSource>(K::Trigger, "TItemTriggerLabelSource");
  RegisterItem<TItemTriggerPreSamplesKnob>(K::Trigger, "TItemTriggerPreSamplesKnob");

  // The property labels follow the other channel items.
  RegisterItem<TKxPropertyToolbarLabelItemBandwidth>(K::Channel, "TKxPropertyToolbarLabelItemBandwidth");
  RegisterItem<TKxPropertyToolbarLabelItemProbe>(K::Channel, "TKxPropertyToolbarLabelItemProbe");
  RegisterItem<TKxPropertyToolbarLabelItemProbeGain>(K::Channel, "TKxPropertyToolbarLabelItemProbeGain");
  // The name has to be spelled in full like the others, however long, since it is the key under
  // which the creator is filed.
  RegisterItem<TKxPropertyToolbarLabelItemSignalTypeAndSourceDemo>(
      K::Channel, "TKxPropertyToolbarLabelItemSignalTypeAndSourceDemo");
  // Called from here rather than repeated, so the full set and the set with actions alone cannot
  // drift apart.
  RegisterToolbarActionClasses();
  // Frames bypass the two templates: their registry takes no toolbar kind, only a name and a
  // creator. As with items, each call of the creator makes a new frame without a parent.
  RegisterSettingsFrameClass(QStringLiteral("TToolbarSizeInstrumentFrame"),
                             [] { return new TToolbarSizeInstrumentFrame; });
  RegisterSettingsFrameClass(QStringLiteral("TToolbarFrameInstrument"), [] { return new TToolbarFrameInstrument; });
  RegisterSettingsFrameClass(QStringLiteral("TToolbarFrameChannel"), [] { return new TToolbarFrameChannel; });
  // The generator's frames are registered by their own function, so a change to them does not
  // belong in this list.
  RegisterGeneratorToolbarFrames();
}
