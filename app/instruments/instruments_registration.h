#pragma once
// Start-up of the instrument model: the display texts of the demo signal's enumerations and the
// pool of demo instrument numbers.

#include "objectmodel/items/type_info.h"

PTypeInfo TypeInfoDemoSignalKind();
PTypeInfo TypeInfoDemoSignalSource();
PTypeInfo TypeInfoDemoSignalTypeAndSource();
PTypeInfo TypeInfoDemoSignalTypeAndSources();

void RegisterInstrumentsClasses();
