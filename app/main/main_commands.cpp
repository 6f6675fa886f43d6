/*
 * Joins the smaller commands and services to the main window and keeps the standalone-instruments
 * monitor for it. A holder attached to the window owns the monitor and its lock; the free
 * functions fetch that holder to load, save or create the monitor. InstallMainCommands does the
 * process-wide part and InstallMainCommandHandlers the part for one window, which FormCreate runs
 * before it tries the lock.
 */
#include "main/main_commands.h"

#include "core/objects/common_interfaces.h"
#include "instrumentmanager/standalone/instrument_web_routines.h"
#include "instrumentmanager/standalone_monitor.h"
#include "main/dock_layout_commands.h"
#include "main/dropped_files.h"
#include "main/file_commands.h"
#include "main/file_loading.h"
#include "main/form_part.h"
#include "main/generator_arrival.h"
#include "main/graph_image_export.h"
#include "main/graph_sink_proxy.h"
#include "main/help_commands.h"
#include "main/instrument_menu_items.h"
#include "main/instruments_commands.h"
#include "main/main_form.h"
#include "main/main_tool_graph.h"
#include "main/measurement_tool_windows.h"
#include "main/notification_host.h"
#include "main/object_menu.h"
#include "main/param_strings.h"
#include "main/printing.h"
#include "main/quick_functions.h"
#include "main/recording_index_navigation.h"
#include "main/reference_switches.h"
#include "main/save_switches.h"
#include "main/settings_command.h"
#include "main/standalone_instruments.h"
#include "main/standalone_monitor_lock.h"
#include "main/toolbar_schemes.h"
#include "services/debug_log.h"

#include <utility>

namespace {

// The lock's name is the monitor's file name with ".lock" added; an empty monitor name gives an
// empty result rather than a bare ".lock".
QString MonitorLockFileName() {
  const QString monitor = GetStandaloneMonitorFileName();
  return monitor.isEmpty() ? QString() : monitor + QStringLiteral(".lock");
}

// The window's standalone-instruments monitor and the lock that lets it own one. While it holds
// the lock the window provides the monitor to the rest of the program.
class TStandaloneMonitorHolder : public QObject {
 public:
  explicit TStandaloneMonitorHolder(TLMSMainForm& form) : QObject(&form), form(form), lock(MonitorLockFileName()) {}
  // Providing stops first, because the provider holds a bare pointer to this object.
  ~TStandaloneMonitorHolder() override {
    StopProviding();
    // Whoever else holds the monitor lets go of it with the window.
    if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(monitor.get())) hide->HideNotify();
  }

  void Provide() {
    providing = true;
    SetStandaloneInstrumentsMonitorProvider([this](bool create) {
      // With create false the caller gets what is there, which may be null.
      if (create) Ensure();
      return monitor;
    });
  }
  void StopProviding() {
    // The flag is read and cleared in one step, so a second call does nothing, and a holder that
    // is not providing leaves the registered provider alone.
    if (std::exchange(providing, false)) SetStandaloneInstrumentsMonitorProvider(nullptr);
  }
  void Ensure() {
    if (monitor) return;
    lock.Ensure();
    Take(CreateStandaloneInstrumentsMonitor());
  }
  // The monitor joins the window: its node, its events and its toolbar.
  void Take(ComPtr<IStandaloneInstrumentsMonitor> value) {
    // The member takes its reference first, because the hooks get only the raw pointer.
    monitor = std::move(value);
    HookStandaloneMonitor(form, monitor.get());
  }

  TLMSMainForm& form;
  TStandaloneMonitorLock lock;
  ComPtr<IStandaloneInstrumentsMonitor> monitor;
  bool providing = false;
};

TStandaloneMonitorHolder& StandaloneMonitorHolder(TLMSMainForm& form) {
  return FormPart<TStandaloneMonitorHolder>(form);
}

}  // namespace

void LoadStandaloneMonitor(TLMSMainForm& form, const QString& fileName) {
  TStandaloneMonitorHolder& holder = StandaloneMonitorHolder(form);
  holder.Provide();
  // The provider is already in place while the file loads; it hands out the loaded monitor once
  // Take has stored it.
  holder.Take(LoadStandaloneInstrumentsMonitor(fileName));
}

void SaveStandaloneMonitor(TLMSMainForm& form, const QString& fileName) {
  TStandaloneMonitorHolder& holder = StandaloneMonitorHolder(form);
  // The provider is withdrawn before the save; the holder's own reference keeps the monitor alive
  // for it.
  holder.StopProviding();
  SaveStandaloneInstrumentsMonitor(fileName, holder.monitor.get());
}

void ProcessRemainingSwitches(TLMSMainForm& form) {
  // What the desktop and the files named with "l" held but could not decipher.
  ShowUndecipheredDataWarning();
  ApplyDescriptionSwitches(form, GetAppParamStrings());
  // Without a view only this step is skipped. The save switches come last, after the description
  // and reference switches have been applied.
  if (form.View()) ApplyReferenceSwitches(GetAppParamStrings(), *form.View());
  ProcessSaveSwitches(form);
}

void InstallMainCommands() {
  InstallGraphSinkProxy();
  InstallSettingsCommand();
  InstallHelpCommands();
  // The measuring-mode switch reaches the network instruments through the web service client.
  InstallStandaloneMeasuringModeRequest();
}

void InstallMainCommandHandlers(TLMSMainForm& form) {
  HostNotificationsOn(form);
  SetDebugLogHost(&form);
  AcceptDroppedFiles(form);
  InstallFileCommands(form);
  InstallToolbarCommands(form);
  InstallInstrumentDockPopup(form);
  InstallInstrumentToolbarSchemes(form);
  InstallQuickFunctions(form);
  InstallMeasurementToolWindows(form);
  ConnectRecordingIndexNavigation(form);
  InstallPrintingCommands(form);
  InstallInstrumentsCommands(form);
  InstallInstrumentMenuItems(form);
  ConnectSettingsCommand(form);
  ConnectHelpCommands(form);
  ConnectInstrumentArrival(form);
  InstallGraphImageCommand(form);
  ProvideMainToolGraph(form);
}

// Hands out the lock without taking it; FormCreate calls Lock() on it itself. The reference is
// good only as long as the holder lives.
TStandaloneMonitorLock& StandaloneMonitorLock(TLMSMainForm& form) { return StandaloneMonitorHolder(form).lock; }

// Creates the monitor when the window has none yet, but does not register the holder as its
// provider.
ComPtr<IStandaloneInstrumentsMonitor> EnsureStandaloneInstrumentsMonitor(TLMSMainForm& form) {
  TStandaloneMonitorHolder& holder = StandaloneMonitorHolder(form);
  holder.Ensure();
  return holder.monitor;
}
