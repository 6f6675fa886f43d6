#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the demo members of a combined instrument measure as one: one start time, the earliest
// trigger moment of all members, and one timer that has every member deliver its data for that
// moment once all of them have reported new data, a start or a stop.

#include "core/objects/interfaced_object.h"
#include "signals/demo_interfaces.h"

#include <functional>
#include <memory>
#include <vector>

class ISettings;
class TKxTimerOneShot;
class TObjectReferences;

class TDemoCoupler : public TOwnInterfacedObject, public virtual IDemoCoupler {
 public:
  using TClock = std::function<double()>;

  // clock: seconds of the steady clock the members use; GetTimeSeconds unless given.
  explicit TDemoCoupler(TClock clock = {});

  // IDemoCoupler
  void Add(IDemoInstrument* AInstrument) override;
  void Remove(IDemoInstrument* AInstrument) override;
  void NewTriggerTime(double rTime, bool bForced) override;

  int32_t MemberCount() const { return int32_t(FMembers.size()); }
  double StartTime() const { return FStartTime; }
  double TriggerTime() const { return FTriggerTime; }
  TKxTimerOneShot* Timer() const { return FTimer.get(); }

 protected:
  ~TDemoCoupler() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  struct TMember {
    ComPtr<IDemoInstrument> instrument;
    ComPtr<ISettings> current, next;  // the planes whose changes are collected
    uint64_t currentEvents = 0, nextEvents = 0;
  };

  int32_t IndexOf(IInterface* instrument) const;
  int32_t IndexOfPlane(IInterface* plane, bool next) const;
  void RemoveAt(int32_t index);
  void StartNextAcquisition();
  double EarliestTriggerTime();
  void ArmTimer();
  void TimerElapsed();
  void CurrentSettingsChanged(IInterface* sender, uint64_t flags);
  void NextSettingsChanged(IInterface* sender, uint64_t flags);
  static void OnCurrentChanged(void* data, IInterface* sender, uint64_t flags);
  static void OnNextChanged(void* data, IInterface* sender, uint64_t flags);

  TClock FClock;
  std::vector<TMember> FMembers;  // member 0 leads: its settings decide mode and timing
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FInstrumentRefs;
  std::unique_ptr<TKxTimerOneShot> FTimer;
  double FStartTime = 0;
  double FTriggerTime = 0;  // negative while no member triggers
};
