#include "main/main_commands.h"

#include "main/desktop_file_info.h"
#include "main/desktop_info_chunks.h"
#include "main/desktop_parts.h"
#include "main/dock_layout_commands.h"
#include "main/dropped_files.h"
#include "main/file_commands.h"
#include "main/file_loading.h"
#include "main/generator_arrival.h"
#include "main/graph_image_export.h"
#include "main/graph_sink_proxy.h"
#include "main/help_commands.h"
#include "main/instruments_commands.h"
#include "main/main_form.h"
#include "main/main_form_hooks.h"
#include "main/measurement_tool_windows.h"
#include "main/param_strings.h"
#include "main/printing.h"
#include "main/quick_functions.h"
#include "main/recording_index_navigation.h"
#include "main/reference_switches.h"
#include "main/save_switches.h"
#include "main/settings_command.h"
#include "main/standalone_monitor_lock.h"
#include "main/toolbar_schemes.h"
#include "main/update_offers.h"
#include "main/window_placement.h"

namespace {

QString MonitorLockFileName() {
  const QString monitor = GetStandaloneMonitorFileName();
  return monitor.isEmpty() ? QString() : monitor + QStringLiteral(".lock");
}

class TMonitorLockHolder : public QObject {
 public:
  explicit TMonitorLockHolder(QObject* parent) : QObject(parent), lock(MonitorLockFileName()) {}
  TStandaloneMonitorLock lock;
};

}  // namespace

void InstallMainCommands() {
  InstallGraphSinkProxy();
  InstallDesktopParts();
  InstallSchemeReloaders();
  FollowOpenedInstruments();
  InstallSettingsCommand();
  InstallHelpCommands();
  TMainFormHooks& hooks = MainFormHooks();
  hooks.ApplyPlacement = [](TLMSMainForm& form, const QString& placement) { SetWindowPlacement(form, placement); };
  // The references come after whatever the earlier steps of the remaining parameters do.
  hooks.ProcessRemainingParams = [previous = hooks.ProcessRemainingParams](TLMSMainForm& form) {
    if (previous) previous(form);
    ApplyDescriptionSwitches(form, GetAppParamStrings());
    if (form.View()) ApplyReferenceSwitches(GetAppParamStrings(), *form.View());
  };
  InstallSaveSwitches();
  // What the loaders hand over: the desktop's record, title, recent files and template limits.
  TFileLoadingHooks& loading = FileLoadingHooks();
  loading.SetDesktopFileInfo = SetDesktopFileInfo;
  loading.AddToRecentFiles = AddToRecentFiles;
  loading.LoadDesktopFileInfoEx = [](TLMSMainForm& form, TIFFStream* iff, PChunkItem desk) {
    LoadDesktopFileInfoEx(DesktopFileInfoEx(form), iff, desk);
  };
  loading.ClearDesktopFileInfoEx = [](TLMSMainForm& form) { ClearDesktopFileInfoEx(DesktopFileInfoEx(form)); };
  loading.ClearAskLoadIndex = [](TLMSMainForm& form) { DesktopFileInfoEx(form).bAskLoadIDX = false; };
  loading.RestoreTemplateLimits = RestoreTemplateToolbarLimits;
  loading.ApplyTemplateSettings = [](TLMSMainForm& form, const QByteArray& iniText) {
    ApplyTemplateToolbarLimits(form, QString::fromUtf8(iniText));
  };
}

void InstallMainCommandHandlers(TLMSMainForm& form) {
  HostNotificationsOn(form);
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
  ConnectSettingsCommand(form);
  ConnectHelpCommands(form);
  ConnectInstrumentArrival(form);
  InstallGraphImageCommand(form);
}

TStandaloneMonitorLock& StandaloneMonitorLock(TLMSMainForm& form) {
  for (QObject* child : form.children())
    if (auto* holder = dynamic_cast<TMonitorLockHolder*>(child)) return holder->lock;
  return (new TMonitorLockHolder(&form))->lock;
}
