#include "main/app_entry.h"

#include "binding/combined_members_lookup.h"
#include "binding/combi_startup.h"
#include "signals/settings/instrument_interfaces.h"
#include "binding/device_list_searcher.h"
#include "binding/libkorvex_routines.h"
#include "binding/password_dialogs.h"
#include "core/resources/app_config.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/widget_dialog_presenter.h"
#include "graph/graph_schemes.h"
#include "instruments/instruments_registration.h"
#include "instruments/probe_presets.h"
#include "main/console_presenter.h"
#include "main/file_loading.h"
#include "main/instance_handover.h"
#include "main/main_commands.h"
#include "main/main_form.h"
#include "main/main_form_hooks.h"
#include "main/param_strings.h"
#include "main/remote_generator_settings.h"
#include "main/stored_devices.h"
#include "objectmodel/values/unit_constants.h"
#include "services/app_settings.h"
#include "signals/devices/device_list.h"
#include "signals/signal_registry.h"
#include "signals/storage/key_ciphers.h"
#include "sinks/datafiles/data_file_registration.h"
#include "ui/ui_registration.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

// The texts of the resource file, or the built-in English ones without it.
void LoadTexts() {
  try {
    InitializeKXStrings();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Warning: %s\n", e.what());
    UIStrings = std::make_unique<TKXIDWideStrings>();
    EnglishStrings = std::make_unique<TKXIDWideStrings>();
    AddBuiltInStrings(*UIStrings, *EnglishStrings);
    BuildFileFilters();
  }
  InitUnitTexts();
}

void InitializeAreas() {
  InitializeAppConfig();
  LoadTexts();
  InitializeProbePresets();
  InitializeDXView();
  RegisterDataProtectionKinds();
  RegisterInstrumentsClasses();
  RegisterUIForms();
  RegisterPasswordDialogs();
  RegisterCombinedMembersLookup();
  RegisterDataFileFormats();
  TransferRegisteredSignals();
  InstallLibKorvexSearcher(GetDeviceList());
  MainFormHooks().CombineInstruments = [](TLMSMainForm&) { AutoCreateCombiInstruments(); };
  InstallMainCommands();
  InstallFileLoading();
}

void FinalizeAreas() {
  GetDeviceList().Items().Clear();
  GetDeviceList().Searchers().Clear();
  FinalizeDXView();
  FinalizeProbePresets();
  FinalizeUnitTexts();
  FinalizeKXStrings();
  FinalizeAppConfig();
  FinalizeAppIni();
}

// The parameter sets and the wish to be shown that later starts hand over.
void ServeLaterStarts(TInstanceServer& server, TLMSMainForm*& form) {
  server.SetDataHandler(kCopyDataParams, [](const QByteArray& data) -> int64_t {
    GetAppParamStrings().ReceiveParams(
        QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2));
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
  QStringList rawArguments;
  for (int i = 0; i < argc; ++i) rawArguments << QString::fromLocal8Bit(argv[i]);
  const bool console = HasConsoleSwitch(rawArguments);
  // A console run needs no display.
  if (console) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lumetra"));
  SetConsoleMode(console);
  InitAppParamStrings(app.arguments());
  if (console)
    SetDialogPresenter(std::make_shared<TConsolePresenter>());
  else
    SetDialogPresenter(std::make_shared<TWidgetDialogPresenter>());

  TLMSMainForm* form = nullptr;
  TInstanceServer server;
  ServeLaterStarts(server, form);
  int exitCode = 0;
  try {
    InitializeAppIni();
    // A start that hands over to a running instance ends before anything else starts.
    if (!console && !AllowMultipleInstances()) {
      const QString name = InstanceServerName(QApplication::applicationFilePath());
      if (HandOverToRunningInstance(name, GetAppParamStrings().Items().mid(1), server)) {
        FinalizeAppIni();
        return 0;
      }
    }
    InitializeAreas();
    form = new TLMSMainForm;
    form->OnClosed = [] { QCoreApplication::exit(0); };
    if (!console) form->show();
    exitCode = app.exec();
    form->ApplicationClosing();
  } catch (const std::exception& e) {
    if (console) {
      std::fprintf(stderr, "Error: %s\n", e.what());
      MarkConsoleRunFailed();
    } else {
      ShowExceptionMessage(e);
    }
    exitCode = 1;
  }
  delete form;
  FinalizeAreas();
  SetDialogPresenter(nullptr);
  if (console && ConsoleRunFailed()) return 1;
  return exitCode;
}
