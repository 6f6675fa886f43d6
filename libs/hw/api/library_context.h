// Everything a started library owns. Built by the first start-up, torn down by
// the last shut-down; exports hold a copy of the shared pointer for one call.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace korvex::hw {

class EventLoop;
class DeviceList;
class HandleList;
class DeviceListCallbacks;
class UsbHotPlugMonitor;

// While it exists, the sibling libraries hold one use taken by this context.
class SiblingLibraries {
 public:
  SiblingLibraries();
  ~SiblingLibraries();
  SiblingLibraries(const SiblingLibraries&) = delete;
  SiblingLibraries& operator=(const SiblingLibraries&) = delete;
};

// Serial numbers in use by the demo instruments made through the interface.
struct DemoDeviceRegistry {
  std::mutex lock;
  std::set<uint32_t> serialNumbers;
};

// This build has no network library, so no server is ever added; the
// application's server-added callback is still kept, and replaced like the
// device-list callbacks.
class NetworkServersCallbacks {
 public:
  using Callback = std::function<void(uint32_t)>;
  void setAdded(Callback callback);

 private:
  std::recursive_mutex lock_;
  Callback added_;
};

class LibraryContext {
 public:
  // Throws what a member throws; the members built so far are torn down.
  LibraryContext();
  // Must not run on the event loop's own thread (see releaseContext).
  ~LibraryContext();
  LibraryContext(const LibraryContext&) = delete;
  LibraryContext& operator=(const LibraryContext&) = delete;

  EventLoop* getEventLoop() const { return eventLoop_.get(); }
  DemoDeviceRegistry* getDemoDevices() const { return demoDevices_.get(); }
  DeviceList* getDeviceList() const { return deviceList_.get(); }
  UsbHotPlugMonitor* getUsbScanner() const { return usbScanner_.get(); }
  HandleList* getHandleList() const { return handleList_.get(); }
  DeviceListCallbacks* getDeviceListCallbacks() const { return deviceListCallbacks_.get(); }
  NetworkServersCallbacks* getNetworkServersCallbacks() const { return networkServersCallbacks_.get(); }
  bool isOnEventLoopThread() const { return loopThread_.load() == std::this_thread::get_id(); }

 private:
  void teardown() noexcept;

  // Declared in building order; teardown() releases them in reverse.
  std::unique_ptr<SiblingLibraries> libraries_;
  std::unique_ptr<EventLoop> eventLoop_;
  std::unique_ptr<DemoDeviceRegistry> demoDevices_;
  std::unique_ptr<DeviceList> deviceList_;
  std::unique_ptr<UsbHotPlugMonitor> usbScanner_;
  std::unique_ptr<HandleList> handleList_;
  std::unique_ptr<DeviceListCallbacks> deviceListCallbacks_;
  std::unique_ptr<NetworkServersCallbacks> networkServersCallbacks_;
  std::atomic<std::thread::id> loopThread_;
};

// A copy of the running library's context; empty while it is not started.
std::shared_ptr<LibraryContext> getLibraryContext();

}  // namespace korvex::hw
