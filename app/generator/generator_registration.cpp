/*
 * Makes the generator's classes known to the rest of the program in one call: the creator of the
 * hardware generator, three data source classes, the file actions and toolbar layouts, and the
 * control window factory when a QApplication runs.
 */
#include "generator/generator_registration.h"

#include "generator/awg_form.h"
#include "generator/fg_settings.h"
#include "generator/generator_file_actions.h"
#include "generator/generator_extension_sweep.h"
#include "generator/kx_sources.h"
#include "generator/libkorvex_fg.h"
#include "signals/signal_registry.h"

#include <QApplication>

void RegisterGeneratorClasses() {
  TypeInfoGeneratorSignalTypes();
  TypeInfoBurstModes();
  TypeInfoSweepMode();
  RegisterLibKorvexGeneratorClass();
  // TKXDataSource0 and TKXDataSource declare no class GUID of their own and are not catalogued
  // here.
  CatalogueSignalClass(SignalClassOf<TKXDataSourceBase>());
  CatalogueSignalClass(SignalClassOf<TKXDataSourceDual>());
  CatalogueSignalClass(SignalClassOf<TSrcArbitrary>());
  RegisterGeneratorFileActions();
  RegisterGeneratorToolbarLayouts();
  // A run without windows shows no control window.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    SetGeneratorControlFormFactory([](TCustomFG* generator) { return CreateGeneratorControlForm(generator); });
}
