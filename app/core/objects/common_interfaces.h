#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The small interfaces that all application objects share, the connection-point interfaces,
// and the event interfaces of the type library KXLib (each event as a table interface and
// as a dispatch interface called by member number).

#include "core/objects/interfaces.h"

class IControlledObject : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{C65B8E18-A946-4E96-ABA6-F01F583B0C8A}");
  virtual ComPtr<IInterface> GetController() = 0;
  virtual QUuid GetClassGUID() = 0;

 protected:
  ~IControlledObject() = default;
};

class IHide : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{5CBFD880-AC37-4286-A48A-D5B4CE01DFE9}");
  virtual void Hide() = 0;

 protected:
  ~IHide() = default;
};

class IHideNotify : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{6D6B171A-68E0-4BD2-8779-2A867719AD35}");
  virtual void HideNotify() = 0;

 protected:
  ~IHideNotify() = default;
};

class IContainedObject : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{ECB6814E-2ACF-4D63-AB32-8470D8204781}");
  virtual ComPtr<IInterface> GetContainer() = 0;

 protected:
  ~IContainedObject() = default;
};

// A change handler bound to an object: Code is called with Data as its first argument.
struct TNotifySettingMask {
  void* Data = nullptr;
  void (*Code)(void* data, IInterface* sender, uint64_t mask) = nullptr;
  void operator()(IInterface* sender, uint64_t mask) const { Code(Data, sender, mask); }
  explicit operator bool() const { return Code != nullptr; }
  friend bool operator==(const TNotifySettingMask&, const TNotifySettingMask&) = default;
};

class IChangeNotify : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{7A187C19-0495-4C23-8F6B-E793215B6F69}");
  virtual void AddChangeHandler(const TNotifySettingMask& handler) = 0;
  virtual void RemoveChangeHandler(const TNotifySettingMask& handler) = 0;
  virtual void HoldChanges() = 0;
  virtual void ReleaseChanges() = 0;

 protected:
  ~IChangeNotify() = default;
};

class ISettings : public virtual IChangeNotify {
 public:
  static constexpr QUuid IID = KxGuid("{25C32C74-BADB-42B4-8BCF-7067DD21EF74}");
  virtual ComPtr<IInterface> GetController() = 0;
  virtual uint64_t GetSupportsGet() = 0;
  virtual uint64_t GetSupportsSet() = 0;
  virtual uint64_t GetNativeSupportsGet() = 0;
  virtual uint64_t GetNativeSupportsSet() = 0;
  virtual HRESULT Put(uint64_t setting, int64_t n) = 0;
  virtual HRESULT Get(uint64_t setting, int64_t& n) = 0;

 protected:
  ~ISettings() = default;
};

// An object with settings in use and settings to apply next (instruments, channels).
class ICurNext : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{CCCBBC85-C8C7-4269-9A09-FE713B107306}");
  virtual ComPtr<ISettings> GetCurrent() = 0;
  virtual ComPtr<ISettings> GetNext() = 0;
  // 0 the current settings, 1 the next ones.
  virtual ComPtr<ISettings> GetCurNext(int32_t index) = 0;

 protected:
  ~ICurNext() = default;
};

// Told by a contained object, from its destructor, that it goes away.
class IObjectContainer : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{DA428B32-8E80-4DC8-9F1F-FC38799DA676}");
  virtual void ObjectDestroyed(IInterface* object) = 0;

 protected:
  ~IObjectContainer() = default;
};

// Connection points: one per event interface of a source; sinks advise with a cookie.
class IConnectionPoint : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{B196B286-BAB4-101A-B69C-00AA00341D07}");
  virtual QUuid GetConnectionInterface() = 0;
  // Puts the sink (counted) into the first empty slot or appends it; cookie = slot index + 1.
  virtual HRESULT Advise(IInterface* sink, uint32_t* cookie) = 0;
  virtual HRESULT Unadvise(uint32_t cookie) = 0;
  // The sink slots, empty slots included; an unadvised slot stays until an advise reuses it.
  virtual int32_t SinkCount() = 0;
  virtual ComPtr<IInterface> Sink(int32_t slot) = 0;

 protected:
  ~IConnectionPoint() = default;
};

class IConnectionPointContainer : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{B196B284-BAB4-101A-B69C-00AA00341D07}");
  virtual HRESULT FindConnectionPoint(const QUuid& iid, IConnectionPoint** point) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

// Event interfaces of KXLib. ASource is always the sender's own IUnknown.
namespace KXLib {
inline constexpr QUuid IID_IKXSourceEvents = KxGuid("{51461C01-F380-46C3-A047-4F71A6B9FF02}");
inline constexpr QUuid IID_IKXHideEvents = KxGuid("{AAE53C7E-97D8-46BC-8113-D04C64663094}");
inline constexpr QUuid IID_IKXInterfaceItemEvents = KxGuid("{D6E03CCC-8F47-4214-BC42-9666B279D507}");
inline constexpr QUuid IID_IKXChangedEvent = KxGuid("{E86B26C5-8C2A-469A-A45F-6C2E7A08EBFC}");

inline constexpr int32_t kDispIdOnEnabledChanged = 201;
inline constexpr int32_t kDispIdOnVisibleChanged = 202;
inline constexpr int32_t kDispIdOnChanging = 301;
inline constexpr int32_t kDispIdOnSourceChanged = 302;
inline constexpr int32_t kDispIdOnHiding = 401;
inline constexpr int32_t kDispIdOnChanged = 501;
}  // namespace KXLib

class ISourceEvents : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{C507B8B2-F5A5-4AE5-B8B9-C44E00A7DC0C}");
  virtual HRESULT OnChanging(IInterface* source) = 0;
  virtual HRESULT OnChanged(IInterface* source, uint32_t changes) = 0;

 protected:
  ~ISourceEvents() = default;
};

class IHideEvents : public virtual IDispatch {
 public:
  static constexpr QUuid IID = KxGuid("{5AC4728B-13B0-44E2-B89C-CB8F89B08840}");
  virtual HRESULT OnHiding(IInterface* source) = 0;

 protected:
  ~IHideEvents() = default;
};

class IInterfaceItemEvents : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{7AA74F0E-5257-4B8C-8267-96AF099DAB61}");
  virtual HRESULT OnEnabledChanged(IInterface* source, bool newState) = 0;
  virtual HRESULT OnVisibleChanged(IInterface* source, bool newState) = 0;

 protected:
  ~IInterfaceItemEvents() = default;
};

class IChangedEvent : public virtual IDispatch {
 public:
  static constexpr QUuid IID = KxGuid("{33C7A5BB-93B8-4DD7-A2B8-EC928BF319C8}");
  virtual HRESULT OnChanged(IInterface* source) = 0;

 protected:
  ~IChangedEvent() = default;
};
