#include "scheme/scheme_registration.h"

#include "scheme/data_collector.h"
#include "signals/signal_registry.h"

void RegisterSchemeClasses() { CatalogueSignalClass(SignalClassOf<TIODataCollector>()); }
