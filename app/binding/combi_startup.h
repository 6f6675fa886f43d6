#pragma once
// The combined instruments the main window makes: at start-up from boards cabled together, and
// after loading settings that expect combinations. The library combines its own instruments
// where it can; other groups become combined instruments of the application.

#include "binding/combinable_instruments.h"

#include <functional>

class IInstrument;

// Makes the application's combined instrument of a group (members sorted by number).
using TCombinationFactory = std::function<ComPtr<IInstrument>(TInstrumentList& group)>;
// Replaces the default, a combined instrument listed in the device list; null restores it.
void SetCombinationFactory(TCombinationFactory factory);

// Combines every group of ATypes among instruments (the open instruments when none are given):
// the members are hidden, sorted by number and handed to the library or the factory. Answers
// the application's combinations that have channels.
std::vector<ComPtr<IInstrument>> CreateCombinedInstruments(TCombiTypes ATypes,
                                                           const TInstrumentList* instruments = nullptr);

// At start-up: combines boards cabled together unless the settings turn it off.
std::vector<ComPtr<IInstrument>> AutoCreateCombiInstruments();
