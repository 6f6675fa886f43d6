#include "main/app_entry.h"

#include "analysis/resampling/resampling_methods.h"
#include "binding/device_list_searcher.h"
#include "binding/libkorvex_routines.h"
#include "core/resources/app_config.h"
#include "core/resources/app_ini.h"
#include "core/resources/data_files.h"
#include "core/resources/kx_strings.h"
#include "core/resources/resource_server.h"
#include "core/routines/standard_output.h"
#include "core/tasks/string_poster.h"
#include "core/tasks/task_system.h"
#include "coregui/objects/image_strips.h"
#include "coregui/objects/image_strips_warm_up.h"
#include "coregui/uibase/cached_standard_icons.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/widget_dialog_presenter.h"
#include "graph/graph_schemes.h"
#include "instrumentmanager/actions/event_action_services.h"
#include "instrumentmanager/dialogs/interface_profiles.h"
#include "instrumentmanager/dialogs/wlan_backend.h"
#include "instrumentmanager/standalone/standalone_instruments_monitor.h"
#include "instruments/probe_presets.h"
#include "main/broken_pipes.h"
#include "main/builtin_layouts.h"
#include "main/command_line_help.h"
#include "main/console_messages.h"
#include "main/console_presenter.h"
#include "main/display_guard.h"
#include "main/file_loading.h"
#include "main/font_configuration_warm_up.h"
#include "main/instance_handover.h"
#include "main/libraries_started_ahead.h"
#include "main/main_commands.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "main/queued_frees.h"
#include "main/remote_generator_settings.h"
#include "main/startup_registrations.h"
#include "main/stored_devices.h"
#include "main/stray_params.h"
#include "main/termination_signals.h"
#include "objectmodel/values/unit_constants.h"
#include "services/app_settings.h"
#include "services/appearance_scheme_loading.h"
#include "services/debug_log.h"
#include "services/library_versions.h"
#include "services/settingspages/services_settings_frames.h"
#include "services/usage_statistics.h"
#include "signals/devices/busy_counter.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_registry.h"
#include "sinks/diskwriter/disk_writer_registration.h"
#include "toolbars/tool_image_size.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int kExitBySignal = 128;

// The texts of the resource file, or the built-in English ones without it.
void LoadTexts() {
  try {
    InitializeKXStrings();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", qPrintable(ConsoleMessageLine(TMessageKind::Warning, QString::fromUtf8(e.what()))));
    UIStrings = std::make_unique<TKXIDWideStrings>();
    EnglishStrings = std::make_unique<TKXIDWideStrings>();
    AddBuiltInStrings(*UIStrings, *EnglishStrings);
    BuildFileFilters();
  }
  InitUnitTexts();
}

// The texts name everything the program shows: without their file it cannot start, and says
// where it looked.
bool TextFilePresent(bool console) {
  if (!FindDataFile(QLatin1String(kResourceFileName)).isEmpty()) return true;
  const QString message = MissingDataFileMessage(QLatin1String(kResourceFileName));
  std::fprintf(stderr, "%s\n", qPrintable(ConsoleMessageLine(TMessageKind::Error, message)));
  if (!console) QMessageBox::critical(nullptr, QStringLiteral("Lumetra"), message);
  return false;
}

// Every area's start-up, in the order the areas build on each other: configuration, the INI
// store and the texts first, then the areas' class registrations and the settings they read,
// the hardware library last. Nothing registers itself from a static initialiser.
void InitializeModules() {
  StartLibKorvexUses();
  InitializeAppConfig();
  InitializeAppIni();
  LoadTexts();
  InitializeStringPoster();
  InstallDebugLog();
  InitializeTaskSystem();
  InitializeProbePresets();
  InitializeDXView();
  RegisterStartUpClasses();
  StartPreventingSleep();
  InitializeServicesSettings();
  InstallStandaloneInstrumentsMonitorStorage();
  LoadAppearanceSettings();
  ReadToolbarIconSizes();
  InstallMainCommands();
  InstallFileLoading();
  InitializeMainFormModule();
  InstallLibKorvexSearcher(GetDeviceList());
}

// In reverse order of the start-ups.
void FinalizeModules() {
  // The WLAN connections the access-point setup took the computer from come back first.
  RestoreAllInterfaceProfiles();
  // Its link to the system bus closes before the application object that serves it.
  SetWlan(nullptr);
  StopUsageStatistics();
  GetDeviceList().Items().Clear();
  GetDeviceList().Searchers().Clear();
  // After the instruments: the last one measuring lets the system sleep again.
  StopPreventingSleep();
  FinalizeDXView();
  FinalizeProbePresets();
  FinalizeTaskSystem();
  UninstallDebugLog();
  FinalizeStringPoster();
  FinalizeUnitTexts();
  FinalizeKXStrings();
  FinalizeAppIni();
  FinalizeAppConfig();
  StopLibKorvexUses();
}

// The font every window asks for, substituted where it is not installed.
QFont ApplicationFont() { return QFont(QStringLiteral("Segoe UI"), 9); }

// What the application object's start completes: the queued class registrations, the windows'
// font and, now that this is the running instance, the event actions' mail and the commands an
// earlier run left queued.
void InitializeApplication() {
  TransferRegisteredSignals();
  QApplication::setFont(ApplicationFont());
  StartEventActionServices();
}

// The parameter sets and the wish to be shown that later starts hand over. A message that is no
// whole text is dropped and leaves the parameters as they are.
void ServeLaterStarts(TInstanceServer& server, TLMSMainForm*& form) {
  server.SetDataHandler(kCopyDataParams, [](const QByteArray& data) -> int64_t {
    QString text;
    if (!DecodeParamsText(data, text)) return kCopyDataNotHandled;
    GetAppParamStrings().ReceiveParams(text);
    return 0;
  });
  ServeRemoteGeneratorSettings(server, GetOpenFunctionGenerators);
  server.OnRestoreAndRaise = [&form] {
    if (!form) return;
    if (form->isMinimized()) form->showNormal();
    form->raise();
    form->activateWindow();
  };
}

}  // namespace

int RunLumetra(int argc, char** argv) {
  HoldClosedStandardStreams();
  QStringList rawArguments;
  for (int i = 0; i < argc; ++i) rawArguments << QString::fromLocal8Bit(argv[i]);
  if (const QString information = InformationAsked(rawArguments); !information.isEmpty()) {
    std::fputs(information.toLocal8Bit().constData(), stdout);
    return FinishStandardOutput("lumetra", "the output", 0);
  }
  const bool console = HasConsoleSwitch(rawArguments);
  // A start with a window says what it cannot take before it needs the display or reaches a
  // running program; a console run names it among its other messages and goes on.
  if (!console) {
    const QStringList refused = RefusedArguments(rawArguments);
    for (const QString& message : refused) std::fprintf(stderr, "lumetra: %s\n", qPrintable(message));
    if (!refused.isEmpty()) return 1;
  }
  // A console run needs no display, and its standard error stream is for its user. The
  // environment changes before the threads below start: their libraries read it.
  if (console) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    InstallConsoleMessageFilter();
  }
  const TFontConfigurationWarmUp fonts;
  TLibrariesStartedAhead libraries;
  std::optional<TNoDisplayGuard> noDisplay;
  if (!console) {
    // A display that goes away ends the window with Qt's message, not by SIGPIPE.
    LetBrokenPipesFailWrites();
    noDisplay.emplace();
  }
  QApplication app(argc, argv);
  noDisplay.reset();
  // A console run draws no text.
  std::optional<TFontDatabaseWarmUp> fontDatabase;
  if (!console) fontDatabase.emplace(fonts.Loaded(), ApplicationFont());
  // Before the first window: every toolbar asks for the same extension icon.
  UseCachedStandardIcons();
  // The object tree's icons and the toolbars' at their usual size; a console run shows none.
  const TImageStripsWarmUp iconStrips(MainImageSet(), console ? QList<int>{} : QList<int>{16, ScaleImageSize(24)});
  QApplication::setApplicationName(QStringLiteral("Lumetra"));
  if (!TextFilePresent(console)) return 1;
  SetConsoleMode(console);
  SetDiskWritersUnattended(console);
  InitAppParamStrings(app.arguments());
  if (console)
    SetDialogPresenter(std::make_shared<TConsolePresenter>());
  else
    SetDialogPresenter(std::make_shared<TWidgetDialogPresenter>());

  TLMSMainForm* form = nullptr;
  TInstanceServer server;
  ServeLaterStarts(server, form);
  // A logout, a shutdown or Ctrl+C ends the program as File > Exit does, which asks nothing; one
  // that comes before the window exists closes it as soon as it does.
  TTerminationSignals termination([&form] {
    if (form) form->close();
  });
  int exitCode = 0;
  try {
    libraries.HandOver();
    InitializeModules();
    // A start that hands over to a running instance ends before any window exists.
    if (!console && !AllowMultipleInstances()) {
      const QString name = InstanceServerName(QApplication::applicationFilePath(), StartSession());
      const TGuardResult guard = CheckPreviousInstance(name, GetAppParamStrings().Items().mid(1), server);
      if (guard != TGuardResult::Primary) {
        if (guard == TGuardResult::NoAnswer)
          std::fprintf(stderr, "lumetra: the running instance did not answer within %d s.\n", kAnswerWaitMs / 1000);
        FinalizeModules();
        SetDialogPresenter(nullptr);
        return guard == TGuardResult::HandedOver ? 0 : 1;
      }
    }
    InitializeApplication();
    form = new TLMSMainForm;
    form->OnClosed = [] { QCoreApplication::exit(0); };
    if (!console) form->show();
    if (termination.Received() != 0) form->close();
    exitCode = app.exec();
    form->ApplicationClosing();
  } catch (const std::exception& e) {
    if (console) {
      std::fprintf(stderr, "%s\n", qPrintable(ConsoleMessageLine(TMessageKind::Error, QString::fromUtf8(e.what()))));
      MarkConsoleRunFailed();
    } else {
      ShowExceptionMessage(e);
    }
    exitCode = 1;
  }
  delete form;
  form = nullptr;
  SendQueuedFrees();
  server.Close();
  FinalizeModules();
  // The instruments and objects that the modules let go leave from the queue too.
  SendQueuedFrees();
  SetDialogPresenter(nullptr);
  // Ended by a signal, as a shell counts it: 128 and the signal's number.
  if (termination.Received() != 0) return kExitBySignal + termination.Received();
  if (console && ConsoleRunFailed()) return 1;
  return exitCode;
}
