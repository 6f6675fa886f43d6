#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Quick function 4: transient recording. Switching on puts the active instrument into streaming
// mode and records each chosen channel for an hour in a data collector shown on a graph;
// switching off returns to block mode and takes the collectors' traces, and graphs left empty by
// them, away.

class IInstrument;
class TLMSMainForm;

inline constexpr int kQuickTransientEntry = 4;

// The collector class is registered and the instrument streams or can be switched to streaming.
bool TransientRecordingAvailable(IInstrument* instrument);
// The instrument is set to streaming.
bool TransientRecordingOn(IInstrument* instrument);
// Switches off when the entry's action is checked, else on, after the user confirmed it.
void SwitchTransientRecording(TLMSMainForm& form);
