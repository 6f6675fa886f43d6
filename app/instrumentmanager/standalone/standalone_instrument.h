#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A network instrument that measures on its own, as the application watches it: its host and
// web password, its measurements mirrored into a local folder whose "status.db" keeps the
// viewed marks, its mode and measuring state, and the requests that switch them. All of it runs
// on the main thread; the file and network work runs as one background task at a time on the
// shared pools, and the event stream on its worker. Each step that wants a follow-up asks for a
// kick, which runs once the events already queued have been handled.

#include "instrumentmanager/standalone/standalone_event_target.h"
#include "instrumentmanager/standalone/standalone_instrument_types.h"
#include "instrumentmanager/standalone/standalone_instrument_values.h"
#include "instrumentmanager/standalone/standalone_kick.h"
#include "persistence/kx_object_ex.h"

#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>

class IMeasurement;
class QTimer;
class TCustomSourceEventsSrc;
class TEventActionsStandaloneInstruments;
class THTTPSessionZephlyn;
class TMeasurements;
class TMeasurementsBase;
class TMessageWindow;
class TStandaloneEventHandler;
class TStandaloneInstrumentHost;
class TStandaloneMeasurement;
class TStandaloneStatusDatabase;
class TStandaloneTask;
class TStandaloneTaskContext;
enum class TStandalonePool : uint8_t;
struct TMessage;

class TStandaloneInstrument : public TKxObjectEx,
                              public virtual IStandaloneInstrument,
                              public virtual IStandaloneMeasurements,
                              public virtual IStandaloneInstrumentControl,
                              public IStandaloneEventTarget {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{DFF07A7C-5915-45CD-83A0-2389919DB186}");
  static constexpr uint32_t kDataChanged = 0x10000000;
  // How long destruction and the deletions wait for a running task that was told to stop; tests
  // set a wait far longer than any machine's pause, to tell a task that ended from one given up.
  static constexpr std::chrono::milliseconds kTaskWaitLimit{2000};
  void SetTaskWaitLimit(std::chrono::milliseconds limit) { FTaskWaitLimit = limit; }

  explicit TStandaloneInstrument(IInterface* controller);

  QUuid ClassGUID() const override { return kClassGUID; }
  TFourChars GetChunkTypeID() override { return "SAI "; }
  const TPublishedClass* PublishedClass() const override;

  // Set by the monitor after making the instrument; without one nothing is watched.
  void SetHost(TStandaloneInstrumentHost* host) { FHost = host; }
  TStandaloneInstrumentHost* Host() const { return FHost; }

  // Names; a name or alias change moves the folder when it gives another one.
  QString GetName() override { return TKxObjectEx::GetName(); }
  // With nfStatusPrefix the status symbols come first.
  QString GetName(int32_t depth, TNameFlags options) override;
  void SetName(const QString& value) override;
  void SetAlias(const QString& value) override;

  // IStandaloneInstrument, IStandaloneMeasurements
  bool GetMonitorEnabled() override { return FMonitorEnabled; }
  void SetMonitorEnabled(bool value) override;
  QString GetHostname() override { return FHostname; }
  QString Hostname() override { return FHostname; }
  void Select() override;

  // IStandaloneInstrumentControl. Mode and Measuring send the request only while monitoring
  // (else KXID_THE_STANDALONE_INSTRUMENTS_ARE_IN) and change nothing here: the instrument
  // reports the new values.
  QString GetPassword() override { return FPassword; }
  TStandaloneInstrumentMode GetMode() override { return FValues.Mode(); }
  void SetMode(TStandaloneInstrumentMode value) override;
  bool GetMeasuring() override { return FValues.Measuring(); }
  void SetMeasuring(bool value) override;
  TStandaloneInstrumentState GetState() override { return FValues.State(); }
  uint32_t GetModelCode() override;
  void UploadSetfileFromStream(TStream& stream) override;
  void DownloadSetfileToStream(TStream& stream) override;

  void SetHostname(const QString& value);
  void SetPassword(const QString& value);
  TMeasurementsDownloadMode MeasurementsDownloadMode() const { return FMeasurementsDownloadMode; }
  void SetMeasurementsDownloadMode(TMeasurementsDownloadMode value);
  const QString& MeasurementsPath() const { return FMeasurementsPath; }
  // Trimmed; the current value again runs the kick for a folder change at once.
  void SetMeasurementsPath(const QString& value);
  const QString& MeasurementsFullPath() const { return FMeasurementsFullPath; }
  void SetMeasurementsFullPath(const QString& value);
  // The folder the name, alias and path give now.
  QString GetMeasurementsFullPathNext();
  bool MovePending() const { return FChangeMeasurementsFullPath; }

  const TStandaloneInstrumentValues& Values() const { return FValues; }
  TStandaloneInstrumentValues& Values() override { return FValues; }
  TMeasurements& Measurements() override { return *FMeasurements; }
  // This list's changes and the monitor's report once, when the last hold is released.
  void HoldMeasurementChanges() override;
  void ReleaseMeasurementChanges() override;
  TEventActionsStandaloneInstruments& EventActions() const { return *FEventActions; }
  TCustomSourceEventsSrc& SourceEvents() const { return *FSourceEvents; }
  // Watching runs while this instrument's switch and the monitor's are on.
  bool WatchingActive();
  void UpdateEditability();
  void FullPathNextChanged();

  // The local values, as the event stream and the background work report them.
  void UpdateState(TStandaloneInstrumentState value);
  void UpdateStateMessage(const QString& value);
  void UpdateMode(TStandaloneInstrumentMode value) { FValues.UpdateMode(value); }
  void UpdateMeasuring(bool value) { FValues.UpdateMeasuring(value); }
  void UpdateMeasuringStatus(TMeasuringStatus value) { FValues.UpdateMeasuringStatus(value); }
  void UpdateMeasuringStatusMessage(const QString& value) { FValues.UpdateMeasuringStatusMessage(value); }
  // Null context: the instrument. The instrument's own actions fire first, then the monitor's.
  void FireEvent(TStandaloneInstrumentEvent event, IInterface* context = nullptr) override;
  // The application's log, never a message box: an instrument may repeat an error every second.
  void LogError(const QString& text) override;

  // A new measurement in this list and the monitor's, counted unviewed; the caller sets Local or
  // Remote.
  ComPtr<TStandaloneMeasurement> RegisterMeasurement(const QString& name) override;
  void AdjustUnviewedCount(int32_t delta);
  // The instrument can no longer be asked: remote-only measurements leave the lists.
  void ConnectionLost();

  // The next kick runs once the events queued now have been handled.
  void RequestKick() override;
  bool KickRequested() const { return FKickRequested; }
  void Kick(TStandaloneKickReason reason);
  bool BackgroundTaskRunning() const { return FTaskBackground != nullptr; }
  bool WorkerRunning() const;

  // A logged-in GET on the main thread's session: a 403 logs in anew and asks once more.
  void ExecuteRequest(const QString& url);

  // Opens the web interface with the shell.
  void OpenWebUI();
  void UploadSetfile();
  void DownloadSetfile();
  void OpenAsInstrument();
  void Delete() { HideNotify(); }
  void HideNotify() override;

 protected:
  ~TStandaloneInstrument() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void BeforeDestruction() override;
  // The password is stored protected; clear text from older files is still read.
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  // The stored form while saving and loading, else the password itself.
  QString PublishedPassword() const;
  void SetPublishedPassword(const QString& value);
  void UpdateFullPathChange();
  void ItemStatesChanged();
  void StatusPrefixChanged();
  // The measurement of this list, or null.
  TStandaloneMeasurement* OwnMeasurement(IMeasurement* measurement) const;
  // Empty for a name that may not be joined with the folder.
  QString LocalFileName(IMeasurement* measurement) const;

  // The handlers get the task's messages and its end (the error text, null when it succeeded).
  void StartTask(TStandalonePool pool, std::function<void(const TMessage& message)> onMessage,
                 std::function<void(const QString* error)> onEnd, std::function<void(TStandaloneTaskContext&)> body);
  // Tells the running task to stop and waits for it at most kTaskWaitLimit; its end handler
  // still runs when its message comes.
  void TerminateBackgroundTask();
  // No exception leaves the window's handler: it goes to the log.
  intptr_t HandleMessage(const TMessage& message);
  void DispatchMessage(const TMessage& message);

  // A failed move or scan: the state first, its message after.
  void FolderFailed(const QString& message);
  void StartFolderMove();
  void StartFolderScan();
  void FolderScanResult(const QStringList& names);
  void StartDownload(TStandaloneMeasurement* measurement);
  void StartRemoteDelete(TStandaloneMeasurement* measurement);
  void StartLocalDelete(TStandaloneMeasurement* measurement);
  void OpenStatusDatabase();
  void StoreViewed(IMeasurement* measurement);

  void OnMeasurementSelect(IMeasurement* measurement);
  void OnMeasurementDelete(IMeasurement* measurement);
  void OnDeleteAll();
  void OnMeasurementViewedChanged(IMeasurement* measurement);
  void OnMeasurementRemoved(IMeasurement* measurement);
  void OnMeasurementsChanged();

  TStandaloneInstrumentHost* FHost = nullptr;
  TStandaloneInstrumentValues FValues;
  bool FMonitorEnabled = false;
  TMeasurementsDownloadMode FMeasurementsDownloadMode = mdmOnDemand;
  QString FHostname;
  QString FPassword;
  QString FMeasurementsPath;
  QString FMeasurementsFullPath;
  bool FChangeMeasurementsFullPath = false;
  bool FKickRequested = false;
  bool FDestroying = false;
  // Set while saving or loading: the published password is then its stored form.
  bool FPersistingPassword = false;
  ComPtr<TMeasurements> FMeasurements;
  std::unique_ptr<TCustomSourceEventsSrc> FSourceEvents;
  std::unique_ptr<THTTPSessionZephlyn> FHTTPSession;
  // Used by the one running background task only, and kept alive by it.
  std::shared_ptr<THTTPSessionZephlyn> FTaskBackgroundHTTPSession;
  std::unique_ptr<TStandaloneStatusDatabase> FDB;
  std::unique_ptr<TMessageWindow> FWindow;
  std::unique_ptr<QTimer> FKickTimer;
  ComPtr<TEventActionsStandaloneInstruments> FEventActions;
  // Runs the event stream's worker and applies what it reports.
  std::unique_ptr<TStandaloneEventHandler> FEventHandler;
  std::unique_ptr<TStandaloneTask> FTaskBackground;
  // The measurement of the running download.
  TStandaloneMeasurement* FDownloading = nullptr;
  std::function<void(const TMessage& message)> FTaskMessageHandler;
  std::function<void(const QString* error)> FTaskEndHandler;
  uint64_t FTaskSerial = 0;
  std::chrono::milliseconds FTaskWaitLimit = kTaskWaitLimit;
};
