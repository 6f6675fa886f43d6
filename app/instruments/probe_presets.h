#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The probe presets: the fixed list of named probes (gain, offset, unit, icon) a channel offers
// in its "Probe" item, filled once at start-up from the "ProbeSetting." switches of the
// application configuration, and the name of a probe that is no preset.

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

struct TProbeSettings {
  QString Name;
  double Gain = 1;
  double Offset = 0;
  QString Unit_;  // internal unit; empty: the channel's coupling decides
  int32_t ImageIndex = -1;
};
using TProbeSettingsArray = std::vector<TProbeSettings>;

// The switches of the optional rows, in list order; "x1" is always offered.
struct TProbePresetSwitches {
  bool X10 = true, X100 = true;
  bool VP10A = true, VP10B = true, VP10C = true, VP100D = true;
  bool DA10 = true, DA25 = true, DP200 = true;
  bool CC80 = true, CC400 = true, CC600 = true;
  bool PS520 = false, RA01 = true;
};

// Start-up: the presets the application configuration switches on. Shut-down empties the list.
void InitializeProbePresets();
void FinalizeProbePresets();
// Replaces the list by the rows the switches allow.
void FillProbePresets(const TProbePresetSwitches& switches);

const TProbeSettingsArray& ProbePresets();
QList<QString> GetProbePresetNames();
QList<int32_t> GetProbePresetImageIndexes();
// Exact, case-sensitive match; false for an empty name (preset left empty).
bool FindProbePreset(const QString& name, TProbeSettings& preset);
bool IsCustomProbeName(const QString& name);
// "x<gain> [+|-<offset>] (<unit>)", naming a probe that is no preset.
QString ProbeDescription(double gain, double offset, const QString& unit);

void AddProbePreset(const QString& name, double gain, double offset, const QString& unit, int32_t imageIndex);
void AddProbePresetNoOffset(const QString& name, double gain, const QString& unit, int32_t imageIndex);
