#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The devices and objects that stored files refer to: the open instruments and generators as the
// loaders see them, demo instruments made in place of stored instruments that are not connected,
// and groups of signal objects recreated from a chunk container.

#include "core/iff/chunk_item.h"
#include "core/objects/interfaces.h"
#include "main/demo_device_info.h"

#include <QList>

#include <vector>

class IFunctionGenerator;
class IInstrument;
class TCustomDeviceListItem;
class TIFFStream;

// The open oscilloscopes and generators in the device list's order.
std::vector<ComPtr<IInstrument>> GetOpenInstruments();
std::vector<ComPtr<IInterface>> GetOpenFunctionGenerators();
// The device-list item that holds the open device; null when none does.
TCustomDeviceListItem* DeviceListItemOf(IInterface* device);

// A demo instrument described by the stored summary, added to the device list as an item at the
// demo location and opened; null when the description gives none.
ComPtr<IInstrument> CreateDemoInstrument(const TDemoDeviceChunkInfo& info);
// A demo instrument of that many channels; null (and nothing added) for a count of 0.
ComPtr<IInstrument> CreateDemoScope(int32_t channelCount);

// Recreates the signal objects stored in the containers of parent ("SRC ", "SINK", "MIMO",
// "MSMO"; "INST" and "GRPH" are skipped) and wires them as its "CLST" chunk says. Objects whose
// class cannot be made are skipped without shifting the wiring of the others. A created object
// that is itself a group adds its members instead of itself.
int32_t LoadObjectsFromIFF(QList<ComPtr<IInterface>>& objects, TIFFStream* stream, PChunkItem parent, uint32_t flags);
