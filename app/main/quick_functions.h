#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One-click set-ups for the window's active instrument: a new graph, a time, XY or spectrum
// graph of its channels, transient recording, a meter window, bus decoders with data grids, and
// the six math channels that combine its first two channels. Processing objects and sinks are
// made by class through the object registry and reused where they exist; a set-up whose classes
// are not registered stays disabled.

#include "core/objects/interfaces.h"
#include "graph/dock_layout.h"
#include "signals/processing_class_guids.h"

#include <QUuid>

#include <cstdint>
#include <vector>

class IInstrument;
class IMIMO;
class ISource;
class TDXGraph;
class TDXView;
class TLMSMainForm;

constexpr int32_t kQuickFunctionCount = 15;

// The classes the set-ups make.
inline constexpr QUuid kIOAddSubtractClass = class_guids::IOAddSubtract;
inline constexpr QUuid kIOMultiplyDivideClass = class_guids::IOMultiplyDivide;
inline constexpr QUuid kIOFFTClass = KxGuid("{B092F0E1-12F5-40EA-B8AC-687D82203AAA}");
inline constexpr QUuid kSinkMeterClass = KxGuid("{4AD8C86D-34A7-42FB-B57B-ABFF397F831D}");

// The window's active instrument (none at the start); the quick functions follow it.
ComPtr<IInstrument> ActiveInstrument(TLMSMainForm& form);
void SetActiveInstrument(TLMSMainForm& form, IInstrument* instrument);
// Open instrument number (from 1, in the device list's order) becomes the active one; other
// numbers change nothing.
void SelectInstrument(TLMSMainForm& form, int32_t number);

// The options of section "Quick functions" as start-up or the settings page last set them:
// "Only use enabled channels" (default on), "Max number of channels" (1 to 16, default 8).
struct TQuickChannelOptions {
  bool onlyEnabled = true;
  int32_t maxChannels = 8;
};
TQuickChannelOptions ReadQuickChannelOptions();

// The channels (0-based) a set-up uses: the first min(count, maximum); with onlyEnabled the
// disabled ones are left out, and when none is enabled channel 1 stands alone.
std::vector<int32_t> SelectQuickChannels(IInstrument* instrument, const TQuickChannelOptions& options);
// Channel s of n goes left when Round((s + 0.1) / n) is 0: the lower half of the channels.
TAlign QuickChannelSide(int32_t channel, int32_t channelCount);

// Math channel entries 9 to 14: the existing block on channel 1 with channel 2 as its second
// source and the entry's operation; null when there is none.
ComPtr<IMIMO> FindQuickMathObject(IInstrument* instrument, int32_t entry);
// Whether one of the graph's traces shows exactly this source.
bool GraphShows(TDXGraph* graph, ISource* source);
// Shows output 0 of the block on a graph: nowhere when some graph shows it already; else the
// first graph that shows all its sources, the last that shows one of them, or an empty graph.
void ConnectIOToGraph(TDXView& view, IMIMO* block);

// Runs quick function entry 0 to 14 for the window's active instrument.
void ExecuteQuickFunction(TLMSMainForm& form, int32_t entry);
// Entries 9 to 14: creates the math channel and shows it, or removes its trace when it is shown.
void ToggleMathChannel(TLMSMainForm& form, int32_t entry);
void UpdateQuickFunctionsEnabled(TLMSMainForm& form);
void UpdateQuickFunctionsChecked(TLMSMainForm& form);

// Joins the quick-function actions to the window.
void InstallQuickFunctions(TLMSMainForm& form);
