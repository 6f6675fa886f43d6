#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement files of standalone instruments and the sorted lists that hold them: one list
// per instrument and the combined list of the monitor. A measurement leaves every list at once by
// hiding itself. Lists report their changes through OnMeasurementsChanged, batched between
// HoldChanges and ReleaseChanges, with a short record of what changed. Main thread only.

#include "core/objects/hide_object.h"
#include "signals/signal_interfaces.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TObjectReferences;
class TMeasurements;

// Measurement names compare by UTF-16 code units, the one order of searching and inserting.
int CompareMeasurementNames(const QString& a, const QString& b);

// One measurement file of a standalone instrument (the name TMeasurement is the shared record of
// measurement kinds).
class TStandaloneMeasurement : public TInterfacedSimpleHideObject, public virtual IMeasurement {
 public:
  TStandaloneMeasurement(QString name, TMeasurements* measurements);

  QString GetName() override { return FName; }
  bool GetLocal() override { return FLocal; }
  void SetLocal(bool value);
  bool GetRemote() override { return FRemote; }
  void SetRemote(bool value);
  TMeasurementState GetState() override { return FState; }
  // A new state empties the state message.
  void SetState(TMeasurementState value);
  double GetProgress() override { return FProgress; }
  void SetProgress(double value);
  QString GetStateMessage() override { return FStateMessage; }
  void SetStateMessage(const QString& value);
  bool GetViewed() override { return FViewed; }
  void SetViewed(bool value) override;
  // Empty once the instrument's list is gone.
  QString GetLocalFilename() override;
  // Null once the instrument has hidden or its list is gone.
  ComPtr<IStandaloneInstrument> GetInstrument() override;
  void Select() override;
  void Delete() override;

  // Its instrument's list lets go of it; it then reaches that list no more.
  void DetachFromMeasurements() { FMeasurements = nullptr; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  void Changed();

  QString FName;
  bool FLocal = false;
  bool FRemote = false;
  TMeasurementState FState = msOff;
  double FProgress = 0;
  QString FStateMessage;
  bool FViewed = false;
  TMeasurements* FMeasurements;
};

class TMeasurementsBase : public TInterfacedSimpleHideObject, public virtual IMeasurements {
 public:
  using TNotifyMeasurementEvent = std::function<void(IMeasurement* sender)>;
  using TNotifyEvent = std::function<void(TMeasurementsBase* sender)>;

  explicit TMeasurementsBase(IInterface* owner);

  ComPtr<IMeasurement> GetMeasurement(int32_t index) override;
  int32_t GetMeasurementsCount() override;
  ComPtr<IInterface> GetOwner() override { return ComPtr<IInterface>(FOwner); }
  QList<TMeasurementsChange> GetMeasurementsChanges() override { return FMeasurementsChanges; }
  // The owner empties the record once its report has run.
  void ClearMeasurementsChanges() { FMeasurementsChanges.clear(); }
  bool SearchMeasurementByName(const QString& name, int32_t& foundIndex) override;
  // The first entry of that name, or null.
  ComPtr<IMeasurement> MeasurementByName(const QString& name);
  // Removes nothing itself: the handler does.
  void DeleteAll() override;

  void HoldChanges() { ++FHoldChangesCount; }
  void ReleaseChanges();
  void DoChanged();

  TNotifyMeasurementEvent OnMeasurementRemoved;
  TNotifyEvent OnMeasurementsChanged;
  TNotifyEvent OnDeleteAll;

 protected:
  ~TMeasurementsBase() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  bool BeforeDestruction() override;
  // Appends the measurement and moves it to its place by name; returns its index.
  int32_t Place(IMeasurement* measurement);
  void AddChange(TMeasurementsChangeType type, int32_t index);
  TObjectReferences& References() { return *FObjectReferences; }

 private:
  void ObjectRemoved(IInterface* object, int32_t index);
  void ClearMeasurements();

  bool FPendingChanges = false;
  int32_t FHoldChangesCount = 0;
  IInterface* FOwner;
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FObjectReferences;
  QList<TMeasurementsChange> FMeasurementsChanges;
};

// The list of one instrument, which creates its measurements.
class TMeasurements : public TMeasurementsBase {
 public:
  using TMeasurementsBase::TMeasurementsBase;

  ComPtr<TStandaloneMeasurement> AddMeasurement(const QString& name);

  // Set by the instrument after making the list, cleared when it hides.
  ComPtr<IStandaloneInstrument> Instrument;
  TNotifyMeasurementEvent OnMeasurementSelect;
  TNotifyMeasurementEvent OnMeasurementDelete;
  TNotifyMeasurementEvent OnMeasurementViewedChanged;
  // The instrument's local file of a measurement.
  std::function<QString(IMeasurement* measurement)> OnMeasurementLocalFilename;

 protected:
  bool BeforeDestruction() override;
};

// The monitor's list of the measurements of all its instruments, at most 500 of them.
class TMeasurementsMulti : public TMeasurementsBase {
 public:
  static constexpr int32_t kMaxMeasurements = 500;
  using TMeasurementsBase::TMeasurementsBase;

  // Beyond the limit the smallest name, the oldest, leaves this list (not its instrument's).
  void AddExisting(IMeasurement* measurement);
};
