#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The scheduler of a standalone instrument: what one kick does next, decided from a snapshot of
// the instrument and its measurement list. At most one background task starts per kick; the
// instrument applies the decision and asks for the next kick when the task ends.

#include "instrumentmanager/standalone/standalone_instrument_types.h"
#include "signals/signal_interfaces.h"

#include <QList>

#include <cstdint>

enum TStandaloneKickReason : uint8_t { skrIdle, skrStart, skrFolderChange };

struct TStandaloneKickMeasurement {
  TMeasurementState State = msOff;
  bool Local = false;
  bool Remote = false;
  // Only a plain file name is written or deleted in the folder.
  bool PlainName = true;
};

struct TStandaloneKickInput {
  TStandaloneInstrumentState State = sisInit;
  TStandaloneKickReason Reason = skrIdle;
  bool WatchingActive = false;
  bool BackgroundTaskRunning = false;
  bool MovePending = false;
  TMeasurementsDownloadMode DownloadMode = mdmOnDemand;
  // In list order, that is by name.
  QList<TStandaloneKickMeasurement> Measurements;
  // The monitor's selected measurement when it is one of this list, else -1.
  int32_t SelectedIndex = -1;
};

// The event-stream worker: started (state sisPreConnecting), not wanted (sisDisabled) or stopped
// (sisDisabling).
enum TStandaloneKickConnection : uint8_t { skcNone, skcStartWorker, skcDisable, skcStopWorker };
// A folder move enters sisChangeDir, a folder scan sisScanningDir; the others name a measurement.
enum TStandaloneKickTask : uint8_t {
  sktNone,
  sktFolderMove,
  sktFolderScan,
  sktRemoteDelete,
  sktLocalDelete,
  sktDownload
};

struct TStandaloneKickDecision {
  TStandaloneKickConnection Connection = skcNone;
  TStandaloneKickTask Task = sktNone;
  int32_t Measurement = -1;
};

TStandaloneKickDecision DecideStandaloneKick(const TStandaloneKickInput& input);
