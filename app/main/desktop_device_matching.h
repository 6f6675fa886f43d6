#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Pairing the instruments and generators stored in a desktop with the open ones. The stored
// devices rarely match the connected ones exactly, so the pairing runs in passes from the
// strongest evidence (the serial number) to the weakest (the first free device), and leaves the
// rest to the user or to demo stand-ins.

#include "main/demo_device_info.h"

#include <cstdint>
#include <functional>
#include <vector>

// What the pairing knows of an open device.
struct TOpenDeviceFacts {
  uint32_t Number = 0;     // serial number
  uint32_t ProductID = 0;  // product id
  uint32_t ChannelCount = 0;
  bool LibraryDevice = false;  // opened through the hardware library
};

// The entry takes a new demo instrument; other values index the open devices, -1 is none.
inline constexpr int32_t kNewDemoDevice = -2;
inline constexpr int32_t kNoDevice = -1;

// The stored device kind 2 marks a combined instrument.
inline constexpr uint32_t kCombinedDeviceKind = 2;

// Whether two product ids belong to the same group of instrument models.
using TSameModelGroup = std::function<bool(uint32_t productA, uint32_t productB)>;
// Asked about the first free open instrument for an entry nothing else fits: true takes a demo
// instrument for the entry, false takes the open one.
using TAskForDemo = std::function<bool(int32_t entry, int32_t openIndex)>;

struct TDeviceAssignment {
  std::vector<int32_t> Assigned;  // per entry: an open index, kNewDemoDevice or kNoDevice
  std::vector<bool> Taken;        // per open device
};

// Whether the product's coupling board chains instruments of it into one.
bool IsChainedProductID(uint32_t productID);
// Whether to offer combining the open instruments into the desktop's combined instrument:
// exactly one stored combined entry has a chained first member, at least as many instruments
// are open as it has members, and the open chained instruments, either all or none of them
// library devices, are as many as its members with as many channels in all. members runs
// parallel to entries (the member entries of a combined one).
bool OfferToCombine(const std::vector<TDemoDeviceChunkInfo>& entries,
                    const std::vector<std::vector<TDemoDeviceChunkInfo>>& members,
                    const std::vector<TOpenDeviceFacts>& open);

// Instruments: serial number, product id, model group (not for demo and combined entries), then
// channel count, then the first free one when it has the entry's highest enabled channel, then
// the question about the first free one; every entry left takes a new demo instrument.
TDeviceAssignment MatchStoredInstruments(const std::vector<TDemoDeviceChunkInfo>& entries,
                                         const std::vector<TOpenDeviceFacts>& open, const TSameModelGroup& sameGroup,
                                         const TAskForDemo& askForDemo);
// Generators: serial number, product id, model group, then the first free one; taken marks
// already set stay (generators that cannot load settings). Entries left keep no generator.
TDeviceAssignment MatchStoredGenerators(const std::vector<TDemoDeviceChunkInfo>& entries,
                                        const std::vector<TOpenDeviceFacts>& open, std::vector<bool> taken,
                                        const TSameModelGroup& sameGroup);
