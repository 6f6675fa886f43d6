#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The names the older Pravix software wrote into its settings files, and what they stand for
// here: its devices with their screen sections, trigger sources and kinds, and the standard
// measurements in the order of their ordinals.

#include "core/objects/shared_records.h"
#include "signals/settings/trigger_enums.h"

#include <QString>

#include <cstdint>
#include <vector>

// Result flags of the legacy import.
inline constexpr uint32_t PravixImportFailed = 0x80000000u;
inline constexpr uint32_t PravixNoChannels = 0x04000000u;
inline constexpr uint32_t PravixWasRunning = 0x02000000u;

struct TPravixDevice {
  const char* Name;
  const char* Section;              // the screen's section of the settings file
  const char* CommentPrefix;        // followed by the comment number
  const char* CursorReadoutPrefix;  // followed by the channel index
};

// 1 oscilloscope, 2 transient recorder, 3 spectrum analyzer, 4 voltmeter; 0 when the name
// (compared without regard to case) is none of them.
int32_t PravixDeviceNumber(const QString& AName);
// The device of number 1 to 4.
const TPravixDevice& PravixDevice(int32_t ANumber);

// Source masks of "Trigger"/"Source"; an unknown name gives channel 1.
void PravixTriggerSource(const QString& AName, int64_t& ASourceOR, int64_t& ASourceAND);
// "Trigger"/"Kind"; an unknown name gives a rising edge.
TTriggerKind PravixTriggerKind(const QString& AName);

// The measurement names by ordinal: "Duty cycle" stands at both duty-cycle positions.
const std::vector<QString>& PravixMeasurementNames();
// Bit m for every position m whose name equals AName without regard to case.
TStdMeasurements PravixMeasurementMask(const QString& AName);

// Lengthens AValues by one and puts AValue at AIndex, moving the later ones up; a negative
// index appends. Raises std::out_of_range for an index beyond the old length.
// Interface of this area; no caller in the program yet.
void InsertCardinal(std::vector<uint32_t>& AValues, uint32_t AValue, int32_t AIndex);
