/*
 * Checks DecideStandaloneKick as a pure table: a row describes an instrument's situation, and the
 * call must name the connection step, the background task and the measurement it applies to. Small
 * builders start from an idle, watched instrument and change just what a row is about. The rows go
 * from folder setup and moving, through starting and stopping the worker, to choosing a download
 * or deletion. Measurements are plain values, and the decision refers to them by their index in
 * the list.
 */
#include "instrumentmanager/standalone/standalone_kick.h"

#include <gtest/gtest.h>

namespace {

using M = TStandaloneKickMeasurement;

// The first flag says that a local copy exists, the second that the instrument holds the
// measurement. The status in front says whether a download or delete is queued or has failed.
const M kRemote{msOff, false, true};
const M kLocal{msOff, true, false};
const M kBoth{msOff, true, true};
const M kQueued{msQueuedForDownload, false, true};
const M kFailedRemote{msError, false, true};

TStandaloneKickInput KickInput(TStandaloneInstrumentState state, TStandaloneKickReason reason = skrIdle,
                               bool watching = true) {
  TStandaloneKickInput input;
  input.State = state;
  input.Reason = reason;
  input.WatchingActive = watching;
  return input;
}

// Fixes the state to monitoring with watching on, where the download mode matters. An index of -1
// means that no measurement is selected.
TStandaloneKickInput Monitoring(TMeasurementsDownloadMode mode, QList<M> measurements, int32_t selected = -1) {
  TStandaloneKickInput input = KickInput(sisMonitoring);
  input.DownloadMode = mode;
  input.Measurements = std::move(measurements);
  input.SelectedIndex = selected;
  return input;
}

// Works on its own copy, so it can wrap the other builders inside a table row. Both flags are
// overwritten, which is why a row that is only about a running task passes false for the move
// first.
TStandaloneKickInput With(TStandaloneKickInput input, bool movePending, bool taskRunning = false) {
  input.MovePending = movePending;
  input.BackgroundTaskRunning = taskRunning;
  return input;
}

TEST(StandaloneKick, DecisionsByStateReasonAndMode) {
  // The rows also pin down precedence. A pending move wins over the scan that skrStart would
  // otherwise begin, and a running task holds back a new task but not skcStopWorker when watching
  // ends. In sync mode three equal remote entries yield index 2, because the list order stands for
  // the name order; if the last one has failed, the choice falls back to index 0. An empty pair of
  // braces expects the default decision, meaning nothing to do.
  const struct {
    const char* what;
    TStandaloneKickInput input;
    TStandaloneKickDecision decision;
  } cases[] = {
      {"new instrument started", KickInput(sisInit, skrStart), {skcNone, sktFolderScan}},
      {"new instrument on idle", KickInput(sisInit), {}},
      {"loaded instrument with a move pending", With(KickInput(sisInit, skrStart), true), {skcNone, sktFolderMove}},
      {"after the move", KickInput(sisChangedDir), {skcNone, sktFolderScan}},
      {"scan failed, idle", KickInput(sisScanningError), {}},
      {"scan failed, start", KickInput(sisScanningError, skrStart), {}},
      {"scan failed, folder change", KickInput(sisScanningError, skrFolderChange), {skcNone, sktFolderScan}},
      {"scanned and watched", KickInput(sisScannedDir), {skcStartWorker}},
      {"scanned, not watched", KickInput(sisScannedDir, skrIdle, false), {skcDisable}},
      {"disabled with a move pending", With(KickInput(sisDisabled, skrIdle, false), true), {skcNone, sktFolderMove}},
      {"scanned, not watched, move pending",
       With(KickInput(sisScannedDir, skrIdle, false), true),
       {skcDisable, sktFolderMove}},
      {"disabled, watched again", KickInput(sisDisabled), {skcStartWorker}},
      {"pre-connecting, watching off", KickInput(sisPreConnecting, skrIdle, false), {}},
      {"connected, watching off", KickInput(sisConnected, skrIdle, false), {skcStopWorker}},
      {"disconnected, watching off", KickInput(sisDisconnected, skrIdle, false), {skcStopWorker}},
      {"a task runs", With(Monitoring(mdmSync, {kRemote}), false, true), {}},
      {"a task runs, watching off", With(KickInput(sisMonitoring, skrIdle, false), false, true), {skcStopWorker}},
      {"sync: the greatest name first", Monitoring(mdmSync, {kRemote, kRemote, kRemote}), {skcNone, sktDownload, 2}},
      {"sync: failed ones wait", Monitoring(mdmSync, {kRemote, kFailedRemote}), {skcNone, sktDownload, 0}},
      {"sync: a local copy the instrument dropped",
       Monitoring(mdmSync, {kRemote, kLocal}),
       {skcNone, sktLocalDelete, 1}},
      {"transfer: delete a fetched one", Monitoring(mdmTransfer, {kRemote, kBoth}), {skcNone, sktRemoteDelete, 1}},
      {"on demand: nothing unselected", Monitoring(mdmOnDemand, {kRemote, kRemote}), {}},
      {"on demand: a failed one stays", Monitoring(mdmOnDemand, {kFailedRemote}), {}},
      {"on demand: the queued one", Monitoring(mdmOnDemand, {kQueued, kRemote}), {skcNone, sktDownload, 0}},
      {"on demand: the selected queued one first",
       Monitoring(mdmOnDemand, {kQueued, kQueued, kRemote}, 0),
       {skcNone, sktDownload, 0}},
      {"sync: the selected queued one before the greatest",
       Monitoring(mdmSync, {kQueued, kRemote}, 0),
       {skcNone, sktDownload, 0}},
      {"on demand: a local selected one", Monitoring(mdmOnDemand, {kLocal}, 0), {}},
      {"queued delete of a remote one",
       Monitoring(mdmSync, {kRemote, {msQueuedForDelete, true, true}}),
       {skcNone, sktRemoteDelete, 1}},
      {"queued delete of a local one while disconnected",
       [] {
         // Deleting a local copy needs no connection, so the queued entry at index 1 is chosen
         // even while disconnected. The plain local one at index 0 must stay untouched.
         TStandaloneKickInput input = KickInput(sisDisconnected);
         input.Measurements = {kLocal, {msQueuedForDelete, true, false}};
         return input;
       }(),
       {skcNone, sktLocalDelete, 1}},
      {"no deletion while scanning",
       [] {
         // The same queued local deletion has to wait here, since the folder is still being
         // scanned.
         TStandaloneKickInput input = KickInput(sisScanningDir);
         input.Measurements = {{msQueuedForDelete, true, false}};
         return input;
       }(),
       {}},
      {"names that are no file names are never fetched",
       Monitoring(mdmSync, {kRemote, {msOff, false, true, false}}),
       {skcNone, sktDownload, 0}},
  };
  // The three parts are compared separately, so a failure shows which one differs, and the row's
  // description tells which case it was.
  for (const auto& c : cases) {
    const TStandaloneKickDecision d = DecideStandaloneKick(c.input);
    EXPECT_EQ(d.Connection, c.decision.Connection) << c.what;
    EXPECT_EQ(d.Task, c.decision.Task) << c.what;
    EXPECT_EQ(d.Measurement, c.decision.Measurement) << c.what;
  }
}

}  // namespace
