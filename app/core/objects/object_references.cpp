/*
 * Watches objects for their hide event and lets go of them when it arrives. The event comes in
 * either as a direct OnHiding call or through DoInvoke, which unpacks the source and calls
 * OnHiding; that runs the hiding callback first and disconnects afterwards. Weak references give
 * up the count taken by the connection and restore it before the disconnect releases it. Free
 * called during the handling of an event only sets a flag, and OnHiding deletes the object at its
 * end.
 */
#include "core/objects/object_references.h"

namespace {
// The object a hide event names, from its first dispatch argument.
IInterface* HidingSource(TDispParams& params, const std::vector<int32_t>& argMap, ComPtr<IInterface>& hold) {
  // argMap[0] is the position of the first argument within rgvarg. The caller's hold keeps the
  // count, so the returned plain pointer is good for as long as hold lives.
  if (argMap.empty() || !params.rgvarg) return nullptr;
  hold = VarToInterface(params.rgvarg[argMap[0]]);
  return hold.get();
}
}  // namespace

// ---- TObjectRef ----

TObjectRef::TObjectRef(IInterface* object, bool keepAlive) : FKeepAlive(keepAlive) {
  // The event interfaces are set before SetIFace connects. FKeepAlive is already initialized by
  // then, as AfterConnect reads it.
  SetDispSinkIID(KXLib::IID_IKXHideEvents);
  SetVTableSinkIID(IHideEvents::IID);
  SetIFace(object);
}

// Disconnecting here still reaches this class's BeforeDisconnect, which restores a weak count; in
// the base destructor that override would no longer run.
TObjectRef::~TObjectRef() { SetIFace(nullptr); }

void TObjectRef::Free() {
  if (FProcessing)
    FDestroyAfterProcessing = true;
  else
    delete this;
}

// The old object is dropped before the new one is connected, even if both are the same; null just
// disconnects.
void TObjectRef::SetIFace(IInterface* object) {
  Disconnect();
  if (object) Connect(object);
}

bool TObjectRef::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IHideEvents::IID) {
    *obj = static_cast<IHideEvents*>(this);
    return true;
  }
  return TBaseOneSink::GetOwnInterface(iid, obj);
}

// A weak reference cancels the count its source pointer holds, and takes it back before
// the pointer is cleared, so that the balance stays right.
void TObjectRef::AfterConnect() {
  if (!FKeepAlive) FSource->_Release();
}

void TObjectRef::BeforeDisconnect() {
  DoObjectRemoving();
  if (!FKeepAlive) FSource->_AddRef();
}

void TObjectRef::AfterDisconnect() { DoObjectRemoved(); }

void TObjectRef::DoObjectHiding() {
  if (OnObjectHiding) OnObjectHiding(this);
}
void TObjectRef::DoObjectRemoving() {
  if (OnObjectRemoving) OnObjectRemoving(this);
}
void TObjectRef::DoObjectRemoved() {
  if (OnObjectRemoved) OnObjectRemoved(this);
}

// The callback runs while the reference is still connected, so it can read IFace(). A hide event
// arriving during the handling returns S_OK at once, which keeps the callback from being entered
// twice.
HRESULT TObjectRef::OnHiding(IInterface*) {
  if (FProcessing) return S_OK;
  FProcessing = true;
  HRESULT hr = S_OK;
  try {
    DoObjectHiding();
    SetIFace(nullptr);
  } catch (...) {
    // The caller is the hiding object, which expects an HRESULT, so exceptions end here.
    hr = E_FAIL;
  }
  FProcessing = false;
  // Nothing may touch a member after this; hr is a local and can still be returned.
  if (FDestroyAfterProcessing) delete this;
  return hr;
}

HRESULT TObjectRef::DoInvoke(int32_t dispId, const QUuid&, int32_t, uint16_t, TDispParams& params,
                             const std::vector<int32_t>& argMap, QVariant*, TExcepInfo*, uint32_t*) {
  if (dispId != KXLib::kDispIdOnHiding) return DISP_E_MEMBERNOTFOUND;
  ComPtr<IInterface> hold;
  return OnHiding(HidingSource(params, argMap, hold));
}

// ---- TObjectReferences ----

TObjectReferences::TObjectReferences(bool keepAlive) : FKeepAlive(keepAlive) {
  SetDispSinkIID(KXLib::IID_IKXHideEvents);
  SetVTableSinkIID(IHideEvents::IID);
}

TObjectReferences::~TObjectReferences() {
  try {
    DisconnectAll();  // here, while the overrides that balance weak counts still run
  } catch (...) {
  }
}

void TObjectReferences::Free() {
  if (FProcessing)
    FDestroyAfterProcessing = true;
  else
    delete this;
}

bool TObjectReferences::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IHideEvents::IID) {
    *obj = static_cast<IHideEvents*>(this);
    return true;
  }
  return TBaseMultiSink::GetOwnInterface(iid, obj);
}

void TObjectReferences::SourceAdded(IInterface* source, int32_t index) {
  if (!FKeepAlive) source->_Release();
  DoObjectAdded(source, index);
}

// The count is restored before the callback, the reverse of the order in
// TObjectRef::BeforeDisconnect.
void TObjectReferences::SourceRemoving(IInterface* source, int32_t index) {
  if (!FKeepAlive) source->_AddRef();
  DoObjectRemoving(source, index);
}

void TObjectReferences::SourceRemoved(IInterface* source, int32_t index) { DoObjectRemoved(source, index); }

void TObjectReferences::DoObjectHiding(IInterface* object) {
  if (OnObjectHiding) OnObjectHiding(this, object);
}
void TObjectReferences::DoObjectAdded(IInterface* object, int32_t index) {
  if (OnObjectAdded) OnObjectAdded(this, object, index);
}
void TObjectReferences::DoObjectRemoving(IInterface* object, int32_t index) {
  if (OnObjectRemoving) OnObjectRemoving(this, object, index);
}
void TObjectReferences::DoObjectRemoved(IInterface* object, int32_t index) {
  if (OnObjectRemoved) OnObjectRemoved(this, object, index);
}

HRESULT TObjectReferences::OnHiding(IInterface* source) {
  FProcessing = true;
  HRESULT hr = S_OK;
  try {
    DoObjectHiding(source);
    // Looked up after the callback, which may have removed or moved the source.
    const int32_t index = IndexOf(source);
    if (index >= 0) {
      // An object added several times has a connection count above one; setting it to 1 makes the
      // single Disconnect below remove it entirely.
      SetConnectionCount(index, 1);
      Disconnect(source);
    }
  } catch (...) {
    hr = E_FAIL;
  }
  FProcessing = false;
  if (FDestroyAfterProcessing) delete this;
  return hr;
}

HRESULT TObjectReferences::DoInvoke(int32_t dispId, const QUuid&, int32_t, uint16_t, TDispParams& params,
                                    const std::vector<int32_t>& argMap, QVariant*, TExcepInfo*, uint32_t*) {
  if (dispId != KXLib::kDispIdOnHiding) return DISP_E_MEMBERNOTFOUND;
  ComPtr<IInterface> hold;
  return OnHiding(HidingSource(params, argMap, hold));
}
