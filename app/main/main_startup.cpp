// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's deferred start-up (messages 1223 and 1224), the handling of every new
// parameter set (1123), the two small deferred questions (1125, 1127) and the shut-down.

#include "main/main_form.h"

#include "core/resources/data_collector_folder.h"
#include "core/resources/app_config.h"
#include "core/resources/app_folders.h"
#include "core/resources/app_ini.h"
#include "core/resources/instruments_settings.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "instrumentmanager/devices/device_opener_notify.h"
#include "instrumentmanager/devices/virtual_device_list.h"
#include "instrumentmanager/dialogs/instruments_dialog.h"
#include "main/command_line_settings.h"
#include "main/console_presenter.h"
#include "main/desktop_devices_at_hand.h"
#include "main/desktop_file_info.h"
#include "main/desktop_switches.h"
#include "main/desktop_writer.h"
#include "main/device_settings_loading.h"
#include "main/file_kinds.h"
#include "main/file_loading.h"
#include "main/generator_arrival.h"
#include "main/instrument_arrival.h"
#include "main/instrument_combination.h"
#include "main/main_commands.h"
#include "main/param_strings.h"
#include "main/standalone_monitor_lock.h"
#include "main/stray_params.h"
#include "main/window_placement.h"
#include "objectmodel/routines/general_routines.h"
#include "services/app_settings.h"
#include "services/settingspages/settings_window.h"
#include "services/updates/update_check.h"
#include "services/usage_statistics.h"
#include "signals/devices/device_list.h"
#include "signals/storage/key_ciphers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace {

const QString kAutoSavedDesktop = QStringLiteral("AutoSaved.kxs");

QString AutoFilesPath(const QString& name) {
  const TAppFolders& folders = GetAppFolders();
  return folders.AutoFiles().isEmpty() ? QString() : QDir(folders.AutoFiles()).filePath(name);
}

QStringList DeviceNames(const std::vector<ComPtr<IInterface>>& devices) {
  QStringList names;
  for (int32_t i = 0; i < GetDeviceList().Items().Count(); ++i) {
    TCustomDeviceListItem* item = GetDeviceList().Items().Item(i);
    for (const ComPtr<IInterface>& device : devices)
      if (item->Device().get() == device.get()) names << item->Name;
  }
  return names;
}

// The quick set-up offers its templates after a start without a desktop, unless the user
// unticked "Show at startup" in the template window or there is no templates folder.
bool ShowTemplateWindowAtStartup() {
  if (!AppConfigGeneralQuickSetup() || !TemplateWindowShowsAtStartup()) return false;
  const QString folder = GetAppFolders().MeasurementTemplates();
  return !folder.isEmpty() && QFileInfo(folder).isDir();
}

// The auto-saved desktop when the start-up is to load it in place of a desktop it is not given;
// empty otherwise.
QString AutoSavedDesktopToLoad() {
  if (!GetAutoLoadLastAutoSavedDesktop()) return QString();
  const QString file = AutoFilesPath(kAutoSavedDesktop);
  return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

// Whether the deferred start-up needs the search for network instruments over first. A desktop
// does when it names a device the search for local ones did not find, which only a network
// instrument may still be: loaded earlier it would pair that entry with a demo in its place. A
// start without a desktop does when it found no instrument but demos, since it opens and shows
// what the search finds.
bool StartupWaitsForNetworkSearch() {
  TParamStrings params;
  for (const QString& item : GetAppParamStrings().Items()) params.Append(item);
  QString desktop;
  if (!TakeDesktopFromParams(params, desktop)) desktop = AutoSavedDesktopToLoad();
  if (!desktop.isEmpty()) return !DesktopDevicesAtHand(desktop);
  for (int32_t i = 0; i < GetDeviceList().Items().Count(); ++i)
    if (!GetDeviceList().Items().Item(i)->IsDemo) return false;
  return true;
}

}  // namespace

intptr_t TLMSMainForm::HandleMessage(const TMessage& message) {
  switch (message.Msg) {
    case kMsgNewParams: {
      // Ends the update begun when the message was posted, whatever happens.
      struct TEndUpdate {
        ~TEndUpdate() { GetAppParamStrings().EndUpdate(); }
      } endUpdate;
      try {
        ProcessNewParams();
      } catch (const std::exception& e) {
        ShowExceptionMessage(e);
      }
      return 0;
    }
    case kMsgStartup: PostStartupMessage(true); return 0;
    case kMsgDeferredStartup: DeferredStartup(); return 0;
    case kMsgDemoInstrumentInfo: ShowDemoInstrumentInfo(); return 0;
    case kMsgAskLoadIndex: OfferRecordingIndex(); return 0;
    default: return 0;
  }
}

void TLMSMainForm::PostStartupMessage(bool second) {
  if (!second) {
    PostMessage(Handle(), kMsgStartup);
    return;
  }
  // A main window starts with the switches as the settings file holds them now.
  InstrumentsSettings()->Load();
  if (InstrumentsSettings()->CloseUnusedDevices() || IsConsoleMode()) {
    PostMessage(Handle(), kMsgDeferredStartup);
    return;
  }
  // The instruments that need no network are found at once. The search for network instruments
  // waits about a second for servers to answer: the window answers meanwhile, and the instruments
  // it finds arrive as later ones do, unless the deferred start-up has to wait for them.
  GetDeviceList().UpdateLocal();
  const TWindowHandle window = Handle();
  if (StartupWaitsForNetworkSearch()) {
    GetDeviceList().UpdateInBackground([window] { PostMessage(window, kMsgDeferredStartup); });
    return;
  }
  PostMessage(window, kMsgDeferredStartup);
  GetDeviceList().UpdateInBackground({});
}

QTimer* TLMSMainForm::CheckForUpdatesTimer() const { return FCheckForUpdatesTimer; }

void TLMSMainForm::PostDemoInstrumentInfo() { PostMessage(Handle(), kMsgDemoInstrumentInfo); }

void TLMSMainForm::AskLoadIndex(const QString& fileName) {
  FFilenameAskLoadIDX = fileName;
  PostMessage(Handle(), kMsgAskLoadIndex);
}

void TLMSMainForm::DeferredStartup() {
  if (!FInitializing) return;
  try {
    RunDeferredStartup();
  } catch (const std::exception& e) {
    // The rest of the start-up stays undone, but the window must take parameter sets from now
    // on: otherwise every set a later start hands over would wait in the buffer for ever while
    // its sender was told it arrived.
    FInitializing = false;
    EndParamsStartupUpdate();
    if (IsConsoleMode()) {
      std::fprintf(stderr, "%s\n", qPrintable(ConsoleMessageLine(TMessageKind::Error, QString::fromUtf8(e.what()))));
      MarkConsoleRunFailed();
      close();
    } else {
      ShowExceptionMessage(e);
    }
  }
}

void TLMSMainForm::EndParamsStartupUpdate() {
  if (!FParamsInStartupUpdate) return;
  FParamsInStartupUpdate = false;
  GetAppParamStrings().EndUpdate();
}

void TLMSMainForm::RunDeferredStartup() {
  TAppParamStrings& params = GetAppParamStrings();
  FailedDataProtectionKinds() = 0;
  if (IsConsoleMode()) ReportStrayParams(params);
  ReportDesktopSwitches(CheckDesktopSwitches(params));
  if (GetAutoCreateCombiInstruments()) CombineCoupledInstruments(*this);

  bool autoSaved = false;
  bool haveDesktop = TakeDesktopFromParams(params, FDesktopToLoad);
  if (!haveDesktop) {
    if (const QString autoSavedFile = AutoSavedDesktopToLoad(); !autoSavedFile.isEmpty()) {
      params.Append(QStringLiteral("-d"));
      params.Append(autoSavedFile);
      haveDesktop = autoSaved = TakeDesktopFromParams(params, FDesktopToLoad);
    }
  }
  const std::vector<ComPtr<IInterface>> oscilloscopes = GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope));

  if (!CheckForUpdatesSettingExists() || !UsageStatisticsSettingExists()) {
    TAppIniAccess ini;
    ShowFirstRunSettings(*ini, KXID_UPDATES);
  }
  if (const QString folder = GetDataCollectorAutoSavePath(); !folder.isEmpty()) QDir().mkpath(folder);
  if (GetUsageStatisticsEnabled()) StartUsageStatistics(GetUsageStatisticsId());

  TUsageStatistics::TraceAction(
      QStringLiteral("AppStart"),
      QDateTime::currentDateTime().toOffsetFromUtc(QDateTime::currentDateTime().offsetFromUtc()).toString(Qt::ISODate));
  TUsageStatistics::TraceValue(QStringLiteral("AppStart.Version"), GetFileVersionStr());
  TUsageStatistics::TraceValue(QStringLiteral("AppStart.Language"), CurrentLanguageID);
  {
    TTracePrefixGuard prefix(QStringLiteral("AppStart"));
    FDeviceOpenerNotify = std::make_unique<TDeviceOpenerNotify>(VirtualDeviceList());
    if (!IsConsoleMode()) FDeviceOpenerNotify->OpenAllAllowed();
    if (!IsConsoleMode()) FCheckForUpdatesTimer = StartAutomaticUpdateCheck(this);
    if (!haveDesktop && GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope) | DeviceKindBit(dkGenerator)).empty() &&
        !InstrumentsSettings()->DoNotShowInstrumentsDialogAtStartup() && !IsConsoleMode()) {
      TUsageStatistics::Trace(QStringLiteral("InstrumentsDialog"));
      TInstrumentsDialog dialog(this, true);
      DialogPresenter().ExecuteDialog(dialog);
    }
    if (!IsConsoleMode()) FDeviceOpenerNotify->SetEnabled(true);
  }
  const QStringList names = DeviceNames(oscilloscopes);
  TUsageStatistics::TraceValue(QStringLiteral("AppStart.OpenOscilloscopeCount"), qint64(oscilloscopes.size()));
  TUsageStatistics::TraceValue(QStringLiteral("AppStart.OpenOscilloscopes"), names.join(u';'));

  FInitializing = false;
  const std::vector<ComPtr<IInterface>> openNow = GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope));
  for (const ComPtr<IInterface>& instrument : openNow) JoinOpenInstrument(*this, instrument.get());
  if (haveDesktop) {
    LoadFile(FDesktopToLoad, QStringLiteral("d"), autoSaved);
    FDesktopToLoad.clear();
  } else {
    SetUpOpenInstruments(*this, openNow);
  }
  ProcessRemainingParams();
  EndParamsStartupUpdate();
  if (!haveDesktop && !IsConsoleMode() && ShowTemplateWindowAtStartup()) {
    TUsageStatistics::Trace(QStringLiteral("AppStart.LoadMeasurmentTemplate"));
    AcLoadMeasurementTemplateExecute(*this, false);
  }
  if (IsConsoleMode()) close();
}

void TLMSMainForm::NewParamsNotification() {
  // Only a window that runs its loop takes a set; the posted message handles it later.
  GetAppParamStrings().BeginUpdate();
  if (!PostMessage(Handle(), kMsgNewParams)) GetAppParamStrings().EndUpdate();
}

void TLMSMainForm::ApplyPlacementSwitch() {
  TAppParamStrings& params = GetAppParamStrings();
  const int32_t index = params.IndexOfSwitch(QStringLiteral("MWS"));
  if (index <= 0 || index + 1 >= params.Count()) return;
  const QString placement = params[index + 1];
  params.DeleteItems({index, index + 1});
  SetWindowPlacement(*this, placement);
}

void TLMSMainForm::ProcessNewParams() {
  FUnspecificSettingsUsed = {false, false};
  // Before any lookup: a switch without its value would take the next switch as its value.
  ReportIgnoredParams(TakeOutUnusableParams(GetAppParamStrings()));
  ApplyPlacementSwitch();
  if (FInitializing) return;
  TAppParamStrings& params = GetAppParamStrings();
  FailedDataProtectionKinds() = 0;
  ReportDesktopSwitches(CheckDesktopSwitches(params));
  // A later start's set begins afresh with it; the switch stays in the list.
  if (params.IndexOfSwitch(QStringLiteral("ClearObjects")) >= 0) ClearWorkspace(*this);
  QString desktop;
  if (TakeDesktopFromParams(params, desktop)) LoadFile(desktop, QStringLiteral("d"), false);
  ApplyCommandLineSettingsFiles(*this);
  ProcessRemainingParams();
}

void TLMSMainForm::ProcessRemainingParams() {
  TAppParamStrings& params = GetAppParamStrings();
  params.BeginUpdate();
  struct TEndUpdate {
    ~TEndUpdate() { GetAppParamStrings().EndUpdate(); }
  } endUpdate;
  // Files named with "l" that nothing else took are loaded one by one.
  QString file;
  while (params.ReadSwitchedParam(QStringLiteral("l"), file, true)) {
    const QString resolved = ResolveParamFileName(file);
    LoadFile(resolved.isEmpty() ? file : resolved, QStringLiteral("l"), false);
  }
  ProcessRemainingSwitches(*this);
}

bool TLMSMainForm::LoadFile(const QString& fileName, const QString& sw, bool autoSaved) {
  return LoadSwitchedFile(*this, fileName, sw, autoSaved);
}

void TLMSMainForm::ShowDemoInstrumentInfo() {
  // The note follows the load that made the demo instrument: the window shows what was loaded
  // behind it at once, instead of after the note has been built and mapped.
  if (isVisible() && !isMinimized()) repaint();
  MessageDlgIDs({KXID_NO_INSTRUMENT_WAS_FOUND, KXID_A_DEMO_INSTRUMENT_MEASURES_IN_ITS_PLACE}, TMessageKind::Information,
                Buttons({mbOK}), 0, {}, true, false);
}

void TLMSMainForm::OfferRecordingIndex() {
  if (!QFileInfo(FFilenameAskLoadIDX).isFile()) return;
  TMemIniFile index(FFilenameAskLoadIDX);
  int32_t largest = 0;
  for (const QString& section : index.ReadSections())
    largest = std::max(largest, index.ReadInteger(section, QStringLiteral("FileCount"), 0));
  if (largest <= 1) return;
  if (MessageDlgIDs({KXID_LOAD_ALL_PIECES}, TMessageKind::Information, Buttons({mbYes, mbNo})) == mrYes)
    LoadFile(FFilenameAskLoadIDX, QStringLiteral("l"), false);
}

void TLMSMainForm::ApplicationClosing() {
  // The auto-files folder is made at the start but may have been cleared away since, and what
  // closing saves into it would be lost.
  const QString& autoFiles = GetAppFolders().AutoFiles();
  if (!autoFiles.isEmpty()) QDir().mkpath(autoFiles);
  if (!autoFiles.isEmpty() && GetAutoSaveDesktop()) {
    try {
      SaveDesktopToFile(*this, AutoFilesPath(kAutoSavedDesktop), DesktopFileInfo(*this).wsDescription, 0, true);
    } catch (const std::exception& e) {
      ShowExceptionMessage(e);
    }
  }
  // Only the owner of the monitor writes its file; closing goes on when that fails.
  TStandaloneMonitorLock& monitorLock = StandaloneMonitorLock(*this);
  if (monitorLock.Tried() && monitorLock.Lock()) {
    try {
      SaveStandaloneMonitor(*this, GetStandaloneMonitorFileName());
    } catch (const std::exception& e) {
      ShowExceptionMessage(e);
    }
  }
}
