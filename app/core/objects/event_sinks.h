#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Event sinks on the connection points of one source (TBaseOneSink) or of many (TBaseMultiSink).
// A sink is not reference counted: its owner frees it. It answers its dispatch event interface
// as IDispatch; descendants also answer the table event interface they implement.

#include "core/objects/common_interfaces.h"

#include <QHash>
#include <QList>

#include <functional>

#include <vector>

// Runs a listener's handler; its exception never crosses the event interface but becomes the
// failure result of the call.
template <class F>
HRESULT SafeCall(F&& f) {
  try {
    f();
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// The shared dispatch and identity plumbing of both sink kinds.
class TSinkBase : public virtual IDispatch {
 public:
  TSinkBase() = default;
  TSinkBase(const TSinkBase&) = delete;
  TSinkBase& operator=(const TSinkBase&) = delete;
  virtual ~TSinkBase() = default;

  HRESULT QueryInterface(const QUuid& iid, void** obj) final;
  int32_t _AddRef() final { return 2; }
  int32_t _Release() final { return 1; }
  HRESULT GetTypeInfoCount(int32_t* count) override;
  HRESULT GetTypeInfo(int32_t index, int32_t localeId, IInterface** typeInfo) override;
  HRESULT GetIDsOfNames(const QUuid&, const QString*, int32_t, int32_t, int32_t*) override { return E_NOTIMPL; }
  // Accepts method calls only; maps arguments to declaration order and calls DoInvoke.
  HRESULT Invoke(int32_t dispId, const QUuid& iid, int32_t localeId, uint16_t flags, TDispParams* params,
                 QVariant* result, TExcepInfo* excepInfo, uint32_t* argErr) override;

  QUuid DispSinkIID() const { return FDispSinkIID; }
  void SetDispSinkIID(const QUuid& iid) { FDispSinkIID = iid; }
  QUuid VTableSinkIID() const { return FVTableSinkIID; }
  void SetVTableSinkIID(const QUuid& iid) { FVTableSinkIID = iid; }
  IInterface* OwnUnknown() { return static_cast<IInterface*>(static_cast<IDispatch*>(this)); }
  // The concrete class's name, for messages.
  QString ClassName() const;

 protected:
  virtual bool GetOwnInterface(const QUuid& iid, void** obj);
  // Argument k (declaration order) is params.rgvarg[argMap[k]].
  virtual HRESULT DoInvoke(int32_t dispId, const QUuid& iid, int32_t localeId, uint16_t flags, TDispParams& params,
                           const std::vector<int32_t>& argMap, QVariant* result, TExcepInfo* excepInfo,
                           uint32_t* argErr) = 0;
  // The connection point of the source for this sink: table interface first, then dispatch.
  HRESULT FindPoint(IInterface* source, ComPtr<IConnectionPoint>& point);
  // Raises "Unable to connect ..." unless connect() succeeds.
  void ConnectOrRaise(const std::function<HRESULT()>& connect);

 private:
  QUuid FDispSinkIID;
  QUuid FVTableSinkIID;
};

class TBaseOneSink : public TSinkBase {
 public:
  TBaseOneSink() = default;
  ~TBaseOneSink() override;

  HRESULT TryConnect(IInterface* source);
  void Connect(IInterface* source);
  // True when a source was connected.
  bool Disconnect();
  ComPtr<IInterface> Source() const { return FSource; }

 protected:
  virtual void AfterConnect() {}
  virtual void BeforeDisconnect() {}
  virtual void AfterDisconnect() {}

  ComPtr<IInterface> FSource;

 private:
  uint32_t FCookie = 0;
  IConnectionPoint* FCP = nullptr;  // not counted
};

class TBaseMultiSink : public TSinkBase {
 public:
  TBaseMultiSink() = default;
  ~TBaseMultiSink() override;

  HRESULT TryConnect(IInterface* source);
  void Connect(IInterface* source);
  // True when the source was listed; a source connected n times is removed by the n-th call.
  bool Disconnect(IInterface* source);
  void DisconnectAll();
  int32_t IndexOf(IInterface* source);
  int32_t SourceCount() const { return int32_t(FSources.size()); }
  IInterface* Sources(int32_t index) const { return FSources[index].get(); }
  // How often the source at index is connected.
  int32_t ConnectionCount(int32_t index) const { return FConnectionCount[index]; }

 protected:
  virtual void SourceAdded(IInterface* source, int32_t index) {}
  virtual void SourceRemoving(IInterface* source, int32_t index) {}
  virtual void SourceRemoved(IInterface* source, int32_t index) {}
  virtual void AfterConnect(IInterface* source, int32_t index) {}
  virtual void AfterDisconnect(IInterface* source, int32_t index) {}
  // Moves an entry within all three lists.
  void MoveSource(int32_t index, int32_t insertIndex);
  void SetConnectionCount(int32_t index, int32_t count) { FConnectionCount[index] = count; }

 private:
  QList<ComPtr<IInterface>> FSources;  // identities, counted
  QList<int32_t> FConnectionCount;
  QList<uint32_t> FCookies;
  // Where each listed identity was last seen, so that a lookup neither scans the list nor
  // misses a source: moves and removals shift later entries, which are found near their hint.
  QHash<IInterface*, int32_t> FIndexHints;
};
