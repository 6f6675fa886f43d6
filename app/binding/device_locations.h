#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the instrument of a device-list entry is: on this computer, simulated, or behind a
// network instrument server. A server's wrapper caches its identity and abilities and turns its
// events into multicast events on the main thread; one wrapper exists per server for the run.

#include "binding/libkorvex_objects.h"
#include "core/objects/interfaced_object.h"
#include "signals/devices/device_list.h"
#include "signals/signal_interfaces.h"

#include <memory>

enum TLibKorvexDeviceLocationServerStatus : uint32_t { ssDisconnected, ssConnecting, ssConnected, ssDisconnecting };
enum TLibKorvexDeviceLocationServerError : uint32_t {
  seNone,
  seUnknown,
  seConnectionRefused,
  seNetworkUnreachable,
  seTimedOut,
  seHostnameLookupFailed
};

class ILibKorvexDeviceLocationServer : public virtual IDeviceLocationNetwork {
 public:
  static constexpr QUuid IID = KxGuid("{2D8873BE-7A13-4E67-8407-E71940EB98B1}");
  virtual bool Connect(bool async) = 0;
  virtual bool Disconnect(bool force) = 0;
  virtual bool Remove(bool force) = 0;
  virtual TLibKorvexDeviceLocationServerStatus Status() = 0;
  virtual TLibKorvexDeviceLocationServerError LastError() = 0;
  virtual bool IsSingleDeviceServer() = 0;
  virtual QString Description() = 0;
  virtual uint32_t IPv4Address() = 0;
  virtual uint16_t IPPort() = 0;
  virtual QString URL() = 0;
  virtual TVersionNumber Version() = 0;
  virtual QString VersionExtra() = 0;
  virtual TVersionNumber LibKorvexVersion() = 0;
  virtual QString LibKorvexVersionExtra() = 0;
  // Fired with the server's wrapper.
  virtual TMultiCastEvent<IInterface*>& OnRemoved() = 0;
  virtual TMultiCastEvent<IInterface*>& OnStatusChanged() = 0;
  virtual bool HasWiFi() = 0;
  virtual bool HasWebUI() = 0;
  virtual bool HasStandaloneSupport() = 0;

 protected:
  ~ILibKorvexDeviceLocationServer() = default;
};

class TCustomDeviceLocation : public TOwnInterfacedObject, public virtual IDeviceLocation {
 public:
  explicit TCustomDeviceLocation(QString name = {}) : TOwnInterfacedObject(nullptr), FName(std::move(name)) {}
  QString GetName() override { return FName; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  QString FName;
};

class TCustomDeviceLocationNetwork : public TCustomDeviceLocation, public virtual IDeviceLocationNetwork {
 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

class TDeviceLocationLocal : public TCustomDeviceLocation, public virtual IDeviceLocationLocal {
 public:
  TDeviceLocationLocal();

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

class TDeviceLocationDemo : public TCustomDeviceLocation, public virtual IDeviceLocationDemo {
 public:
  TDeviceLocationDemo();

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

class TMessageWindow;
class TWindowHandle;
struct TMessage;

class TLibKorvexDeviceLocationServer : public TCustomDeviceLocationNetwork,
                                       public virtual ILibKorvexObject,
                                       public virtual ILibKorvexDeviceLocationServer {
 public:
  explicit TLibKorvexDeviceLocationServer(uint32_t serverHandle);
  ~TLibKorvexDeviceLocationServer() override;

  uint32_t Handle() override { return FServerHandle; }
  bool IsLocalhost() override;
  bool Connect(bool async) override;
  bool Disconnect(bool force) override;
  bool Remove(bool force) override;
  TLibKorvexDeviceLocationServerStatus Status() override;
  TLibKorvexDeviceLocationServerError LastError() override;
  bool IsSingleDeviceServer() override { return FIsSingleDeviceServer; }
  QString Description() override { return FDescription; }
  uint32_t IPv4Address() override { return FIPv4Address; }
  uint16_t IPPort() override { return FIPPort; }
  QString URL() override { return FURL; }
  TVersionNumber Version() override { return FVersion; }
  QString VersionExtra() override { return FVersionExtra; }
  TVersionNumber LibKorvexVersion() override { return FLibKorvexVersion; }
  QString LibKorvexVersionExtra() override { return FLibKorvexVersionExtra; }
  TMultiCastEvent<IInterface*>& OnRemoved() override { return FOnRemoved; }
  TMultiCastEvent<IInterface*>& OnStatusChanged() override { return FOnStatusChanged; }
  bool HasWiFi() override { return FHasWiFi; }
  bool HasWebUI() override { return FHasWebUI; }
  bool HasStandaloneSupport() override { return FHasStandaloneSupport; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  void UpdateInfo();
  intptr_t WndProc(const TMessage& message);

  uint32_t FServerHandle;
  std::unique_ptr<TMessageWindow> FWindow;
  // The event callback's user data; freed only after the callback is cleared.
  std::unique_ptr<TWindowHandle> FWindowHandle;
  bool FIsSingleDeviceServer = false;
  QString FDescription;
  uint32_t FIPv4Address = 0;
  uint16_t FIPPort = 0;
  QString FURL;
  TVersionNumber FVersion;
  QString FVersionExtra;
  TVersionNumber FLibKorvexVersion;
  QString FLibKorvexVersionExtra;
  bool FHasWiFi = false;
  bool FHasWebUI = false;
  bool FHasStandaloneSupport = false;
  TMultiCastEvent<IInterface*> FOnRemoved;
  TMultiCastEvent<IInterface*> FOnStatusChanged;
};

// The message that carries a server event to the main thread.
inline constexpr uint32_t kServerEventMessage = 2371;

ComPtr<IDeviceLocation> DeviceLocationLocal();
ComPtr<IDeviceLocation> DeviceLocationDemo();
// The one wrapper of the server; closeHandle gives back the caller's use of the handle when a
// wrapper exists already. Null for handle 0 and when the wrapper cannot be made.
ComPtr<ILibKorvexDeviceLocationServer> GetLibKorvexDeviceLocationServer(uint32_t serverHandle, bool closeHandle);
// Shut-down: frees the local and demo locations and every server wrapper.
void FinalizeDeviceLocations();
