// SPDX-License-Identifier: GPL-3.0-or-later
// The payloads that start a network oscilloscope: the whole measurement
// settings record, or the channel enables of a probe connection test.
#pragma once

#include "hardware/settings_records.h"
#include "hardware/verifiers/capabilities.h"
#include "network/data_packer.h"

namespace korvex::hw {

// The settings block, one block per channel, trigger input and trigger
// output. Throws std::runtime_error when a list index of the settings (range,
// bandwidth, clock frequency) lies outside its list or the settings lack an
// entry the description has; nothing is sent then.
DataPacker packMeasurementSettings(const OscilloscopeSettings& settings, const OscilloscopeInfo& info);

// One bit per channel of the description, set for an enabled channel.
DataPacker packProbelinkStart(const OscilloscopeSettings& settings, const OscilloscopeInfo& info);

}  // namespace korvex::hw
