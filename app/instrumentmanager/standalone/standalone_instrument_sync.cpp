/*
 * Keeps the local folder and the instrument in step through kicks. A kick takes a snapshot of
 * state and measurements, lets DecideStandaloneKick choose, and carries out at most one connection
 * step and one background task. Tasks share a single slot, one pair of handlers and one HTTP
 * session; their bodies run in a pool, while messages and ends come back through the instrument's
 * window and are matched by number. Ends of moves, transfers and deletions request the next kick,
 * as does an applied scan result, so queued measurements are worked off one at a time.
 */
#include "instrumentmanager/standalone/standalone_instrument.h"

#include "core/objects/exception.h"
#include "core/platform/message_queue.h"
#include "core/tasks/string_poster.h"
#include "instrumentmanager/standalone/folder_scan_result.h"
#include "instrumentmanager/standalone/folder_tasks.h"
#include "instrumentmanager/standalone/http_client.h"
#include "instrumentmanager/standalone/measurement_download.h"
#include "instrumentmanager/standalone/measurements.h"
#include "instrumentmanager/standalone/standalone_event_handler.h"
#include "instrumentmanager/standalone/standalone_instrument_host.h"
#include "instrumentmanager/standalone/standalone_names.h"
#include "instrumentmanager/standalone/standalone_task_pools.h"
#include "instrumentmanager/standalone/status_database.h"
#include "instrumentmanager/standalone/zephlyn_session.h"
#include "objectmodel/values/text_format.h"

#include <QFile>
#include <QTimer>

// How a standalone instrument keeps its folder in step with the instrument: the kick, the
// event stream's worker, the background tasks and what their ends do, and the requests of its
// measurement list.

namespace {

// Task message kinds.
constexpr uint64_t kScanResultMessage = 1, kDownloadProgressMessage = 2;

// While it lives, a cancel of the task also ends the transfers of its session.
class TTaskTransferCancel {
 public:
  TTaskTransferCancel(THTTPSessionZephlyn& session, TStandaloneTaskContext& context) : FClient(session.HTTPClient()) {
    FClient.SetCancelled([&context] { return context.Cancelled(); });
  }
  // The session outlives the task, so the callback, which refers to this task's context, has to be
  // gone before the body returns. Left in place, it would ask a dead context during the next
  // transfer.
  ~TTaskTransferCancel() { FClient.SetCancelled(nullptr); }
  TTaskTransferCancel(const TTaskTransferCancel&) = delete;
  TTaskTransferCancel& operator=(const TTaskTransferCancel&) = delete;

 private:
  THttpClient& FClient;
};

// A measurement marked this way is not lost for good: OnMeasurementSelect queues one in msError
// again as long as it has no local file.
void SetStandaloneMeasurementError(TStandaloneMeasurement* measurement, const QString& message) {
  measurement->SetState(msError);
  measurement->SetStateMessage(message);
}

}  // namespace

// Only arms the timer. Starting a running QTimer restarts it, so a burst of requests moves the
// timeout on instead of adding more timeouts.
void TStandaloneInstrument::RequestKick() {
  FKickRequested = true;
  if (!FDestroying) FKickTimer->start();
}

// The request flag is cleared before anything else, so that a request made while this kick is at
// work stays noted for the next one.
void TStandaloneInstrument::Kick(TStandaloneKickReason reason) {
  FKickRequested = false;
  // Without a monitor there are no pools to work on.
  if (FDestroying || !FHost) return;
  TStandaloneKickInput input;
  input.State = FValues.State();
  input.Reason = reason;
  input.WatchingActive = WatchingActive();
  input.BackgroundTaskRunning = FTaskBackground != nullptr;
  input.MovePending = FChangeMeasurementsFullPath;
  input.DownloadMode = FMeasurementsDownloadMode;
  // The selection is shared by all instruments of the monitor. If it belongs to another one, no
  // pointer matches below and SelectedIndex keeps its default.
  const ComPtr<IMeasurement> selected(FHost->LastSelectedMeasurement());
  for (int32_t i = 0; i < FMeasurements->GetMeasurementsCount(); ++i) {
    const ComPtr<IMeasurement> m = FMeasurements->GetMeasurement(i);
    // Each measurement is appended without skipping, so an index in the snapshot is also the index
    // in the list. The decision's Measurement relies on that when it is looked up again.
    input.Measurements.append({m->GetState(), m->GetLocal(), m->GetRemote(), IsPlainMeasurementName(m->GetName())});
    if (m.get() == selected.get()) input.SelectedIndex = i;
  }
  const TStandaloneKickDecision decision = DecideStandaloneKick(input);
  switch (decision.Connection) {
    case skcNone: break;
    case skcStartWorker:
      UpdateState(sisPreConnecting);
      FEventHandler->StartMonitorWorker();
      break;
    case skcDisable: UpdateState(sisDisabled); break;
    case skcStopWorker:
      FEventHandler->StopMonitorWorker();
      UpdateState(sisDisabling);
      break;
  }
  // A negative index means that the decision concerns no measurement. The pointer may also be null
  // when the entry is not one of this instrument's own, and the tasks below are then left out.
  TStandaloneMeasurement* measurement =
      decision.Measurement >= 0 ? OwnMeasurement(FMeasurements->GetMeasurement(decision.Measurement).get()) : nullptr;
  switch (decision.Task) {
    case sktNone: break;
    case sktFolderMove:
      // The state comes before the start, because StartFolderMove can fail at once and set
      // sisScanningError, which must then be the state that stays. The scan below follows the same
      // order.
      UpdateState(sisChangeDir);
      StartFolderMove();
      break;
    case sktFolderScan:
      UpdateState(sisScanningDir);
      StartFolderScan();
      break;
    case sktRemoteDelete:
      if (measurement) StartRemoteDelete(measurement);
      break;
    case sktLocalDelete:
      if (measurement) StartLocalDelete(measurement);
      break;
    case sktDownload:
      if (measurement) StartDownload(measurement);
      break;
  }
}

// ---- Background tasks

void TStandaloneInstrument::StartTask(TStandalonePool pool, std::function<void(const TMessage& message)> onMessage,
                                      std::function<void(const QString* error)> onEnd,
                                      std::function<void(TStandaloneTaskContext&)> body) {
  // Both handlers are in place before the task exists, so its first message finds them. The number
  // goes up with each task: if the end of task 7 arrives while task 8 holds the slot, the
  // comparison in DispatchMessage fails and the late message is dropped.
  FTaskMessageHandler = std::move(onMessage);
  FTaskEndHandler = std::move(onEnd);
  FTaskBackground =
      std::make_unique<TStandaloneTask>(FHost->TaskPools(), pool, FWindow->Handle(), ++FTaskSerial, std::move(body));
}

// The slot is not emptied here. That is left to DispatchMessage when the end arrives, so a stopped
// task still counts as running until then.
void TStandaloneInstrument::TerminateBackgroundTask() {
  if (FTaskBackground) FTaskBackground->Terminate(FTaskWaitLimit);
}

// Task handlers run below this call, so a std::exception from one of them ends here. Once
// destruction has begun, messages are dropped before they can reach a handler.
intptr_t TStandaloneInstrument::HandleMessage(const TMessage& message) {
  if (FDestroying) return 0;
  try {
    DispatchMessage(message);
  } catch (const std::exception& e) {
    // The instrument may fail like this every second: the log, not a message box.
    PostDebugLine(GetName() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
  return 0;
}

void TStandaloneInstrument::DispatchMessage(const TMessage& message) {
  switch (message.Msg) {
    case kStandaloneTaskMessage:
      if (FTaskBackground && FTaskBackground->Serial() == uint64_t(message.LParam) && FTaskMessageHandler)
        FTaskMessageHandler(message);
      break;
    case kStandaloneTaskEnd:
      if (FTaskBackground && FTaskBackground->Serial() == uint64_t(message.LParam)) {
        // Every end handler forgets the task first.
        FTaskBackground.reset();
        FTaskMessageHandler = nullptr;
        // The handler is moved out before it runs because it may start a task itself: the end of a
        // download in mdmTransfer calls StartRemoteDelete, which fills the slot and both handlers
        // anew. Clearing them after the call would wipe those of the new task. The error pointer
        // it receives is null on success.
        const auto onEnd = std::move(FTaskEndHandler);
        FTaskEndHandler = nullptr;
        if (onEnd) onEnd(TStandaloneTask::EndError(message));
      }
      break;
    default: break;
  }
}

// ---- Folder

void TStandaloneInstrument::FolderFailed(const QString& message) {
  // No kick is requested here. The end of a move does so itself after a failure, while a failed
  // scan stays in sisScanningError until something else kicks the instrument.
  UpdateState(sisScanningError);
  UpdateStateMessage(message);
}

void TStandaloneInstrument::StartFolderMove() {
  // The status database is opened on the folder that is about to move, so it is closed first.
  // OpenStatusDatabase opens it again on the folder then in force.
  FDB->Close();
  const QString oldFolder = FMeasurementsFullPath;
  QString newFolder;
  try {
    newFolder = GetMeasurementsFullPathNext();
  } catch (const Exception& e) {
    FolderFailed(e.Message());
    return;
  }
  QStringList temporaries;
  for (int32_t i = 0; i < FMeasurements->GetMeasurementsCount(); ++i) {
    const QString name = FMeasurements->GetMeasurement(i)->GetName();
    // A file name is built from each measurement name, so names that are not plain are left out.
    if (IsPlainMeasurementName(name)) temporaries << MeasurementTemporaryFileName(name);
  }
  StartTask(
      TStandalonePool::Disk, nullptr,
      [this, newFolder](const QString* error) {
        if (error) {
          FolderFailed(*error);
        } else {
          // FMeasurementsFullPath changes only after the move has succeeded; after a failure it
          // still names the old folder.
          UpdateState(sisChangedDir);
          SetMeasurementsFullPath(newFolder);
        }
        RequestKick();
      },
      [oldFolder, newFolder, temporaries](TStandaloneTaskContext&) {
        // The body uses copies taken before the start, so it touches no member of the instrument
        // from the pool.
        MoveStandaloneFolder(oldFolder, newFolder, temporaries);
      });
}

void TStandaloneInstrument::StartFolderScan() {
  try {
    if (FMeasurementsFullPath.isEmpty()) SetMeasurementsFullPath(GetMeasurementsFullPathNext());
    // The scan builds the list anew. Holding the changes lets the many removals be reported
    // together, and counting down means that a measurement leaving the list does not shift those
    // still to come.
    HoldMeasurementChanges();
    for (int32_t i = FMeasurements->GetMeasurementsCount() - 1; i >= 0; --i)
      if (TStandaloneMeasurement* m = OwnMeasurement(FMeasurements->GetMeasurement(i).get())) m->Hide();
    ReleaseMeasurementChanges();
    const QString folder = FMeasurementsFullPath;
    // The scan may create the folder only when its name is derived from the instrument; a folder
    // set explicitly in FMeasurementsPath gets no such permission.
    const bool allowCreateDir = FMeasurementsPath.isEmpty();
    StartTask(
        TStandalonePool::Disk,
        [this](const TMessage& message) {
          if (message.WParam == kScanResultMessage)
            FolderScanResult(static_cast<const QVariant*>(message.Payload.get())->toStringList());
        },
        [this](const QString* error) {
          if (error) {
            FolderFailed(*error);
          } else {
            // Does nothing when FolderScanResult, which gets its message before the end, has
            // already opened the database.
            OpenStatusDatabase();
          }
        },
        [folder, allowCreateDir](TStandaloneTaskContext& context) {
          context.Post(kScanResultMessage, ScanStandaloneFolder(folder, allowCreateDir));
        });
  } catch (const Exception& e) {
    FolderFailed(e.Message());
  }
}

void TStandaloneInstrument::FolderScanResult(const QStringList& names) {
  try {
    OpenStatusDatabase();
    HoldMeasurementChanges();
    // The hold has to be released on failure as well, hence the inner try. The outer one then
    // turns an Exception into the error state.
    try {
      ApplyFolderScanResult(*FDB, *FMeasurements, names,
                            [this](const QString& name) { RegisterMeasurement(name)->SetLocal(true); });
    } catch (...) {
      ReleaseMeasurementChanges();
      throw;
    }
    ReleaseMeasurementChanges();
  } catch (const Exception& e) {
    FolderFailed(e.Message());
    return;
  }
  // The state leaves sisScanningDir only after the result is applied. OnMeasurementViewedChanged
  // stores viewed flags in any other state, so an earlier change would write flags back to the
  // database while they are being applied from it.
  UpdateState(sisScannedDir);
  RequestKick();
}

void TStandaloneInstrument::OpenStatusDatabase() {
  if (!FDB->IsOpen()) FDB->Open(FMeasurementsFullPath);
}

void TStandaloneInstrument::StoreViewed(IMeasurement* measurement) {
  OpenStatusDatabase();
  FDB->StoreViewed(measurement->GetName(), measurement->GetViewed());
}

// ---- Downloads and deletions

void TStandaloneInstrument::StartDownload(TStandaloneMeasurement* measurement) {
  // Host and password are set anew before each network task, so changed settings take effect with
  // the next one. The single slot keeps two tasks from using this session at once.
  FTaskBackgroundHTTPSession->SetHostname(FHostname);
  FTaskBackgroundHTTPSession->SetPassword(FPassword);
  const QString url = QStringLiteral("http://") + FHostname + QStringLiteral("/rpc/measurements/download/") +
                      UrlEncodeName(measurement->GetName());
  const QString localFile = LocalFileName(measurement);
  // The reference keeps the measurement alive until the end handler has run, even if it leaves the
  // list meanwhile. The copied session pointer does the same for the session.
  const ComPtr<TStandaloneMeasurement> held(measurement);
  const std::shared_ptr<THTTPSessionZephlyn> session = FTaskBackgroundHTTPSession;
  // Marks the running download from the start, whereas msDownloading appears only with the first
  // progress message.
  FDownloading = measurement;
  StartTask(
      TStandalonePool::Network,
      [held](const TMessage& message) {
        // A late progress message must not replace msQueuedForDelete, or the requested deletion
        // would be forgotten.
        if (message.WParam != kDownloadProgressMessage || held->GetState() == msQueuedForDelete) return;
        held->SetState(msDownloading);
        held->SetProgress(static_cast<const QVariant*>(message.Payload.get())->toDouble());
      },
      [this, held](const QString* error) {
        FDownloading = nullptr;
        // A download that was through before it was told to stop has left its file, which the
        // deletion then takes along.
        if (!error) held->SetLocal(true);
        // For a measurement queued for deletion neither error nor success is shown; the kick below
        // takes up the deletion.
        if (held->GetState() != msQueuedForDelete) {
          if (error) {
            SetStandaloneMeasurementError(held.get(), *error);
          } else {
            held->SetState(msOff);
            // The slot is already empty here, so the remote deletion can start at once.
            if (FMeasurementsDownloadMode == mdmTransfer) StartRemoteDelete(held.get());
            if (FHost && FHost->LastSelectedMeasurement() == static_cast<IMeasurement*>(held.get()))
              FHost->LastSelectedMeasurementLocalAvailable();
            FireEvent(sieMeasurementDownloaded, static_cast<IMeasurement*>(held.get()));
          }
        }
        RequestKick();
      },
      [session, url, localFile](TStandaloneTaskContext& context) {
        const TTaskTransferCancel cancel(*session, context);
        DownloadMeasurementFile(*session, url, localFile, [&context](double progress) {
          context.Post(kDownloadProgressMessage, progress);
          // Returning false after a cancel ends the download from the progress side too, besides
          // the session's own callback.
          return !context.Cancelled();
        });
      });
}

void TStandaloneInstrument::StartRemoteDelete(TStandaloneMeasurement* measurement) {
  FTaskBackgroundHTTPSession->SetHostname(FHostname);
  FTaskBackgroundHTTPSession->SetPassword(FPassword);
  const QString url = QStringLiteral("http://") + FHostname + QStringLiteral("/rpc/measurements/delete/") +
                      UrlEncodeName(measurement->GetName());
  const ComPtr<TStandaloneMeasurement> held(measurement);
  const std::shared_ptr<THTTPSessionZephlyn> session = FTaskBackgroundHTTPSession;
  StartTask(
      TStandalonePool::Network, nullptr,
      [this, held](const QString* error) {
        if (error) {
          // On success a measurement with a local file stays listed as local only, and one without
          // any copy left is hidden.
          SetStandaloneMeasurementError(held.get(), *error);
        } else if (held->GetLocal()) {
          held->SetRemote(false);
        } else {
          held->Hide();
        }
        RequestKick();
      },
      [session, url](TStandaloneTaskContext& context) {
        const TTaskTransferCancel cancel(*session, context);
        session->Request(url);
      });
}

void TStandaloneInstrument::StartLocalDelete(TStandaloneMeasurement* measurement) {
  const QString fileName = LocalFileName(measurement);
  const ComPtr<TStandaloneMeasurement> held(measurement);
  StartTask(
      TStandalonePool::Disk, nullptr,
      [this, held](const QString* error) {
        if (error) {
          SetStandaloneMeasurementError(held.get(), *error);
        } else {
          // The row goes only after the file, so a file that could not be removed keeps its viewed
          // flag in the database.
          try {
            OpenStatusDatabase();
            FDB->DeleteRow(held->GetName());
          } catch (const Exception& e) {
            SetStandaloneMeasurementError(held.get(), e.Message());
            RequestKick();
            return;
          }
          held->Hide();
        }
        RequestKick();
      },
      [fileName](TStandaloneTaskContext&) {
        // QFile::remove also returns false when the file does not exist, so a file that has
        // already gone counts as a failure.
        if (fileName.isEmpty() || !QFile::remove(fileName))
          throw Exception(FormatText(QStringLiteral("Could not delete file %s."), {fileName}));
      });
}

// ---- The measurement list's requests

void TStandaloneInstrument::OnMeasurementSelect(IMeasurement* measurement) {
  if (FHost) FHost->SetLastSelectedMeasurement(measurement);
  TStandaloneMeasurement* own = OwnMeasurement(measurement);
  // Only idle or failed measurements are queued, so selecting one again disturbs neither a running
  // download nor a waiting deletion.
  if (own && !own->GetLocal() && (own->GetState() == msOff || own->GetState() == msError)) {
    own->SetState(msQueuedForDownload);
    RequestKick();
  }
}

void TStandaloneInstrument::OnMeasurementDelete(IMeasurement* measurement) {
  TStandaloneMeasurement* own = OwnMeasurement(measurement);
  if (!own) return;
  // Its download may not have reported any progress yet.
  if (own == FDownloading) TerminateBackgroundTask();
  // The end handler of a download cut short finds this state and shows no error for it.
  own->SetState(msQueuedForDelete);
  RequestKick();
}

void TStandaloneInstrument::OnDeleteAll() {
  const bool monitoring = FValues.State() == sisMonitoring;
  if (monitoring) ExecuteRequest(DeleteAllMeasurementsURL(FHostname));
  // While monitoring in mdmSync only the request to the instrument is sent. Otherwise local files
  // are queued as well: in mdmOnDemand with three local and two remote measurements, the request
  // covers the instrument and three deletions are queued. When not monitoring, no request is sent
  // and local files are queued in each mode.
  if (!(monitoring && FMeasurementsDownloadMode == mdmSync)) {
    for (int32_t i = 0; i < FMeasurements->GetMeasurementsCount(); ++i) {
      TStandaloneMeasurement* own = OwnMeasurement(FMeasurements->GetMeasurement(i).get());
      if (!own) continue;
      if (own == FDownloading) TerminateBackgroundTask();
      if (own->GetLocal()) own->SetState(msQueuedForDelete);
    }
  }
  RequestKick();
}

void TStandaloneInstrument::OnMeasurementViewedChanged(IMeasurement* measurement) {
  if (FValues.State() != sisScanningDir) StoreViewed(measurement);
  // The count follows the flag even during a scan, when nothing is stored.
  AdjustUnviewedCount(measurement->GetViewed() ? -1 : 1);
}

void TStandaloneInstrument::OnMeasurementRemoved(IMeasurement* measurement) {
  // A viewed measurement was already taken off the count. With 3 unviewed, viewing one gives 2,
  // removing that one leaves 2, and removing an unviewed one gives 1.
  if (measurement && !measurement->GetViewed()) AdjustUnviewedCount(-1);
}

void TStandaloneInstrument::OnMeasurementsChanged() {
  InterfaceItems()->Changed(QStringLiteral("Measurements"));
  if (FHost) FHost->MeasurementsChanged();
  // The recorded changes are cleared last, after the items and the host have been told of them.
  FMeasurements->ClearMeasurementsChanges();
}
