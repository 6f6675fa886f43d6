#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the instrument model: the display texts of the demo signal's enumerations and the
// pool of demo instrument numbers, and the demo copies that instruments hand out as their Clone.

#include "objectmodel/items/type_info.h"

PTypeInfo TypeInfoDemoSignalKind();
PTypeInfo TypeInfoDemoSignalSource();
PTypeInfo TypeInfoDemoSignalTypeAndSource();
PTypeInfo TypeInfoDemoSignalTypeAndSources();

void RegisterInstrumentsClasses();
