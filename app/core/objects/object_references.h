#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// References that notice when the referenced object goes away: they sink the object's hide
// events and drop it when it is hidden or destroyed. By default they do not keep it alive.

#include "core/objects/event_sinks.h"

#include <functional>

class TObjectRef : public TBaseOneSink, public virtual IHideEvents {
 public:
  using TNotifyEvent = std::function<void(TObjectRef* sender)>;

  explicit TObjectRef(IInterface* object = nullptr, bool keepAlive = false);
  ~TObjectRef() override;

  // Destroys the reference, or, while it handles a hide event, once the handling has ended.
  void Free();

  ComPtr<IInterface> IFace() const { return FSource; }
  // Connects to the object's hide events; raises "Unable to connect ..." for an object without them.
  void SetIFace(IInterface* object);
  bool HasRef() const { return bool(FSource); }
  bool KeepAlive() const { return FKeepAlive; }

  TNotifyEvent OnObjectHiding;
  TNotifyEvent OnObjectRemoving;
  TNotifyEvent OnObjectRemoved;

  HRESULT OnHiding(IInterface* source) override;

 protected:
  virtual void DoObjectHiding();
  virtual void DoObjectRemoving();
  virtual void DoObjectRemoved();
  void AfterConnect() override;
  void BeforeDisconnect() override;
  void AfterDisconnect() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  HRESULT DoInvoke(int32_t dispId, const QUuid& iid, int32_t localeId, uint16_t flags, TDispParams& params,
                   const std::vector<int32_t>& argMap, QVariant* result, TExcepInfo* excepInfo,
                   uint32_t* argErr) override;

 private:
  bool FKeepAlive = false;
  bool FProcessing = false;
  bool FDestroyAfterProcessing = false;
};

// The deleter of a TObjectRef held in std::unique_ptr: a reference is freed, not deleted.
inline void FreeReference(TObjectRef* reference) { reference->Free(); }

class TObjectReferences : public TBaseMultiSink, public virtual IHideEvents {
 public:
  using TNotifyIUnknown = std::function<void(TObjectReferences* sender, IInterface* object)>;
  using TNotifyIUnknownIndex = std::function<void(TObjectReferences* sender, IInterface* object, int32_t index)>;

  explicit TObjectReferences(bool keepAlive = false);
  ~TObjectReferences() override;

  void Free();
  void Add(IInterface* object) { Connect(object); }
  bool Remove(IInterface* object) { return Disconnect(object); }
  void Move(int32_t index, int32_t insertIndex) { MoveSource(index, insertIndex); }
  void Clear() { DisconnectAll(); }
  int32_t Count() const { return SourceCount(); }
  bool KeepAlive() const { return FKeepAlive; }

  TNotifyIUnknown OnObjectHiding;
  TNotifyIUnknownIndex OnObjectAdded;
  TNotifyIUnknownIndex OnObjectRemoving;
  TNotifyIUnknownIndex OnObjectRemoved;

  HRESULT OnHiding(IInterface* source) override;

 protected:
  virtual void DoObjectHiding(IInterface* object);
  virtual void DoObjectAdded(IInterface* object, int32_t index);
  virtual void DoObjectRemoving(IInterface* object, int32_t index);
  virtual void DoObjectRemoved(IInterface* object, int32_t index);
  void SourceAdded(IInterface* source, int32_t index) override;
  void SourceRemoving(IInterface* source, int32_t index) override;
  void SourceRemoved(IInterface* source, int32_t index) override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  HRESULT DoInvoke(int32_t dispId, const QUuid& iid, int32_t localeId, uint16_t flags, TDispParams& params,
                   const std::vector<int32_t>& argMap, QVariant* result, TExcepInfo* excepInfo,
                   uint32_t* argErr) override;

 private:
  bool FKeepAlive = false;
  bool FProcessing = false;
  bool FDestroyAfterProcessing = false;
};

// The deleter of a TObjectReferences held in std::unique_ptr.
inline void FreeReferences(TObjectReferences* references) { references->Free(); }
