#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What feeds a trace: a memory hold (a reference trace), a data collector, and the decibel preset
// a graph gives a logarithmic converter it makes for a source.

#include "core/objects/interfaces.h"
#include "signals/signal_enums.h"

#include <QString>

class ISink;
class ISource;
class IDataCollector;

// A memory hold, or a logarithmic converter whose first input is one.
bool IsMemHoldSource(ISource* ASource);
// Whether the sink's first source is such a source; false without sources.
bool IsFedByMemHold(ISink* ASink);
// Interface of this area; no caller in the program yet.
bool IsNotFedByMemHold(ISink* ASink);
// The preset of the logarithmic converter that feeds the sink; none for any other source.
TIOLogPreset GetLineLogPreset(ISink* ALine);
// Power units take the power decibels, every other unit decibels of peak volts.
TIOLogPreset DefaultLogPreset(const QString& AUnit);
// The data collector behind the sink's first source, found through the first sources of the
// processing objects between them; true when the two share their time base.
bool FindDataCollector(ISink* ASink, ComPtr<IDataCollector>& ADataCollector);
// Whether the source is an output of an EMI block (known by its class or its interface).
bool IsEMIBlockSource(ISource* ASource);
