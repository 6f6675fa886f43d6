#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The one object that watches all standalone instruments: it makes and stores them, keeps the
// combined list of their measurements and the user's last selection, owns the actions that apply
// to every instrument and decides when an action fires, and holds the folder that the
// instruments' folders lie in with the switch that turns watching on and off for all of them.

#include "instrumentmanager/standalone/standalone_instrument_host.h"
#include "persistence/kx_object_ex.h"
#include "signals/signal_interfaces.h"

#include <QUuid>

#include <memory>

class TCustomSourceEventsSrc;
class TEventActionStandaloneInstruments;
class TEventActionsStandaloneInstruments;
class TMeasurementsBase;
class TMeasurementsMulti;
class TObjectRef;
class TObjectReferences;
class TStandaloneTaskPools;

class TStandaloneInstrumentsMonitor : public TKxObjectEx,
                                      public virtual IStandaloneInstrumentsMonitor,
                                      public virtual IStandaloneMeasurements,
                                      public TStandaloneInstrumentHost {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{B6AAF542-861A-4217-A91F-4D1E017BCF6E}");
  static constexpr uint32_t kDataChanged = 0x10000000;

  explicit TStandaloneInstrumentsMonitor(IInterface* controller);

  QUuid ClassGUID() const override { return kClassGUID; }
  TFourChars GetChunkTypeID() override { return "SAIM"; }
  const TPublishedClass* PublishedClass() const override;

  QString GetName() override { return TKxObjectEx::GetName(); }
  // With nfStatusPrefix the status symbols come first.
  QString GetName(int32_t depth, TNameFlags options) override;
  const QString& StatusPrefix() const { return FStatusPrefix; }
  TCustomSourceEventsSrc& SourceEvents() const { return *FSourceEvents; }

  // A new instrument with a unique default name; OnInstrumentAdded fires before it is returned.
  ComPtr<TStandaloneInstrument> CreateInstrument();
  // What the user's "Add" does: a new instrument that starts at once.
  void Add();
  TStandaloneInstrument* InstrumentAt(int32_t index) const;

  // IStandaloneInstrumentsMonitor, IStandaloneMeasurements
  ComPtr<IStandaloneInstrument> GetInstrument(int32_t index) override;
  int32_t GetInstrumentsCount() override;
  ComPtr<IMeasurement> GetLastSelectedMeasurement() override;
  void SetLastSelectedMeasurement(IMeasurement* value) override;
  // The monitor itself while nothing else is selected.
  ComPtr<IInterface> GetLastSelectedStandaloneMeasurements() override;
  ComPtr<IStandaloneInstrument> GetInstrumentByName(const QString& name) override;
  TMultiCastEvent<IStandaloneInstrumentsMonitor*, IStandaloneInstrument*>& OnInstrumentAdded() override;
  TMultiCastEvent<IStandaloneInstrumentsMonitor*>& OnLastSelectedMeasurementChanged() override;
  TMultiCastEvent<IStandaloneInstrumentsMonitor*>& OnLastSelectedMeasurementLocalAvailable() override;
  TMultiCastEvent<IStandaloneInstrumentsMonitor*>& OnLastSelectedStandaloneMeasurementsChanged() override;
  void SetOnUploadSetfile(TStandaloneInstrumentHook hook) override { FOnUploadSetfile = std::move(hook); }
  void SetOnDownloadSetfile(TStandaloneInstrumentHook hook) override { FOnDownloadSetfile = std::move(hook); }
  void SetOnOpenAsInstrument(TStandaloneInstrumentHook hook) override { FOnOpenAsInstrument = std::move(hook); }
  void Select() override;

  TMeasurementsMulti& Measurements() const { return *FMeasurements; }
  TEventActionsStandaloneInstruments& EventActions() const { return *FEventActions; }
  int32_t UnviewedMeasurementsCount() const { return FUnviewedMeasurementsCount; }
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool value);
  const QString& MeasurementsPath() const { return FMeasurementsPath; }
  // Trimmed; the current value again re-runs the instruments' folder checks. Outside loading a
  // folder that cannot be made raises KXID_USER_PRESET_FOLDER_NOT_CREATED and keeps the old value.
  void SetMeasurementsPath(const QString& value);
  QString MeasurementsFullPathOf(const QString& path) const;

  // Interface of this area; no caller in the program yet.
  bool IsValidInstrumentName(const QString& name) const;
  bool IsUniqueInstrumentName(TStandaloneInstrument* instrument, const QString& name);
  bool CanFireAction(TEventActionStandaloneInstruments* action, TStandaloneInstrumentEvent event) const;
  // The monitor's own actions for the event.
  void FireMonitorEvent(TStandaloneInstrumentEvent event, IInterface* context);

  // TStandaloneInstrumentHost
  TStandaloneTaskPools& TaskPools() override { return *FPools; }
  QString MeasurementsFullPath() override { return MeasurementsFullPathOf(FMeasurementsPath); }
  bool Enabled() override { return FEnabled; }
  void CheckInstrumentName(TStandaloneInstrument* instrument, const QString& name) override;
  void CheckInstrumentMeasurementsPath(TStandaloneInstrument* instrument, const QString& path) override;
  void MeasurementAdded(IMeasurement* measurement) override;
  void MeasurementsChanged() override;
  void HoldMeasurementChanges() override;
  void ReleaseMeasurementChanges() override;
  void AddUnviewed(int32_t delta) override;
  void UpdateStatusPrefix() override;
  IMeasurement* LastSelectedMeasurement() override;
  void SetLastSelectedStandaloneMeasurements(IInterface* measurements) override;
  void LastSelectedMeasurementLocalAvailable() override;
  // A failing action is shown as a tray balloon and does not stop the others.
  void FireAction(TEventActionStandaloneInstruments* action, TStandaloneInstrumentEvent event,
                  IInterface* context) override;
  void FireEvent(TStandaloneInstrument* instrument, TStandaloneInstrumentEvent event, IInterface* context) override;
  void DoUploadSetfile(TStandaloneInstrument* instrument) override;
  void DoDownloadSetfile(TStandaloneInstrument* instrument) override;
  void DoOpenAsInstrument(TStandaloneInstrument* instrument) override;

 protected:
  ~TStandaloneInstrumentsMonitor() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void BeforeDestruction() override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  void AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) override;

 private:
  QList<struct TStandaloneFolderClaim> ClaimsOfOthers(TStandaloneInstrument* instrument) const;
  QString FolderUnder(TStandaloneInstrument* instrument, const QString& path, const QString& name) const;
  void DeleteAllMeasurements();
  ComPtr<IInterface> GetTestContext(TEventActionStandaloneInstruments* action);

  QString FStatusPrefix;
  std::unique_ptr<TCustomSourceEventsSrc> FSourceEvents;
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FInstruments;
  ComPtr<TMeasurementsMulti> FMeasurements;
  ComPtr<TEventActionsStandaloneInstruments> FEventActions;
  QString FMeasurementsPath;
  bool FEnabled = true;
  std::unique_ptr<TMultiCastEvent<IStandaloneInstrumentsMonitor*, IStandaloneInstrument*>> FOnInstrumentAdded;
  std::unique_ptr<TMultiCastEvent<IStandaloneInstrumentsMonitor*>> FOnLastSelectedMeasurementChanged,
      FOnLastSelectedMeasurementLocalAvailable, FOnLastSelectedStandaloneMeasurementsChanged;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FLastSelectedMeasurement, FLastSelectedStandaloneMeasurements;
  int32_t FUnviewedMeasurementsCount = 0;
  TStandaloneInstrumentHook FOnUploadSetfile, FOnDownloadSetfile, FOnOpenAsInstrument;
  std::unique_ptr<TStandaloneTaskPools> FPools;
};

// The free routines of the monitor's module.
QString DefaultStandaloneMeasurementsFolder();
// A new monitor; the default measurements folder is made when missing (a failure is not reported).
ComPtr<TStandaloneInstrumentsMonitor> NewStandaloneInstrumentsMonitor();
// Raises "There is already an instrument with name %s" for a taken name, and the name check's
// exception for a refused one; the instrument made for the refused name leaves the monitor again.
ComPtr<IStandaloneInstrument> AddStandaloneInstrument(TStandaloneInstrumentsMonitor* monitor, const QString& name,
                                                      const QString& host, const QString& password);
// The standalone instrument for an open network instrument, added when missing; raises
// "Instrument %s has no StandaloneSupport" when its server cannot measure on its own.
ComPtr<IStandaloneInstrument> GetOrAddStandaloneInstrument(TStandaloneInstrumentsMonitor* monitor,
                                                           IInterface* instrument);
// Installs the monitor's file and its creation for the main window.
void InstallStandaloneInstrumentsMonitorStorage();
