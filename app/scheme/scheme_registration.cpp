#include "scheme/scheme_registration.h"

#include "scheme/add_subtract_block.h"
#include "scheme/average_block.h"
#include "scheme/data_collector.h"
#include "scheme/multiply_divide_block.h"
#include "scheme/sink_auto_disk.h"
#include "scheme/source_signal_generator.h"
#include "signals/signal_registry.h"

void RegisterSchemeClasses() {
  CatalogueSignalClass(SignalClassOf<TSourceSignalGenerator>());
  CatalogueSignalClass(SignalClassOf<TIOAverage>());
  CatalogueSignalClass(SignalClassOf<TIODataCollector>());
  CatalogueSignalClass(SignalClassOf<TIOAddSubtract>());
  CatalogueSignalClass(SignalClassOf<TIOMultiplyDivide>());
  CatalogueSignalClass(SignalClassOf<TSinkAutoDisk>());
}
