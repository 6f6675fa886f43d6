#include "generator/generator_registration.h"

#include "generator/fg_settings.h"
#include "generator/generator_extension_sweep.h"
#include "generator/kx_sources.h"
#include "generator/libkorvex_fg.h"
#include "signals/signal_registry.h"

void RegisterGeneratorClasses() {
  TypeInfoGeneratorSignalTypes();
  TypeInfoBurstModes();
  TypeInfoSweepMode();
  RegisterLibKorvexGeneratorClass();
  CatalogueSignalClass(SignalClassOf<TKXDataSourceBase>());
  CatalogueSignalClass(SignalClassOf<TKXDataSourceDual>());
  CatalogueSignalClass(SignalClassOf<TSrcArbitrary>());
}
