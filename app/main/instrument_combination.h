#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Instruments combined into one: each group's members are hidden (whoever shows them lets them
// go), sorted by serial number and handed to the hardware library, which makes one device of
// them when it can; otherwise the application combines them itself and lists the combination.

#include "binding/combinable_instruments.h"

#include <vector>

class IInstrument;
class TLMSMainForm;

// The application-side combinations made; those of the library arrive as new devices instead.
std::vector<ComPtr<IInstrument>> CreateCombinedInstruments(TLMSMainForm& form, std::vector<TInstrumentList>& groups);
// Combines the open instruments that coupling boards join, as the start-up and a desktop of
// coupled instruments ask.
void CombineCoupledInstruments(TLMSMainForm& form);
// True when every member is a library device and the library combined them; the new device is
// then listed and opened.
bool TryCombineInHardwareLibrary(const TInstrumentList& group);
