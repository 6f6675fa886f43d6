#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A main window offscreen with demo instruments and stand-ins of the toolbar item and action
// classes: labels, panels, the knob, the battery, the channel's name and couplings items, and
// the start, auto-setup, range and DC/AC actions.

#include "binding/device_list_item_unknown_origin.h"
#include "binding/device_locations.h"
#include "core/objects/common_interfaces.h"
#include "core/resources/tests/app_environment.h"
#include "instruments/demo_hw.h"
#include "main/builtin_layouts.h"
#include "main/instrument_dock.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "main/toolbar_item_menus.h"
#include "signals/active_signals.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"
#include "toolbars/battery_item.h"
#include "toolbars/instrument_items.h"
#include "toolbars/kx_toolbar.h"
#include "toolbars/scope_channel_actions.h"
#include "toolbars/scope_list_items.h"
#include "toolbars/scope_name_item.h"
#include "toolbars/scope_toggle_actions.h"
#include "toolbars/toolbar_dock.h"
#include "toolbars/toolbar_item_classes.h"
#include "toolbars/toolbar_items.h"
#include "toolbars/trigger_items.h"

#include <QCoreApplication>
#include <QTabWidget>

#include <map>
#include <memory>

class InstrumentDockTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitAppParamStrings({Path("work/lumetra")});
    RegisterBuiltinToolbarLayouts();
    // The toolbars are built of stand-ins alone, in place of the program's classes.
    ClearToolbarClasses();
    RegisterStandIns();
  }
  void TearDown() override {
    ActiveSignals().Clear();
    GetDeviceList().Items().Clear();
    form.reset();
    QCoreApplication::processEvents();
    ClearToolbarClasses();
    AppEnvironmentTest::TearDown();
  }

  static void RegisterStandIns() {
    using K = TToolbarClassKind;
    for (const char* name : {"TItemScopeLabelSampleFrequency", "TItemScopeLabelDataSize", "TItemScopeLabelTimePerDiv",
                             "TItemScopeLabelMeasurementTime", "TItemScopeLabelResolution", "TItemScopeLabelName"})
      RegisterToolbarItemClass(K::Instrument, name, [name] { return Labelled(new TCustomLabelItemScope, name); });
    for (const char* name : {"TItemScopePanelSizeFreqRes", "TItemScopePanelTimebase", "TItemScopePanelNameSerial"})
      RegisterToolbarItemClass(K::Instrument, name, [name] { return Labelled(new TInstrumentPanelItem, name); });
    RegisterToolbarItemClass(K::Instrument, "TItemScopeBattery", [] { return Labelled(new TItemScopeBattery, "B"); });
    for (const char* name : {"TItemTriggerLabelPresamples", "TItemTriggerLabelSource", "TItemTriggerLabelTimeOut"})
      RegisterToolbarItemClass(K::Trigger, name, [name] { return Labelled(new TCustomLabelItemTrigger, name); });
    RegisterToolbarItemClass(K::Trigger, "TItemTriggerPanelTimeOutSrc",
                             [] { return Labelled(new TInstrumentPanelItem, "TimeOutSrc"); });
    RegisterToolbarItemClass(K::Trigger, "TItemTriggerPreSamplesKnob",
                             [] { return Labelled(new TItemTriggerPreSamplesKnob, "Knob"); });
    RegisterToolbarItemClass(K::Channel, "TItemScopeName", [] { return new TItemScopeName; });
    RegisterToolbarItemClass(K::Channel, "TItemScopeLabelRange",
                             [] { return Labelled(new TCustomLabelItemScope, "R"); });
    RegisterToolbarItemClass(K::Channel, "TItemScopeLabelUnitPerDiv",
                             [] { return Labelled(new TCustomLabelItemScope, "U"); });
    RegisterToolbarItemClass(K::Channel, "TItemScopeCouplings", [] { return Labelled(new TItemScopeCouplings, "C"); });
    RegisterToolbarActionClass(K::Instrument, "TActionScopeStart", [] { return new TKxInstrumentAction; });
    RegisterToolbarActionClass(K::Instrument, "TActionScopeAutoSetup", [] { return new TActionScopeAutoSetup; });
    RegisterToolbarActionClass(K::Channel, "TActionScopeCouplingDCACToggle",
                               [] { return new TActionScopeCouplingDCACToggle; });
    RegisterToolbarActionClass(K::Channel, "TActionScopeRangeUp", [] { return new TKxInstrumentAction; });
  }
  static QAction* Labelled(QAction* item, const char* text) {
    item->setText(QString::fromLatin1(text));
    return item;
  }

  TLMSMainForm& Form() {
    if (!form) form = std::make_unique<TLMSMainForm>();
    return *form;
  }
  TInstrumentDock& Dock() { return InstrumentDock(Form()); }
  void WriteIni(const QByteArray& text) {
    WriteFile(ConfigIni(), text);
    Reset();
  }

  // A demo instrument of the description in the device list.
  ComPtr<IInstrument> Demo(const QString& description) {
    const ComPtr<TDemoHW> demo(NewObject<TDemoHW>(description));
    ComPtr<IInstrument> instrument(static_cast<IInstrument*>(demo.get()));
    GetDeviceList().Items().Add(
        new TDeviceListItemUnknownOrigin(ComPtr<IInterface>(instrument.get()), DeviceLocationDemo()));
    return instrument;
  }
  ComPtr<IInstrument> Demo(int32_t channels) {
    return Demo(QStringLiteral("[Scope]\r\nChannelCount=") + QString::number(channels));
  }
  ComPtr<IInstrument> Docked(int32_t channels) {
    ComPtr<IInstrument> instrument = Demo(channels);
    AddInstrumentToolbars(Form(), instrument.get());
    return instrument;
  }

  // Row and position per toolbar tag.
  static std::map<int32_t, std::pair<int32_t, int32_t>> Places(TSpTBXDock* dock) {
    std::map<int32_t, std::pair<int32_t, int32_t>> places;
    for (TKxSpTBXToolbar* bar : dock->Toolbars()) places[bar->Tag()] = {bar->DockRow(), bar->DockPos()};
    return places;
  }
  static TKxSpTBXToolbar* ToolbarOfTag(TSpTBXDock* dock, int32_t tag) {
    for (TKxSpTBXToolbar* bar : dock->Toolbars())
      if (bar->Tag() == tag) return bar;
    return nullptr;
  }
  static TSpTBXDock* TabDock(QTabWidget* tabs, int32_t index) {
    return tabs->widget(index)->findChild<TSpTBXDock*>(QString(), Qt::FindDirectChildrenOnly);
  }
  static QStringList TabCaptions(QTabWidget* tabs) {
    QStringList captions;
    for (int i = 0; tabs && i < tabs->count(); ++i) captions << tabs->tabText(i);
    return captions;
  }
  static void Hide(IInstrument* instrument) { QueryAs<IHideNotify>(instrument)->HideNotify(); }

  std::unique_ptr<TLMSMainForm> form;
};
