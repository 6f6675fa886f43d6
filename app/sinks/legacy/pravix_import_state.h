#pragma once
// The working state of one legacy import, shared by the settings import and the screen import.

#include "core/objects/interfaces.h"

#include <memory>
#include <vector>

class IChannel;
class ISource;
class TCustomMIMO;
class TMemIniFile;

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
