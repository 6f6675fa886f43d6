#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window follows the device list, the live objects and the graph area: opened
// instruments go to the instrument arrival; opened generators get their node, their
// initialisation file, an automatic start when configured and a toolbar button that shows or
// closes their control window; new live objects and new graphs join the side panel. Also the
// initialisation files of newly opened instruments and generators named in the settings.

#include "core/objects/interfaces.h"

#include <cstdint>
#include <vector>

class IFunctionGenerator;
class IInstrument;
class TCustomDeviceListItem;
class TKXAction;
class TLMSMainForm;

// What an initialisation file answers when it loaded nothing.
inline constexpr uint32_t kInitFileNothingLoaded = 0x1000;

// "Instrument" or "Generator": with "Init with file" on, the chunk that "Init file" names
// ("<file>?<chunk path>") is loaded into the device with options 0 and the loader's result is
// returned; a location naming nothing, a file that is no chunk file or a path naming no chunk
// give kInitFileNothingLoaded. Errors of the loader itself pass out.
uint32_t ApplyInstrumentInitFile(IInstrument* instrument);
uint32_t ApplyGeneratorInitFile(IInterface* generator);

// The generator of a generator device: the device itself when it is one, else the one its
// provider hands out; null when neither.
ComPtr<IFunctionGenerator> GeneratorOfDevice(IInterface* device);

// The device list's events as the window handles them.
void DeviceOpened(TLMSMainForm& form, TCustomDeviceListItem* item);
void DeviceClosing(TLMSMainForm& form, TCustomDeviceListItem* item);
void DeviceClosed(TLMSMainForm& form, TCustomDeviceListItem* item);

// The deferred start-up without a desktop: graphs, settings files of the command line, else
// initialisation files, and automatic starts of what was opened before the window was ready.
void SetUpOpenInstruments(TLMSMainForm& form, const std::vector<ComPtr<IInterface>>& oscilloscopes);

// The generator toolbar's actions, one per open generator, in opening order.
std::vector<TKXAction*> GeneratorActions(TLMSMainForm& form);

// Joins a new window to the live objects, its graph area and the standalone monitor.
void ConnectInstrumentArrival(TLMSMainForm& form);
