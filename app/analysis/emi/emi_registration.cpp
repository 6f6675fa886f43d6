/*
 * Catalogues the EMI block's class on the first call; later calls do nothing.
 */
#include "analysis/emi/emi_registration.h"

#include "analysis/emi/emi_block.h"
#include "signals/signal_registry.h"

void RegisterEMIClasses() {
  static const bool registered = [] {
    CatalogueSignalClass(SignalClassOf<TIOEMI>());
    return true;
  }();
  (void)registered;
}
