#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What sample frequencies an instrument reaches: its main clock divided by an integer within the
// divider range, after a scaler shift per resolution, up to the highest frequency of the mode
// (raised by dual- or quad-rate sampling when few channels are enabled), plus listed exceptions
// above what the divider reaches. Also the list of selectable frequencies offered to the user
// and the snapping of a value onto a list. Frequencies are Hz x 2^24.

#include "core/objects/interfaced_object.h"
#include "instruments/capability_limits.h"
#include "signals/settings/scope_enums.h"

#include <QList>

// The clock for one resolution, mode and set of enabled channels.
struct TSampleClock {
  int64_t highest = 0;   // the mode's highest frequency at the resolution, raised by rate
  int64_t dividend = 0;  // the main clock after the resolution's scaler shift
  int64_t dividerMin = 1;
  int64_t dividerMax = 1;
  QList<int64_t> exceptions;  // reachable above what the divider gives
};

// resolutionIndex is the position of the resolution in the resolution list; enabled has bit n
// for channel n.
TSampleClock SampleClockFor(const TScopeLimits& limits, TMeasuringMode mode, int32_t resolutionIndex,
                            int32_t channelCount, uint64_t enabled);
// The reachable frequency nearest to the requested one.
int64_t ReachableFrequency(const TSampleClock& clock, int64_t frequency);

// The frequencies offered below the highest one, highest first, before they are made
// reachable: steps of 1, 2, 5 (or 2.5 after a 25) per decade down to about 50 Hz. A highest
// frequency below 100 Hz is offered alone.
QList<int64_t> SampleFrequencyListCandidates(int64_t highest);

// Moves value onto an ascending list: 0 when it is an entry, 1 when moved to the nearer
// neighbour (the upper one on a tie), S_LIMITED when outside the list, E_NOTIMPL (value 0) for
// an empty list.
HRESULT SnapToList(int64_t& value, const QList<int64_t>& ascending);

// Resolution modes (masks of the ResolutionMode setting).
constexpr int64_t kResolutionFixed = 1, kResolutionAutoNative = 2, kResolutionAutoAll = 4;

// Everything a sample frequency depends on besides itself.
struct TClockRequest {
  const TScopeLimits& limits;
  TMeasuringMode mode;
  int64_t resolutionMode;  // one of the kResolution masks
  int64_t resolution;      // bits; used as it is with a fixed resolution
  int32_t channelCount;
  uint64_t enabled;
};

// The highest frequency reachable at the resolution.
int64_t HighestFrequency(const TClockRequest& request, int64_t resolution);
// With an automatic mode the highest resolution (native ones only for the native mode) that
// reaches the frequency, else the one whose highest frequency comes closest.
int64_t SelectAutoResolution(const TClockRequest& request, int64_t frequency);
// Moves each frequency onto what its resolution reaches.
void VerifySampleFrequencies(QList<int64_t>& frequencies, const TClockRequest& request);
