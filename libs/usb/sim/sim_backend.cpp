// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated USB stack: a bus of scripted devices, a hot-plug thread that
// announces plugging and unplugging, and connections onto the devices.
#include "sim_backend.h"

#include "device_list.h"
#include "thread_name.h"

namespace korvex::usb::sim {

namespace {

class SimAsyncRead final : public AsyncRead {
 public:
  SimAsyncRead(std::shared_ptr<SimDevice> device, uint8_t endpoint) : device_(std::move(device)), endpoint_(endpoint) {}
  ~SimAsyncRead() override { cancel(); }

  bool submit(uint8_t* buffer, size_t length) override {
    std::lock_guard lock(simMutex());
    return device_->submit(endpoint_, slot_, buffer, length);
  }

  TransferResult wait() override {
    std::unique_lock lock(simMutex());
    simReadDone().wait(lock, [this] { return !slot_.busy; });
    return slot_.result;
  }

  void cancel() override {
    std::lock_guard lock(simMutex());
    device_->cancel(slot_);
  }

 private:
  std::shared_ptr<SimDevice> device_;
  uint8_t endpoint_;
  AsyncSlot slot_;
};

class SimConnection final : public Connection {
 public:
  explicit SimConnection(std::shared_ptr<SimDevice> device) : device_(std::move(device)) {}

  std::array<uint8_t, 18> deviceDescriptor() const override {
    std::lock_guard lock(simMutex());
    return device_->descriptor();
  }

  std::vector<EndpointInfo> endpoints() const override {
    std::lock_guard lock(simMutex());
    return device_->endpoints();
  }

  TransferResult control(const ControlSetup& setup, uint8_t* data, unsigned) override {
    std::lock_guard lock(simMutex());
    return device_->control(setup, data);
  }

  TransferResult transfer(uint8_t endpoint, uint8_t* data, size_t length, unsigned) override {
    std::lock_guard lock(simMutex());
    return device_->transfer(endpoint, data, length);
  }

  std::unique_ptr<AsyncRead> asyncRead(uint8_t endpoint) override {
    return std::make_unique<SimAsyncRead>(device_, endpoint);
  }

  bool resetPipe(uint8_t) override {
    std::lock_guard lock(simMutex());
    return device_->present;
  }

 private:
  std::shared_ptr<SimDevice> device_;
};

}  // namespace

SimBackend& SimBackend::instance() {
  static SimBackend backend;
  return backend;
}

SimBackend::~SimBackend() { stopHotPlug(); }

bool SimBackend::startHotPlug(HotPlugSink sink) {
  {
    std::lock_guard lock(simMutex());
    if (failStart_) return false;
    stop_ = false;
    notices_.clear();
  }
  sink_ = std::move(sink);
  thread_ = std::thread([this] { announce(); });
  std::lock_guard lock(simMutex());
  running_ = true;
  return true;
}

void SimBackend::stopHotPlug() {
  {
    std::lock_guard lock(simMutex());
    stop_ = true;
    running_ = false;
  }
  noticed_.notify_all();
  announced_.notify_all();
  if (thread_.joinable()) thread_.join();
  sink_ = {};
}

void SimBackend::announce() {
  setThreadName("usb-hotplug");
  std::unique_lock lock(simMutex());
  for (;;) {
    noticed_.wait(lock, [this] { return stop_ || (!notices_.empty() && !held_); });
    if (stop_) return;
    const Notice notice = std::move(notices_.front());
    notices_.pop_front();
    announcing_ = true;
    lock.unlock();
    if (notice.arrived)
      sink_.arrived(notice.device);
    else
      sink_.left(notice.device.path);
    lock.lock();
    announcing_ = false;
    announced_.notify_all();
  }
}

void SimBackend::flush() {
  {
    std::unique_lock lock(simMutex());
    announced_.wait(lock, [this] { return stop_ || held_ || (notices_.empty() && !announcing_); });
  }
  // The list's callbacks may use the simulator: drained without its lock.
  if (const auto list = publishedDeviceList()) list->drainEvents();
}

void SimBackend::holdNotices(bool hold) {
  {
    std::lock_guard lock(simMutex());
    held_ = hold;
  }
  noticed_.notify_all();
  announced_.notify_all();
}

void SimBackend::afterNextScan(std::function<void()> action) {
  std::lock_guard lock(simMutex());
  afterNextScan_ = std::move(action);
}

std::vector<PresentDevice> SimBackend::presentDevices() {
  std::vector<PresentDevice> present;
  std::function<void()> action;
  {
    std::lock_guard lock(simMutex());
    for (const auto& [path, device] : bus_)
      present.push_back({path, device->config.vendor_id, device->config.product_id});
    action.swap(afterNextScan_);
  }
  // Without the lock: the action may plug, unplug and flush.
  if (action) action();
  return present;
}

std::unique_ptr<Connection> SimBackend::open(const std::string& path, OpenError& error) {
  std::lock_guard lock(simMutex());
  const auto found = bus_.find(path);
  error = found != bus_.end() && found->second->config.deny_access ? OpenError::AccessDenied : OpenError::Failed;
  if (found == bus_.end() || found->second->config.refuse_open || found->second->config.deny_access) return nullptr;
  return std::make_unique<SimConnection>(found->second);
}

void SimBackend::reset() {
  std::lock_guard lock(simMutex());
  for (auto& [path, device] : bus_) device->unplug();
  bus_.clear();
  preparedControllers().clear();
  failStart_ = false;
  held_ = false;
  afterNextScan_ = {};
  noticed_.notify_all();
}

void SimBackend::failStart(bool fail) {
  std::lock_guard lock(simMutex());
  failStart_ = fail;
}

bool SimBackend::plug(const korvex_usb_sim_device& config) {
  std::lock_guard lock(simMutex());
  if (config.path == nullptr || bus_.count(config.path)) return false;
  auto device = std::make_shared<SimDevice>(config);
  if (const auto prepared = preparedControllers().find(device->path); prepared != preparedControllers().end())
    device->controller = prepared->second;
  bus_[device->path] = device;
  notify(true, {device->path, config.vendor_id, config.product_id});
  return true;
}

bool SimBackend::unplug(const std::string& path) {
  std::lock_guard lock(simMutex());
  const auto found = bus_.find(path);
  if (found == bus_.end()) return false;
  found->second->unplug();
  bus_.erase(found);
  notify(false, {path, 0, 0});
  return true;
}

void SimBackend::notify(bool arrived, PresentDevice device) {
  if (!running_) return;
  notices_.push_back({arrived, std::move(device)});
  noticed_.notify_all();
}

std::shared_ptr<SimDevice> SimBackend::find(const std::string& path) {
  const auto found = bus_.find(path);
  return found == bus_.end() ? nullptr : found->second;
}

}  // namespace korvex::usb::sim
