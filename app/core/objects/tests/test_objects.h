#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Small interfaced objects and sinks shared by the object tests.

#include "core/objects/event_sinks.h"
#include "core/objects/hide_object.h"

#include <QStringList>

#include <functional>

// An interface only a controller answers.
class ITestOnly : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{0E0C2F0A-3C51-4E0B-9C10-6C3C1A2B7D01}");
  virtual int Answer() = 0;

 protected:
  ~ITestOnly() = default;
};

// A hide object that records its count during construction and its destruction.
class TTestHideObject : public TInterfacedHideObject {
 public:
  explicit TTestHideObject(IInterface* controller = nullptr, bool* destroyed = nullptr)
      : TInterfacedHideObject(controller), destroyed_(destroyed), countInConstructor(RefCount()) {}
  ~TTestHideObject() override {
    if (destroyed_) *destroyed_ = true;
  }
  bool* destroyed_;
  int32_t countInConstructor;
};

// A controller that aggregates a TTestHideObject and frees it with itself.
class TTestController : public TOwnInterfacedObject, public virtual ITestOnly {
 public:
  explicit TTestController(bool* innerDestroyed = nullptr) : TOwnInterfacedObject(nullptr) {
    inner = NewObject<TTestHideObject>(OwnUnknown(), innerDestroyed);
  }
  ~TTestController() override { inner->Free(); }
  int Answer() override { return 42; }
  TTestHideObject* inner;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ITestOnly::IID) return Provide<ITestOnly>(this, obj);
    return TOwnInterfacedObject::GetOwnInterface(iid, obj);
  }
};

// A hide sink that stays connected and lets a test react to each event. Connects through the
// early-binding point, or through the dispatch point when dispatchOnly is set.
class TRecordingHideSink : public TBaseOneSink, public virtual IHideEvents {
 public:
  TRecordingHideSink(QStringList* log, QString name, bool dispatchOnly = false) : log_(log), name_(std::move(name)) {
    SetDispSinkIID(KXLib::IID_IKXHideEvents);
    SetVTableSinkIID(dispatchOnly ? KxGuid("{11111111-2222-3333-4444-555555555555}") : IHideEvents::IID);
  }
  HRESULT OnHiding(IInterface* source) override {
    log_->append(name_);
    lastSource = source;
    if (onHiding) onHiding();
    return S_OK;
  }
  std::function<void()> onHiding;
  IInterface* lastSource = nullptr;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IHideEvents::IID && VTableSinkIID() == IHideEvents::IID) {
      *obj = static_cast<IHideEvents*>(this);
      return true;
    }
    return TBaseOneSink::GetOwnInterface(iid, obj);
  }
  HRESULT DoInvoke(int32_t dispId, const QUuid&, int32_t, uint16_t, TDispParams& params,
                   const std::vector<int32_t>& argMap, QVariant*, TExcepInfo*, uint32_t*) override {
    if (dispId != KXLib::kDispIdOnHiding) return DISP_E_MEMBERNOTFOUND;
    ComPtr<IInterface> source = argMap.empty() ? nullptr : VarToInterface(params.rgvarg[argMap[0]]);
    return OnHiding(source.get());
  }

 private:
  QStringList* log_;
  QString name_;
};
