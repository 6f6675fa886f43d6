/*
 * Supplies the ready-made toolbar layouts and the main form's start-up step. Each layout is one
 * row of a constant table: a toolbar name, a layout name and a comma-separated list of item names.
 * RegisterBuiltinToolbarLayouts passes the rows on in table order, and InitializeMainFormModule
 * calls it before it sets the default handlers for IFF roots. The program's start-up runs that
 * step before it creates the main form. The item names are plain text that the compiler does not
 * check, so a mistyped one still builds.
 */
#include "main/builtin_layouts.h"

#include "core/iff/iff_root_handlers.h"
#include "main/root_stamps.h"
#include "toolbars/toolbar_layouts.h"

#include <QStringList>

namespace {

// One row of the table. The pointers refer to string literals, which live as long as the program,
// so nothing here is owned or freed.
struct TBuiltinLayout {
  // Layout names recur between toolbars: "Default" exists for both Instrument and Channel, so only
  // toolbar and layout together identify a row.
  const char* toolbar;
  const char* layout;
  // The separator names keep their digits: they make each separator unique on its toolbar.
  const char* items;
};

// The compiler joins adjacent literals into one string, so each piece of an item list but its last
// must end with a comma. Without the one after TActionScopeTimePerDivUp, that name and the
// separator on the next line would fuse into a single unknown name. Separator names may recur in
// different layouts, as CustomizerUniqueSeparator1823905748 does, but not within one list. The
// order of the names is the order of the items in the list.
constexpr TBuiltinLayout kBuiltinLayouts[] = {
    {"Instrument", "Default",
     "TActionScopeStart,TActionScopeOneShot,TActionScopeAutoSetup,CustomizerUniqueSeparator10199716178,"
     "TActionScopeTimePerDivDown,TItemScopeLabelTimePerDiv,TActionScopeTimePerDivUp,"
     "CustomizerUniqueSeparator1019971616,"
     "TItemScopeLabelSampleFrequency,TItemScopeLabelDataSize,CustomizerUniqueSeparator1227649242,"
     "TActionTriggerPreSamplesDown,TItemTriggerLabelPresamples,TActionTriggerPreSamplesUp,"
     "CustomizerUniqueSeparator1227649218,TItemTriggerLabelSource,TActionTriggerProperties,"
     "CustomizerUniqueSeparator1227649259,TActionScopeShowSettingsWindow,CustomizerUniqueSeparator123459259,"
     "TActionInstrumentConnectionTestWindow,CustomizerUniqueSeparator1823905748,TItemScopeBattery"},
    {"Instrument", "Default 2",
     "TActionScopeStart,TActionScopeOneShot,TActionScopeAutoSetup,CustomizerUniqueSeparator1231770348,"
     "TActionInstrumentConnectionTestWindow,CustomizerUniqueSeparator1019971616,TItemScopeLabelSampleFrequency,"
     "TItemScopeLabelDataSize,TItemScopeLabelTimePerDiv,TActionScopeTimePerDivDown,TActionScopeTimePerDivUp,"
     "CustomizerUniqueSeparator1227649242,TItemTriggerLabelPresamples,TActionTriggerPreSamplesDown,"
     "TActionTriggerPreSamplesUp,CustomizerUniqueSeparator1227649218,TItemTriggerLabelSource,TActionTriggerProperties,"
     "CustomizerUniqueSeparator1227649259,TActionScopeShowSettingsWindow,CustomizerUniqueSeparator13459259,"
     "TActionInstrumentConnectionTestWindow,CustomizerUniqueSeparator1823905748,TItemScopeBattery"},
    {"Instrument", "Advanced",
     "TActionScopeStart,TActionScopeOneShot,TActionScopeAutoSetup,TActionScopeMeasureMode,TItemScopePanelNameSerial,"
     "CustomizerUniqueSeparator1019971617,TItemScopePanelSizeFreqRes,CustomizerUniqueSeparator1019971616,"
     "TItemTriggerPanelTimeOutSrc,TItemTriggerPreSamplesKnob,TActionTriggerProperties,"
     "TActionInstrumentConnectionTestWindow,CustomizerUniqueSeparator1823905748,TItemScopeBattery"},
    {"Instrument", "Single",
     "TActionScopeStart,TActionScopeOneShot,TActionScopeAutoSetup,TActionScopeMeasureMode,TItemScopePanelSizeFreqRes,"
     "CustomizerUniqueSeparator1019971616,TItemTriggerPanelTimeOutSrc,TItemTriggerPreSamplesKnob,"
     "TActionTriggerProperties,TActionInstrumentConnectionTestWindow,CustomizerUniqueSeparator1823905748,"
     "TItemScopeBattery"},
    {"Instrument", "Classic",
     "TActionScopeStart,TActionScopeOneShot,TActionScopeMeasureMode,CustomizerUniqueSeparator1029076358,"
     "TActionScopeTimePerDivDown,TItemScopeLabelTimePerDiv,TActionScopeTimePerDivUp,"
     "CustomizerUniqueSeparator1019971616,"
     "TActionTriggerPreSamplesDown,TItemTriggerLabelPresamplesValueOnly,TActionTriggerPreSamplesUp,"
     "CustomizerUniqueSeparator1291277353,TActionTriggerProperties,TActionInstrumentConnectionTestWindow,"
     "CustomizerUniqueSeparator1823905748,TItemScopeBattery"},
    {"Channel", "Default",
     "TItemScopeName,TActionScopeEarthlockEnabledToggle,ScopeCoupling,TActionScopeAutoRangingToggle,"
     "TActionScopeRangeDown,TItemScopeLabelRange,TActionScopeRangeUp,CustomizerUniqueSeparator1019971616,"
     "TKxPropertyToolbarLabelItemProbe,CustomizerUniqueSeparator1919971652,TActionScopeShowSettingsWindow,"
     "CustomizerUniqueSeparator1019971652,TKxPropertyToolbarLabelItemSignalTypeAndSourceDemo"},
    {"Channel", "Default 2",
     "TItemScopeName,TKxPropertyToolbarLabelItemProbe,TActionScopeProbeGainInvert,CustomizerUniqueSeparator1231770360,"
     "ScopeCoupling,TActionScopeAutoRangingToggle,TItemScopeLabelRange,TActionScopeRangeUp,TActionScopeRangeDown,"
     "CustomizerUniqueSeparator1919971652,TActionScopeShowSettingsWindow,CustomizerUniqueSeparator1019971652,"
     "TKxPropertyToolbarLabelItemSignalTypeAndSourceDemo"},
    {"Channel", "Advanced",
     "TItemScopeName,ScopeCoupling,TActionScopeAutoRangingToggle,TItemScopeRanges,TItemScopeRangeUpDown,"
     "TKxPropertyToolbarLabelItemBandwidth,TActionScopeEarthlockEnabledToggle"},
    {"Channel", "Extra",
     "TItemScopeName,ScopeCoupling,TActionScopeAutoRangingToggle,TItemScopeRanges,TItemScopeRangeUpDown,"
     "TKxPropertyToolbarLabelItemBandwidth,TActionScopeEarthlockEnabledToggle,TActionScopeProbeGainInvert,"
     "TActionTriggerProperties,TActionScopeDisconnectAll,TActionScopeCreateMeter"},
    {"Channel", "Classic",
     "TItemScopeName,TActionScopeEarthlockEnabledToggle,ScopeCoupling,TActionScopeAutoRangingToggle,"
     "TActionScopeRangeDown,TItemScopeLabelUnitPerDiv,TActionScopeRangeUp,TKxPropertyToolbarLabelItemBandwidth"},
};

}  // namespace

// Turns each row's three texts into QStrings and registers them. The loop covers the whole table,
// so a new layout needs only a new row.
void RegisterBuiltinToolbarLayouts() {
  for (const TBuiltinLayout& entry : kBuiltinLayouts)
    RegisterToolbarLayout(QString::fromLatin1(entry.toolbar), QString::fromLatin1(entry.layout),
                          QString::fromLatin1(entry.items));
}

// Called once from InitializeModules, after the class registrations and before the main form is
// created.
void InitializeMainFormModule() {
  RegisterBuiltinToolbarLayouts();
  // Passes the addresses of the two functions, not their results: one for a new IFF root, one for
  // a root that was opened.
  SetDefaultIFFRootHandlers(&NewIFFRoot, &IFFRootOpened);
}
