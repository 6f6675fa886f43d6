#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Change notices between graph objects: the broadcaster every signal and device owns, and the
// receivers that listen to one source or to many. The many-source receiver can wait until all
// of its sources have finished a change and then report their collected flags once.

#include "core/objects/connection_points.h"
#include "core/objects/event_sinks.h"

#include <QList>

#include <cstdint>
#include <functional>

// Holds and delivers the change notices of one owner to every listener connected to the owner's
// two source-event points (early-binding and dispatch).
class TCustomSourceEventsSrc : private TEventPointPair {
 public:
  // controller: the owner's identity, not counted (the owner outlives its broadcaster).
  TCustomSourceEventsSrc(IInterface* controller, TConnectionPoints& points);
  virtual ~TCustomSourceEventsSrc();
  TCustomSourceEventsSrc(const TCustomSourceEventsSrc&) = delete;
  TCustomSourceEventsSrc& operator=(const TCustomSourceEventsSrc&) = delete;

  // Announces a change once; nothing while one is announced already.
  void DoChanging();
  // Collects while held; otherwise delivers when there is something to tell.
  void DoChanged(uint32_t changes);
  void HoldChanges(bool fireChanging);
  // The release that brings the count to exactly 0 delivers what was collected.
  void ReleaseChanges();

  bool IsChanging() const { return FIsChanging; }
  uint32_t SavedChanges() const { return FSavedChanges; }
  int32_t HoldCount() const { return FHoldCount; }

 private:
  void DeliverChanging();
  void DeliverChanged(uint32_t changes);

  int32_t FHoldCount = 0;
  bool FIsChanging = false;
  uint32_t FSavedChanges = 0;
};

class TSourceEventsSrc : public TCustomSourceEventsSrc {
 public:
  using TCustomSourceEventsSrc::TCustomSourceEventsSrc;
};

using TChangingEvent = std::function<void(void* sender, IInterface* source)>;
using TChangedEvent = std::function<void(void* sender, IInterface* source, uint32_t changes)>;
using TSinkNotifyEvent = std::function<void(void* sender)>;

// Listens to one source.
class TSourceEventsSingleSink : public TBaseOneSink, public virtual ISourceEvents {
 public:
  TSourceEventsSingleSink();
  HRESULT OnChanging(IInterface* source) override;
  HRESULT OnChanged(IInterface* source, uint32_t changes) override;
  // As if the source had reported the change.
  void PretendChanges(IInterface* source, uint32_t changes);

  TChangingEvent OnChangingEvent;
  TChangedEvent OnChangedEvent;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  HRESULT DoInvoke(int32_t dispId, const QUuid& iid, int32_t localeId, uint16_t flags, TDispParams& params,
                   const std::vector<int32_t>& argMap, QVariant* result, TExcepInfo* excepInfo,
                   uint32_t* argErr) override;
};

// Listens to many sources. With WaitOnAll, the sources that announced a change are waited for:
// the owner hears one OnSourcesChanged when the last of them has ended its change, reads the
// collected flags with GetORedChanges and clears what it dealt with.
class TSourceEventsMultiSink : public TBaseMultiSink, public virtual ISourceEvents {
 public:
  TSourceEventsMultiSink();
  HRESULT OnChanging(IInterface* source) override;
  HRESULT OnChanged(IInterface* source, uint32_t changes) override;
  void PretendChanges(IInterface* source, uint32_t changes);

  // 0 unless WaitOnAll.
  uint32_t GetORedChanges() const;
  void ClearChanges(uint32_t clearThese = ~uint32_t(0));
  bool IsChanging() const { return FChangingCount > 0; }
  bool WasChanging() const { return FWasChanging; }
  bool WaitOnAll() const { return FWaitOnAll; }
  void SetWaitOnAll(bool value) { FWaitOnAll = value; }
  uint32_t SourceChanges(int32_t index) const { return FSourceChanges.at(index); }

  TChangingEvent OnChangingEvent;
  TChangedEvent OnChangedEvent;
  TSinkNotifyEvent OnSourcesChanging;
  TSinkNotifyEvent OnSourcesChanged;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  HRESULT DoInvoke(int32_t dispId, const QUuid& iid, int32_t localeId, uint16_t flags, TDispParams& params,
                   const std::vector<int32_t>& argMap, QVariant* result, TExcepInfo* excepInfo,
                   uint32_t* argErr) override;
  void SourceAdded(IInterface* source, int32_t index) override;
  void SourceRemoved(IInterface* source, int32_t index) override;
  void AfterConnect(IInterface* source, int32_t index) override;
  void AfterDisconnect(IInterface* source, int32_t index) override;

 private:
  void EndBurst();

  int32_t FChangingCount = 0;
  bool FWasChanging = false;
  bool FWaitOnAll = false;
  QList<bool> FSourceChanging;
  QList<uint32_t> FSourceChanges;
};
