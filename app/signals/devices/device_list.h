#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide list of the devices the application has found, one item per device that a
// searcher (USB, network, demo) reported. An item knows the device's kinds, names and serial
// number, opens the device on request, keeps it alive while it is open, and reports opening
// and closing through multicast events that the list forwards to the rest of the program.

#include "core/objects/object_references.h"
#include "signals/events/multicast_event.h"
#include "signals/routines/component_list.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum TDeviceKind : uint8_t { dkScope, dkGenerator };
using TDeviceKinds = uint8_t;  // bit 0 scope, bit 1 generator
constexpr TDeviceKinds DeviceKindBit(TDeviceKind kind) { return TDeviceKinds(1u << kind); }

// major.minor.release.build, read from the high word down.
struct TVersionNumber {
  uint16_t wBuild = 0;
  uint16_t wRelease = 0;
  uint16_t wMinor = 0;
  uint16_t wMajor = 0;
  friend bool operator==(const TVersionNumber&, const TVersionNumber&) = default;
};
static_assert(sizeof(TVersionNumber) == 8);

class IDeviceLocation : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{1FB333FE-B3D9-41AA-9283-5A8975BC5D5F}");
  virtual QString GetName() = 0;

 protected:
  ~IDeviceLocation() = default;
};

class IDeviceLocationLocal : public virtual IDeviceLocation {
 public:
  static constexpr QUuid IID = KxGuid("{D6DD87EC-52A2-45ED-ABB9-E68E482E1C72}");

 protected:
  ~IDeviceLocationLocal() = default;
};

class IDeviceLocationDemo : public virtual IDeviceLocation {
 public:
  static constexpr QUuid IID = KxGuid("{80574A04-7D07-40C7-B634-1380A5F895A9}");

 protected:
  ~IDeviceLocationDemo() = default;
};

class IDeviceLocationNetwork : public virtual IDeviceLocation {
 public:
  static constexpr QUuid IID = KxGuid("{E1B272C8-62B5-4BED-9D6D-C90832CBD837}");
  virtual bool IsLocalhost() = 0;

 protected:
  ~IDeviceLocationNetwork() = default;
};

class TCustomDeviceListItem : public TComponent {
 public:
  TCustomDeviceListItem();
  ~TCustomDeviceListItem() override;

  TDeviceKinds Kinds = 0;
  QString Name;
  QString NameShort;
  uint32_t Number = 0;  // serial number
  uint32_t ID = 0;      // product identifier
  ComPtr<IDeviceLocation> Location;
  bool IsDemo = false;

  bool CanOpen() const { return FCanOpen; }
  virtual bool IsOpen() const { return FDeviceRef->HasRef(); }
  virtual bool IsConnected() const { return IsOpen(); }
  virtual QString OpenedBy() const { return QString(); }
  // The open device, null when closed.
  ComPtr<IInterface> Device() const { return FDeviceRef->IFace(); }

  // Opens the device when closed. Never raises: a failure is logged and leaves the item closed.
  virtual void Open();
  // Asks the open device to hide: every holder drops it, this item included.
  virtual void Close();
  virtual void Reconnect() {}
  virtual void UpdateCanOpen() { SetCanOpen(!IsOpen()); }

  TMultiCastEvent<TCustomDeviceListItem*> OnDestroy;
  TMultiCastEvent<TCustomDeviceListItem*> OnOpened;
  TMultiCastEvent<TCustomDeviceListItem*> OnClosing;
  TMultiCastEvent<TCustomDeviceListItem*> OnClosed;
  TMultiCastEvent<TCustomDeviceListItem*> OnCanOpenChanged;

 protected:
  // Creates and opens the device of this item.
  virtual ComPtr<IInterface> OpenDevice() = 0;
  virtual void DoClosing() { OnClosing.Fire(this); }
  virtual void DoClosed();
  void SetCanOpen(bool value);

 private:
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FDeviceRef;
  bool FCanOpen = true;
};

// Creates a device from a path (the virtual path constructor of the device class).
using TCustomDeviceClass = std::function<ComPtr<IInterface>(const QString& path)>;

class TDeviceListItemPath : public TCustomDeviceListItem {
 public:
  TDeviceListItemPath(TCustomDeviceClass deviceClass, QString path)
      : FDeviceClass(std::move(deviceClass)), FPath(std::move(path)) {}
  const QString& Path() const { return FPath; }

 protected:
  ComPtr<IInterface> OpenDevice() override { return FDeviceClass ? FDeviceClass(FPath) : nullptr; }

 private:
  TCustomDeviceClass FDeviceClass;
  QString FPath;
};

class TCustomDeviceList;
using TMultiCastDeviceListEvent = TMultiCastEvent<TCustomDeviceList*, TCustomDeviceListItem*>;

class TCustomDeviceList : public TComponent {
 public:
  TCustomDeviceList();
  ~TCustomDeviceList() override;

  TComponentListEx<TCustomDeviceListItem>& Items() { return FItems; }
  // The devices of the open items that share a kind with kinds, in list order.
  std::vector<ComPtr<IInterface>> GetOpenDevices(TDeviceKinds kinds);
  // Direct: finish the search before returning.
  virtual void Update(bool direct) = 0;

  TMultiCastDeviceListEvent OnItemAdded;
  TMultiCastDeviceListEvent OnItemRemoved;
  TMultiCastDeviceListEvent OnItemCanOpenChanged;
  TMultiCastDeviceListEvent OnDeviceOpened;
  TMultiCastDeviceListEvent OnDeviceClosing;
  TMultiCastDeviceListEvent OnDeviceClosed;

 private:
  void ItemsNotify(TCustomDeviceListItem* item, TListNotification action);
  void ItemCanOpenChanged(TCustomDeviceListItem* item) { OnItemCanOpenChanged.Fire(this, item); }
  void ItemOpened(TCustomDeviceListItem* item) { OnDeviceOpened.Fire(this, item); }
  void ItemClosing(TCustomDeviceListItem* item) { OnDeviceClosing.Fire(this, item); }
  void ItemClosed(TCustomDeviceListItem* item) { OnDeviceClosed.Fire(this, item); }

  TComponentListEx<TCustomDeviceListItem> FItems{true};
};

class TDeviceList;

// Finds devices of one kind of connection and adds an item for each to the device list.
class TCustomDeviceListItemSearcher : public TComponent {
 public:
  explicit TCustomDeviceListItemSearcher(TCustomDeviceList* deviceList);
  // A background search still running is abandoned.
  ~TCustomDeviceListItemSearcher() override;
  // Direct: the devices found are in the list on return; the base runs the search's three steps
  // below in turn. Otherwise the searcher reports what it finds as it comes.
  virtual void Update(bool direct);
  // The direct search without holding up the main thread: its slow step runs on a thread of its
  // own while the event loop goes on, and done runs on the main thread once the devices found
  // are in the list. A call while a search runs waits for that search. A searcher that goes
  // during its search drops the callbacks.
  void UpdateInBackground(std::function<void()> done);
  // The devices that need no network (USB, demo), in the list on return, without waiting for
  // network servers to answer; nothing for a searcher without such devices.
  virtual void UpdateLocal() {}
  void AddItem(TCustomDeviceListItem* item);
  TComponentListEx<TCustomDeviceListItem>& Items() { return FItems; }
  TCustomDeviceList* DeviceList() const { return FDeviceList; }

 protected:
  // Main thread, before the search.
  virtual void BeginSearch() {}
  // The slow step; it may run on any thread and touches no object of the application. None
  // when the searcher has nothing slow to do.
  virtual std::function<void()> SearchWork() { return {}; }
  // Main thread, after the search: takes what it found into the list.
  virtual void EndSearch() {}
  // Main thread, while a background search that is abandoned still runs: makes its slow step
  // end soon, so that abandoning it (as the program's exit does) need not wait for its time.
  virtual void StopSearch() {}
  // Stops a background search, waits for its thread and drops its callbacks; for a destructor
  // whose searcher's search needs what it is about to free.
  void AbandonBackgroundSearch();

 private:
  struct TBackgroundSearch;
  // Main thread, when the background search's thread is done.
  void SearchEnded();

  TCustomDeviceList* FDeviceList;
  TComponentListEx<TCustomDeviceListItem> FItems{false};
  std::unique_ptr<TBackgroundSearch> FSearch;
};

class TDeviceList : public TCustomDeviceList {
 public:
  ~TDeviceList() override;
  // Every searcher in list order.
  void Update(bool direct) override;
  // Every searcher's background search at once; done runs on the main thread when all are over.
  void UpdateInBackground(std::function<void()> done);
  // Every searcher's devices that need no network.
  void UpdateLocal();
  TComponentListEx<TCustomDeviceListItemSearcher>& Searchers() { return FSearchers; }

 private:
  TComponentListEx<TCustomDeviceListItemSearcher> FSearchers{true};
};

// The program's device list, created on first use.
TDeviceList& GetDeviceList();
// "X1(12345)": the short name and the serial number.
QString DeviceListItemDisplayName(const TCustomDeviceListItem& item);
