#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The working state of one legacy import and how it names INI keys, shared by the settings import
// and the screen import.

#include "core/objects/interfaces.h"

#include <QString>

#include <memory>
#include <vector>

class IChannel;
class ISource;
class TCustomMIMO;
class TMemIniFile;

namespace pravix {

// An INI section or key of the legacy files, all of them Latin-1.
inline QString Key(const char* text) { return QLatin1String(text); }
// The INI section of channel i, counted from 0.
inline QString ChannelSection(size_t i) { return QStringLiteral("Ch%1").arg(i + 1); }

}  // namespace pravix

struct TPravixSlot {
  ComPtr<IChannel> Channel;
  ComPtr<ISource> ChannelSource;
  bool Enabled = true;
  double Sensitivity = 0;  // full scale in volts
  ComPtr<ISource> Source;  // the end of the channel's chain
  bool WantReference = false;
  ComPtr<ISource> ReferenceOutput;
};

struct TPravixImportState {
  const TMemIniFile* Ini = nullptr;
  int32_t Device = 0;
  bool SettingsOnly = false;
  double RecordLength = 512;
  double SampleFrequency = 2.5e7;
  std::vector<TPravixSlot> Slots;
  ComPtr<ISource> MathOutput;  // the add/subtract block's output, when there is one
};

class TDXGraph;

// The Pravix screen in AGraph: view range, references, traces, comments and cursors.
void ImportPravixScreen(TPravixImportState& AState, TDXGraph& AGraph);
