#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A network instrument server location whose state a test sets and whose events it fires.

#include "binding/device_locations.h"

class TFakeServerLocation : public TCustomDeviceLocationNetwork,
                            public virtual ILibKorvexDeviceLocationServer,
                            public virtual ILibKorvexObject {
 public:
  explicit TFakeServerLocation(const QString& url, bool single = false) : FURLText(url), FSingle(single) {}

  TLibKorvexDeviceLocationServerStatus State = ssDisconnected;
  TLibKorvexDeviceLocationServerError Error = seNone;
  QString DescriptionText;
  uint32_t Address = 0;
  uint16_t Port = 5450;
  bool Standalone = false;
  bool WiFi = false;
  bool WebUI = false;
  int32_t Connects = 0;
  int32_t Disconnects = 0;
  uint32_t LibraryHandle = 0;  // 0: the server offers no library handle

  // State and Error are written before the event fires, so a handler that asks Status() or
  // LastError() gets the new pair. Leaving out the error resets it to seNone, so an earlier error
  // does not linger.
  void SetStatus(TLibKorvexDeviceLocationServerStatus status, TLibKorvexDeviceLocationServerError error = seNone) {
    State = status;
    Error = error;
    // The object has several interface bases; the cast fixes which of them the handlers receive.
    FOnStatusChanged.Fire(static_cast<ILibKorvexDeviceLocationServer*>(this));
  }
  void FireRemoved() { FOnRemoved.Fire(static_cast<ILibKorvexDeviceLocationServer*>(this)); }
  // What the server says of itself once connected.
  void SetSingle(bool single) { FSingle = single; }

  bool IsLocalhost() override { return false; }
  bool Connect(bool) override {
    ++Connects;
    return true;
  }
  bool Disconnect(bool) override {
    ++Disconnects;
    return true;
  }
  bool Remove(bool) override { return true; }
  TLibKorvexDeviceLocationServerStatus Status() override { return State; }
  TLibKorvexDeviceLocationServerError LastError() override { return Error; }
  bool IsSingleDeviceServer() override { return FSingle; }
  QString Description() override { return DescriptionText; }
  uint32_t IPv4Address() override { return Address; }
  uint16_t IPPort() override { return Port; }
  QString URL() override { return FURLText; }
  TVersionNumber Version() override { return {}; }
  QString VersionExtra() override { return {}; }
  TVersionNumber LibKorvexVersion() override { return {}; }
  QString LibKorvexVersionExtra() override { return {}; }
  TMultiCastEvent<IInterface*>& OnRemoved() override { return FOnRemoved; }
  TMultiCastEvent<IInterface*>& OnStatusChanged() override { return FOnStatusChanged; }
  bool HasWiFi() override { return WiFi; }
  bool HasWebUI() override { return WebUI; }
  bool HasStandaloneSupport() override { return Standalone; }
  uint32_t Handle() override { return LibraryHandle; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ILibKorvexDeviceLocationServer::IID) return Provide<ILibKorvexDeviceLocationServer>(this, obj);
    // The handle is read on each query, so a test can offer ILibKorvexObject after construction by
    // setting LibraryHandle. While it is 0 the query falls through to the base class.
    if (iid == ILibKorvexObject::IID && LibraryHandle) return Provide<ILibKorvexObject>(this, obj);
    return TCustomDeviceLocationNetwork::GetOwnInterface(iid, obj);
  }

 private:
  QString FURLText;
  bool FSingle;
  TMultiCastEvent<IInterface*> FOnRemoved;
  TMultiCastEvent<IInterface*> FOnStatusChanged;
};

// The server and the reference that keeps it alive.
struct TFakeServerRef {
  // Not counted: it dangles once the last reference, normally Location, is gone.
  TFakeServerLocation* Server;
  ComPtr<IDeviceLocation> Location;
  TFakeServerLocation* operator->() const { return Server; }
};
inline TFakeServerRef FakeServer(const QString& url, bool single = false) {
  auto* server = NewObject<TFakeServerLocation>(url, single);
  return {server, ComPtr<IDeviceLocation>(static_cast<IDeviceLocation*>(server))};
}
