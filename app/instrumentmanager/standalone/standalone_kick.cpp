#include "instrumentmanager/standalone/standalone_kick.h"

namespace {

TStandaloneKickConnection KickConnectionStep(const TStandaloneKickInput& input) {
  switch (input.State) {
    case sisScannedDir: return input.WatchingActive ? skcStartWorker : skcDisable;
    case sisDisabled: return input.WatchingActive ? skcStartWorker : skcNone;
    case sisConnecting:
    case sisConnected:
    case sisMonitoring:
    case sisDisconnected: return input.WatchingActive ? skcNone : skcStopWorker;
    default: return skcNone;
  }
}

TStandaloneInstrumentState StateAfterConnectionStep(TStandaloneInstrumentState state, TStandaloneKickConnection step) {
  switch (step) {
    case skcStartWorker: return sisPreConnecting;
    case skcDisable: return sisDisabled;
    case skcStopWorker: return sisDisabling;
    case skcNone: break;
  }
  return state;
}

bool CanDownload(const TStandaloneKickMeasurement& m) { return !m.Local && m.PlainName; }

}  // namespace

TStandaloneKickDecision DecideStandaloneKick(const TStandaloneKickInput& input) {
  TStandaloneKickDecision decision;
  decision.Connection = KickConnectionStep(input);
  if (input.BackgroundTaskRunning) return decision;
  const auto startTask = [&decision](TStandaloneKickTask task, int32_t measurement = -1) {
    decision.Task = task;
    decision.Measurement = measurement;
    return decision;
  };
  const TStandaloneKickTask folderAction = input.MovePending ? sktFolderMove : sktFolderScan;

  const TStandaloneInstrumentState state = StateAfterConnectionStep(input.State, decision.Connection);
  switch (state) {
    case sisInit: return input.Reason == skrStart ? startTask(folderAction) : decision;
    case sisChangedDir: return startTask(folderAction);
    case sisScanningError: return input.Reason == skrFolderChange ? startTask(folderAction) : decision;
    case sisDisabled:
      if (input.MovePending) return startTask(sktFolderMove);
      break;
    default: break;
  }

  const QList<TStandaloneKickMeasurement>& list = input.Measurements;
  if (state != sisChangeDir && state != sisScanningDir && state != sisDisabling) {
    for (int32_t i = 0; i < list.size(); ++i) {
      const TStandaloneKickMeasurement& m = list[i];
      if (m.State != msQueuedForDelete) continue;
      if (m.Remote) return startTask(sktRemoteDelete, i);
      if (m.PlainName) return startTask(sktLocalDelete, i);
    }
  }
  if (state != sisMonitoring) return decision;

  for (int32_t i = 0; i < list.size(); ++i) {
    const TStandaloneKickMeasurement& m = list[i];
    if (!m.Local || m.State == msError) continue;
    if (input.DownloadMode == mdmSync && !m.Remote) return startTask(sktLocalDelete, i);
    if (input.DownloadMode == mdmTransfer && m.Remote) return startTask(sktRemoteDelete, i);
  }

  if (input.SelectedIndex >= 0 && input.SelectedIndex < list.size()) {
    const TStandaloneKickMeasurement& selected = list[input.SelectedIndex];
    if (CanDownload(selected) && selected.State == msQueuedForDownload)
      return startTask(sktDownload, input.SelectedIndex);
  }

  const bool fetchAll = input.DownloadMode == mdmSync || input.DownloadMode == mdmTransfer;
  for (int32_t i = int32_t(list.size()) - 1; i >= 0; --i) {
    const TStandaloneKickMeasurement& m = list[i];
    if (CanDownload(m) && (m.State == msQueuedForDownload || (m.State != msError && fetchAll)))
      return startTask(sktDownload, i);
  }
  return decision;
}
