// SPDX-License-Identifier: GPL-3.0-or-later
// Everything a started library owns. Built by the first start-up, torn down by
// the last shut-down; exports hold a copy of the shared pointer for one call.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "devicemodel/signal.h"

namespace korvex::hw {

class EventLoop;
class DeviceList;
class HandleList;
class DeviceListCallbacks;
class UsbHotPlugMonitor;
class DemoIdRegistry;
class KXIPManager;
class KXIPServers;
class OscilloscopeCombiner;

// While it exists, the sibling libraries hold one use taken by this context.
class SiblingLibraries {
 public:
  SiblingLibraries();
  ~SiblingLibraries();
  SiblingLibraries(const SiblingLibraries&) = delete;
  SiblingLibraries& operator=(const SiblingLibraries&) = delete;

 private:
  bool usbStarted_ = false;
  bool networkStarted_ = false;
};

// Each added server goes to the application's callback with a handle that
// carries one use for the application; without a callback no use is taken.
class NetworkServersCallbacks {
 public:
  using Callback = std::function<void(uint32_t)>;

  NetworkServersCallbacks(HandleList& handles, KXIPServers& servers);
  ~NetworkServersCallbacks();
  NetworkServersCallbacks(const NetworkServersCallbacks&) = delete;
  NetworkServersCallbacks& operator=(const NetworkServersCallbacks&) = delete;

  // The callback may replace itself from inside; another thread waits for a
  // running call.
  void setAdded(Callback callback);

 private:
  HandleList& handles_;
  std::recursive_mutex lock_;
  Callback added_;
  ScopedConnection connection_;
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
  // Shared, so that a demo item that outlives the context can still tell
  // whether its serial number has anywhere to go back to.
  const std::shared_ptr<DemoIdRegistry>& getDemoDevices() const { return demoDevices_; }
  DeviceList* getDeviceList() const { return deviceList_.get(); }
  OscilloscopeCombiner* getCombiner() const { return combiner_.get(); }
  UsbHotPlugMonitor* getUsbScanner() const { return usbScanner_.get(); }
  KXIPManager* getKXIPManager() const { return kxipManager_.get(); }
  HandleList* getHandleList() const { return handleList_.get(); }
  DeviceListCallbacks* getDeviceListCallbacks() const { return deviceListCallbacks_.get(); }
  NetworkServersCallbacks* getNetworkServersCallbacks() const { return networkServersCallbacks_.get(); }
  bool isOnEventLoopThread() const { return loopThread_.load() == std::this_thread::get_id(); }

 private:
  void teardown() noexcept;

  // Declared in building order; teardown() releases them in reverse.
  std::unique_ptr<SiblingLibraries> libraries_;
  std::unique_ptr<EventLoop> eventLoop_;
  std::shared_ptr<DemoIdRegistry> demoDevices_;
  std::unique_ptr<DeviceList> deviceList_;
  std::unique_ptr<OscilloscopeCombiner> combiner_;
  std::unique_ptr<UsbHotPlugMonitor> usbScanner_;
  std::unique_ptr<KXIPManager> kxipManager_;
  std::unique_ptr<HandleList> handleList_;
  std::unique_ptr<DeviceListCallbacks> deviceListCallbacks_;
  std::unique_ptr<NetworkServersCallbacks> networkServersCallbacks_;
  std::atomic<std::thread::id> loopThread_;
};

// A copy of the running library's context; empty while it is not started.
std::shared_ptr<LibraryContext> getLibraryContext();

}  // namespace korvex::hw
