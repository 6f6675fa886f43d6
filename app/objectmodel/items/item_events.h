#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Item events: enabled/visible changes of items and value changes of properties and changeable
// attributes. Sources live inside the sending object and raise on its connection points (table
// listeners first, then dispatch listeners); sinks let the rest of the application listen to one
// or many senders.

#include "core/objects/connection_points.h"
#include "core/objects/event_sinks.h"

#include <functional>
#include <memory>

// Raises IInterfaceItemEvents / IKXInterfaceItemEvents for its controller.
class TKxInterfaceItemEventsSrc : private TEventPointPair {
 public:
  TKxInterfaceItemEventsSrc(IInterface* controller, TConnectionPoints& points);
  virtual ~TKxInterfaceItemEventsSrc();
  TKxInterfaceItemEventsSrc(const TKxInterfaceItemEventsSrc&) = delete;
  TKxInterfaceItemEventsSrc& operator=(const TKxInterfaceItemEventsSrc&) = delete;

  void DoEnabledChanged(bool newState);
  void DoVisibleChanged(bool newState);

 private:
  void Fire(int32_t dispId, bool newState);
};

// Makes the item-event source of an item; an item class may bring its own.
using TKxInterfaceItemEventsSrcClass =
    std::function<std::unique_ptr<TKxInterfaceItemEventsSrc>(IInterface* controller, TConnectionPoints& points)>;

// Raises IChangedEvent / IKXChangedEvent for its controller.
class TKxChangedEventSrc : private TEventPointPair {
 public:
  TKxChangedEventSrc(IInterface* controller, TConnectionPoints& points);
  virtual ~TKxChangedEventSrc();
  TKxChangedEventSrc(const TKxChangedEventSrc&) = delete;
  TKxChangedEventSrc& operator=(const TKxChangedEventSrc&) = delete;

  void DoChanged();
};

// Watches the enabled and visible events of one item.
class TKxInterfaceItemEventsSinkSingle : public TBaseOneSink, public virtual IInterfaceItemEvents {
 public:
  using TNotifyBool = std::function<void(TKxInterfaceItemEventsSinkSingle* sender, bool b)>;

  explicit TKxInterfaceItemEventsSinkSingle(IInterface* item = nullptr);
  ComPtr<IInterface> IFace() const { return Source(); }
  // Disconnects from the current item, then connects to the new one (raises when that fails).
  void SetIFace(IInterface* item);

  TNotifyBool OnInterfaceItemEnabledChanged;
  TNotifyBool OnInterfaceItemVisibleChanged;

  HRESULT OnEnabledChanged(IInterface* source, bool newState) override;
  HRESULT OnVisibleChanged(IInterface* source, bool newState) override;

 protected:
  virtual void DoInterfaceItemEnabledChanged(bool b);
  virtual void DoInterfaceItemVisibleChanged(bool b);
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  HRESULT DoInvoke(int32_t dispId, const QUuid& iid, int32_t localeId, uint16_t flags, TDispParams& params,
                   const std::vector<int32_t>& argMap, QVariant* result, TExcepInfo* excepInfo,
                   uint32_t* argErr) override;
};

// Watches the enabled and visible events of many items.
class TKxInterfaceItemEventsSinkMulti : public TBaseMultiSink, public virtual IInterfaceItemEvents {
 public:
  using TNotifyIUnknownBool = std::function<void(TKxInterfaceItemEventsSinkMulti* sender, IInterface* object, bool b)>;

  explicit TKxInterfaceItemEventsSinkMulti(bool keepAlive = false);

  TNotifyIUnknownBool OnInterfaceItemEnabledChanged;
  TNotifyIUnknownBool OnInterfaceItemVisibleChanged;

  HRESULT OnEnabledChanged(IInterface* source, bool newState) override;
  HRESULT OnVisibleChanged(IInterface* source, bool newState) override;

 protected:
  virtual void DoInterfaceItemEnabledChanged(IInterface* object, bool b);
  virtual void DoInterfaceItemVisibleChanged(IInterface* object, bool b);
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  HRESULT DoInvoke(int32_t dispId, const QUuid& iid, int32_t localeId, uint16_t flags, TDispParams& params,
                   const std::vector<int32_t>& argMap, QVariant* result, TExcepInfo* excepInfo,
                   uint32_t* argErr) override;
};

// Watches the changed event of one property or attribute.
class TKxChangedEventSinkSingle : public TBaseOneSink, public virtual IChangedEvent {
 public:
  using TNotifyEvent = std::function<void(TKxChangedEventSinkSingle* sender)>;

  explicit TKxChangedEventSinkSingle(IInterface* source = nullptr);
  ComPtr<IInterface> IFace() const { return Source(); }
  void SetIFace(IInterface* source);

  // The handler (the interface operation OnChanged takes the name in C++).
  TNotifyEvent OnChangedHandler;

  HRESULT OnChanged(IInterface* source) override;

 protected:
  virtual void DoChanged();
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  HRESULT DoInvoke(int32_t dispId, const QUuid& iid, int32_t localeId, uint16_t flags, TDispParams& params,
                   const std::vector<int32_t>& argMap, QVariant* result, TExcepInfo* excepInfo,
                   uint32_t* argErr) override;
};

// Watches the changed events of many properties or attributes.
class TKxChangedEventSinkMulti : public TBaseMultiSink, public virtual IChangedEvent {
 public:
  using TNotifyIUnknown = std::function<void(TKxChangedEventSinkMulti* sender, IInterface* object)>;

  explicit TKxChangedEventSinkMulti(bool keepAlive = false);

  TNotifyIUnknown OnChangedHandler;

  HRESULT OnChanged(IInterface* source) override;

 protected:
  virtual void DoChanged(IInterface* object);
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  HRESULT DoInvoke(int32_t dispId, const QUuid& iid, int32_t localeId, uint16_t flags, TDispParams& params,
                   const std::vector<int32_t>& argMap, QVariant* result, TExcepInfo* excepInfo,
                   uint32_t* argErr) override;
};
