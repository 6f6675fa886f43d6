#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The processing area's start-up: adds its graph classes to the class catalogue, registers the
// display texts of its enumerations and the loader that turns stored single-port memory holds
// outside a graph into the user's memory hold block, and lets the math library's transforms run
// on FFTW where it is installed. Runs once; the application and the tests call it.

#include "objectmodel/items/type_info.h"

void RegisterProcessingClasses();

PTypeInfo TypeInfoWindowType();
PTypeInfo TypeInfoAutoGainSetting();
PTypeInfo TypeInfoLogPreset();
PTypeInfo TypeInfoTDC();
PTypeInfo TypeInfoCrankshaftAnglePreset();
PTypeInfo TypeInfoDutyType();
PTypeInfo TypeInfoMeasurementDataRange();
