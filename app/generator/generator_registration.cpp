#include "generator/generator_registration.h"

#include "generator/fg_settings.h"
#include "generator/generator_extension_sweep.h"
#include "generator/libkorvex_fg.h"

void RegisterGeneratorClasses() {
  TypeInfoGeneratorSignalTypes();
  TypeInfoBurstModes();
  TypeInfoSweepMode();
  RegisterLibKorvexGeneratorClass();
}
