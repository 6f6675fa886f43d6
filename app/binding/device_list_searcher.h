#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The hardware library's instruments in the application's device list. The searcher mirrors the
// library's list: each library callback only posts to the searcher's hidden window, whose
// procedure adds, removes and updates one item per instrument and kind on the main thread. An
// item opens its oscilloscope or generator by path, tells whether it can be opened and who holds
// it, and reconnects an instrument that came back.

#include "binding/libkorvex_routines.h"
#include "core/platform/message_queue.h"
#include "signals/devices/device_list.h"

#include <memory>

class TDeviceListItemLibKorvex : public TDeviceListItemPath {
 public:
  TDeviceListItemLibKorvex(TCustomDeviceClass deviceClass, QString path);
  ~TDeviceListItemLibKorvex() override;

  // Set when the instrument left the library while open: the item goes once the instrument closes.
  bool FreeOnDeviceHiding = false;

  void UpdateCanOpen() override { SetCanOpen(QueryCanOpen()); }
  // A demo instrument also takes the generator of its device as its demo generator.
  void Open() override;
  bool IsConnected() const override;
  QString OpenedBy() const override;
  void Reconnect() override;

 protected:
  ComPtr<IInterface> OpenDevice() override;
  void DoClosing() override;

 private:
  bool QueryCanOpen() const;
  // The library's device type of the item's lowest kind; 0 without a kind.
  uint32_t DeviceType() const;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

class TDeviceListItemSearcherLibKorvex : public TCustomDeviceListItemSearcher {
 public:
  static constexpr uint32_t kMsgAdded = 2363, kMsgRemoved = 2364, kMsgCanOpenChanged = 2370;

  explicit TDeviceListItemSearcherLibKorvex(TCustomDeviceList* deviceList);
  ~TDeviceListItemSearcherLibKorvex() override;

  void Update(bool direct) override;
  // The library's update with the network discovery off meanwhile, so that it does not wait for
  // servers to answer.
  void UpdateLocal() override;
  // Adds the item of the instrument's kind to the device list and to this searcher's items.
  TCustomDeviceListItem* AddDevice(uint32_t serialNumber, TDeviceKind kind);
  static QString GetItemPath(uint32_t serialNumber, TDeviceKind kind);
  // This searcher's item of the path (compared without case); null when there is none.
  TDeviceListItemLibKorvex* FindItem(const QString& path) const;
  TWindowHandle WindowHandle() const { return FWindow->Handle(); }
  intptr_t WndProc(const TMessage& message);

 protected:
  void BeginSearch() override;
  std::function<void()> SearchWork() override;
  void EndSearch() override;
  // Switches the library's network discovery off, which ends the update's wait for servers.
  void StopSearch() override;

 private:
  void ForEachKind(uint32_t types, uint32_t serialNumber,
                   void (TDeviceListItemSearcherLibKorvex::*handler)(uint32_t, TDeviceKind));
  void DeviceKindAdded(uint32_t serialNumber, TDeviceKind kind);
  void DeviceKindRemoved(uint32_t serialNumber, TDeviceKind kind);
  void DeviceKindCanOpenChanged(uint32_t serialNumber, TDeviceKind kind);
  void SetAddedCallback(bool on);
  void UpdateDirect();

  TLibKorvexHwUse FUse1, FUse2;
  std::unique_ptr<TMessageWindow> FWindow;
  // The callbacks' user data; valid until they are cleared.
  std::unique_ptr<TWindowHandle> FCallbackWindow;
};

// The item of a library instrument of one kind, filled from the library's list (only class and
// path when the list does not know the serial number). An empty path is the kind's path.
TDeviceListItemLibKorvex* CreateLibKorvexDeviceListItem(uint32_t serialNumber, TDeviceKind kind, QString path);

// Versions from 1.5.6.0 up to, not including, 2.0.
bool IsLibKorvexVersionSupported();
// The start-up's step: adds the searcher to the device list when the library's version is
// supported; the list owns it. The searcher when made, else null.
TDeviceListItemSearcherLibKorvex* InstallLibKorvexSearcher(TDeviceList& deviceList);
