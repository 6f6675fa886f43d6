#include "generator/generator_registration.h"

#include "generator/fg_settings.h"

void RegisterGeneratorClasses() {
  TypeInfoGeneratorSignalTypes();
  TypeInfoBurstModes();
}
