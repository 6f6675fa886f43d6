#include "api/library_context.h"

#include <utility>

#include "api/event_loop.h"
#include "api/library_globals.h"
#include "combined/combined_qv56.h"
#include "combined/oscilloscope_combiner.h"
#include "devicemodel/device_list.h"
#include "devicemodel/device_list_callbacks.h"
#include "devicemodel/handle_list.h"
#include "drivers/demo/demo_devices.h"
#include "libkorvex-core.h"
#include "libkorvex-m.h"
#include "libkorvex-nw.h"
#include "libkorvex-tp.h"
#include "libkorvex-usb.h"
#include "network/kxip_manager.h"
#include "usb/authentication_settings.h"
#include "usb/usb_hot_plug_monitor.h"

namespace korvex::hw {

// A sibling that fails to start is not checked here: the operations that need
// it fail later with their own statuses.
SiblingLibraries::SiblingLibraries() {
  korvex_core_init();
  usbStarted_ = korvex_usb_init();
  networkStarted_ = korvex_nw_init() == KORVEX_NW_OK;
  korvex_m_init();
  korvex_tp_init();
}

SiblingLibraries::~SiblingLibraries() {
  korvex_tp_fini();
  korvex_m_fini();
  // A failed start took no use; giving one back would end another client's.
  if (networkStarted_) korvex_nw_fini();
  if (usbStarted_) korvex_usb_fini();
  korvex_core_fini();
}

NetworkServersCallbacks::NetworkServersCallbacks(HandleList& handles, KXIPServers& servers) : handles_(handles) {
  connection_ = servers.addedSignal().connect([this](const KXIPServers::Server& server) {
    std::lock_guard lock(lock_);
    if (!added_) return;
    // A copy: the callback may replace the stored one from inside.
    const Callback call = added_;
    call(handles_.add(server));
  });
}

NetworkServersCallbacks::~NetworkServersCallbacks() {
  connection_.disconnect();
  // Waits for a call that is still running.
  std::lock_guard lock(lock_);
  added_ = nullptr;
}

void NetworkServersCallbacks::setAdded(Callback callback) {
  std::lock_guard lock(lock_);
  std::swap(added_, callback);
  // The old function dies under the lock, so nothing can still be calling it.
  callback = nullptr;
}

LibraryContext::LibraryContext() {
  loadAuthenticationSettingsFile();
  try {
    libraries_ = std::make_unique<SiblingLibraries>();
    eventLoop_ = std::make_unique<EventLoop>();
    demoDevices_ = std::make_shared<DemoIdRegistry>();
    deviceList_ = std::make_unique<DeviceList>(*eventLoop_);
    combiner_ = std::make_unique<OscilloscopeCombiner>(*deviceList_, &HardwareOscilloscopeCombinedQV56::create);
    usbScanner_ = std::make_unique<UsbHotPlugMonitor>(*deviceList_);
    kxipManager_ = std::make_unique<KXIPManager>(*deviceList_);
    handleList_ = std::make_unique<HandleList>(*eventLoop_);
    deviceListCallbacks_ = std::make_unique<DeviceListCallbacks>(*deviceList_);
    networkServersCallbacks_ = std::make_unique<NetworkServersCallbacks>(*handleList_, kxipManager_->getServers());
    eventLoop_->start();
    eventLoop_->post([this] { loopThread_.store(std::this_thread::get_id()); });
  } catch (...) {
    teardown();
    throw;
  }
}

LibraryContext::~LibraryContext() { teardown(); }

void LibraryContext::teardown() noexcept {
  // Notifications queued before the stop still reach the callbacks; the
  // registries go first, so none is called once the lists start to go.
  if (eventLoop_) {
    try {
      eventLoop_->stop();
    } catch (...) {
      // A loop that never started has nothing to run.
    }
  }
  networkServersCallbacks_.reset();
  deviceListCallbacks_.reset();
  handleList_.reset();
  kxipManager_.reset();
  usbScanner_.reset();
  combiner_.reset();
  deviceList_.reset();
  demoDevices_.reset();
  eventLoop_.reset();
  libraries_.reset();
}

std::shared_ptr<LibraryContext> getLibraryContext() { return libraryContextHolder().load(); }

}  // namespace korvex::hw
