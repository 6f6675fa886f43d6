/*
 * Brackets an example's work with the program's start-up and shut-down. RunDemoApplication creates
 * the Qt application and hands the arguments to the callback, which does the initialisation
 * itself. Settings are loaded first, then texts, then the registrations. Finalization follows
 * while the application object still exists.
 */
#include "demo_application.h"

#include "demo_texts.h"

#include "core/resources/app_config.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "graph/graph_schemes.h"
#include "instruments/instruments_registration.h"
#include "main/console_presenter.h"
#include "main/file_loading.h"
#include "main/main_commands.h"
#include "main/param_strings.h"
#include "objectmodel/values/unit_constants.h"
#include "services/app_settings.h"
#include "signals/signal_registry.h"
#include "sinks/datafiles/data_file_registration.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>

void InitializeDemoApplication(const QStringList& arguments) {
  InitializeAppIni();
  InitializeAppConfig();
  // The file filters are built with the resource file's texts; the built-in ones need them too.
  if (!LoadDemoTexts()) BuildFileFilters();
  InitializeDXView();
  RegisterInstrumentsClasses();
  RegisterDataFileFormats();
  TransferRegisteredSignals();
  InstallMainCommands();
  InstallFileLoading();
  SetConsoleMode(true);
  SetDialogPresenter(std::make_shared<TConsolePresenter>());
  // Keeps just the program name, so an example's own file arguments are not taken for the
  // program's parameters.
  InitAppParamStrings(arguments.mid(0, 1));
}

int RunDemoApplication(int argc, char** argv, const char* failure, const std::function<int(const QStringList&)>& run) {
  // Must precede the QApplication constructor, which reads the variable.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lumetra"));
  int exitCode = 1;
  try {
    exitCode = run(app.arguments());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", failure, e.what());
  }
  // Also reached after a caught exception, or when run returned on wrong usage before initialising
  // anything.
  FinalizeDemoApplication();
  return exitCode;
}

void FinalizeDemoApplication() {
  SetDialogPresenter(nullptr);
  FinalizeDXView();
  FinalizeKXStrings();
  FinalizeAppConfig();
  FinalizeAppIni();
}
