// SPDX-License-Identifier: GPL-3.0-or-later
// The default backend: libusb-1.0, with one thread that services hot-plug
// callbacks and every asynchronous transfer of the process.
#include <libusb.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "backend.h"
#include "thread_name.h"

namespace korvex::usb {

namespace {

// WinUSB's default maximum transfer size, kept so that transfers split alike.
constexpr uint32_t kMaxTransferSize = 2097152;

// The libusb context and its event thread live as long as the monitor or any
// open connection needs them: cancelled transfers complete only through it.
class LibusbContext {
 public:
  // The thread starts only once the shared_ptr owns the context, so after a failed start the
  // destructor still calls libusb_exit. The thread captures a raw pointer: a shared one would keep
  // the context alive while its own thread runs, and the destructor that ends the thread would
  // never be reached.
  static std::shared_ptr<LibusbContext> create() {
    libusb_context* context = nullptr;
    if (libusb_init(&context) != LIBUSB_SUCCESS) return nullptr;
    auto shared = std::shared_ptr<LibusbContext>(new LibusbContext(context));
    try {
      shared->events_ = std::thread([raw = shared.get()] { raw->serviceEvents(); });
    } catch (...) {
      return nullptr;
    }
    return shared;
  }

  ~LibusbContext() {
    // Set before the interrupt, so that the woken thread sees it and leaves its loop instead of
    // going back to sleep in libusb. Because of the join, the last reference must not be dropped
    // on the event thread itself.
    stop_ = true;
    libusb_interrupt_event_handler(context_);
    if (events_.joinable()) events_.join();
    libusb_exit(context_);
  }

  libusb_context* get() const { return context_; }

 private:
  explicit LibusbContext(libusb_context* context) : context_(context) {}

  void serviceEvents() {
    setThreadName("usb-hotplug");
    while (!stop_) libusb_handle_events_completed(context_, nullptr);
  }

  libusb_context* context_;
  std::atomic<bool> stop_{false};
  std::thread events_;
};

// For the return codes of synchronous calls. They are numbered apart from the transfer statuses
// below: a time-out is -7 here and 2 there.
TransferStatus fromError(int error) {
  switch (error) {
    case LIBUSB_ERROR_TIMEOUT: return TransferStatus::TimedOut;
    case LIBUSB_ERROR_PIPE: return TransferStatus::Stalled;
    case LIBUSB_ERROR_NO_DEVICE: return TransferStatus::NoDevice;
    default: return TransferStatus::Failed;
  }
}

TransferStatus fromTransferStatus(int status) {
  switch (status) {
    case LIBUSB_TRANSFER_COMPLETED: return TransferStatus::Completed;
    case LIBUSB_TRANSFER_TIMED_OUT: return TransferStatus::TimedOut;
    case LIBUSB_TRANSFER_STALL: return TransferStatus::Stalled;
    case LIBUSB_TRANSFER_NO_DEVICE: return TransferStatus::NoDevice;
    case LIBUSB_TRANSFER_CANCELLED: return TransferStatus::Cancelled;
    default: return TransferStatus::Failed;
  }
}

// Bus 3 with ports 1 and 4 gives "3-1.4". A root hub has no port numbers, and on an error count is
// negative; either way the bus number stands alone. Notices, listings and open all build paths
// here, so that they match.
std::string pathOf(libusb_device* device) {
  std::string path = std::to_string(libusb_get_bus_number(device));
  uint8_t ports[8];
  const int count = libusb_get_port_numbers(device, ports, sizeof ports);
  for (int i = 0; i < count; ++i) {
    path += i == 0 ? '-' : '.';
    path += std::to_string(ports[i]);
  }
  return path;
}

bool describe(libusb_device* device, PresentDevice& present) {
  libusb_device_descriptor descriptor{};
  if (libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS) return false;
  present = {pathOf(device), descriptor.idVendor, descriptor.idProduct};
  return true;
}

// Pairs one libusb transfer with a flag: submit sets busy_, done clears it on whichever thread is
// handling libusb events, and wait sleeps in between. After wait returns the object can be
// submitted again. It borrows the connection's handle, so it must be destroyed before the
// connection.
class LibusbAsyncRead final : public AsyncRead {
 public:
  LibusbAsyncRead(libusb_device_handle* handle, uint8_t endpoint, bool interrupt)
      : handle_(handle), endpoint_(endpoint), interrupt_(interrupt), transfer_(libusb_alloc_transfer(0)) {
    if (transfer_ == nullptr) throw std::bad_alloc();
  }

  // libusb may use the transfer and call done until the cancelled read has ended, so the transfer
  // is freed only after the wait.
  ~LibusbAsyncRead() override {
    cancel();
    wait();
    libusb_free_transfer(transfer_);
  }

  bool submit(uint8_t* buffer, size_t length) override {
    if (interrupt_)
      libusb_fill_interrupt_transfer(transfer_, handle_, endpoint_, buffer, static_cast<int>(length), &done, this, 0);
    else
      libusb_fill_bulk_transfer(transfer_, handle_, endpoint_, buffer, static_cast<int>(length), &done, this, 0);
    // Held across the submission because done may run on another thread before
    // libusb_submit_transfer returns. It then blocks until busy_ is set; otherwise its false could
    // be overwritten with true and wait would never return.
    std::lock_guard lock(mutex_);
    busy_ = libusb_submit_transfer(transfer_) == LIBUSB_SUCCESS;
    return busy_;
  }

  TransferResult wait() override {
    std::unique_lock lock(mutex_);
    // After a failed submit this returns at once, with the previous read's result or the initial
    // Failed.
    finished_.wait(lock, [this] { return !busy_; });
    return result_;
  }

  void cancel() override {
    std::lock_guard lock(mutex_);
    // Only asks for the end: busy_ stays true until done reports it, and a read that completes
    // first keeps its own status.
    if (busy_) libusb_cancel_transfer(transfer_);
  }

 private:
  static void LIBUSB_CALL done(libusb_transfer* transfer) {
    auto* self = static_cast<LibusbAsyncRead*>(transfer->user_data);
    std::lock_guard lock(self->mutex_);
    self->result_ = {fromTransferStatus(transfer->status), static_cast<size_t>(transfer->actual_length)};
    self->busy_ = false;
    // Notified with the mutex held, so a waiter cannot return and destroy finished_ while
    // notify_all is still using it.
    self->finished_.notify_all();
  }

  libusb_device_handle* handle_;
  uint8_t endpoint_;
  bool interrupt_;
  libusb_transfer* transfer_;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool busy_ = false;
  TransferResult result_;
};

// Owns the handle from construction on, so a connection whose prepare fails still closes it when
// destroyed. context_ is released after the destructor's body, so libusb_exit cannot run before
// libusb_close.
class LibusbConnection final : public Connection {
 public:
  LibusbConnection(std::shared_ptr<LibusbContext> context, libusb_device_handle* handle)
      : context_(std::move(context)), handle_(handle) {}

  ~LibusbConnection() override {
    if (claimed_) libusb_release_interface(handle_, 0);
    libusb_close(handle_);
  }

  // Claims interface 0 and reads what the device layer keeps; a libusb error code.
  int prepare() {
    libusb_set_auto_detach_kernel_driver(handle_, 1);
    if (const int claimed = libusb_claim_interface(handle_, 0); claimed != LIBUSB_SUCCESS) return claimed;
    claimed_ = true;
    libusb_device* device = libusb_get_device(handle_);
    libusb_device_descriptor d{};
    if (libusb_get_device_descriptor(device, &d) != LIBUSB_SUCCESS) return LIBUSB_ERROR_OTHER;
    // Rebuilds the 18 bytes as they travel on the bus, low byte first, since libusb has converted
    // the 16-bit fields to host order: an idVendor of 0x1234 is stored as 0x34, 0x12.
    descriptor_ = {d.bLength,
                   d.bDescriptorType,
                   uint8_t(d.bcdUSB),
                   uint8_t(d.bcdUSB >> 8),
                   d.bDeviceClass,
                   d.bDeviceSubClass,
                   d.bDeviceProtocol,
                   d.bMaxPacketSize0,
                   uint8_t(d.idVendor),
                   uint8_t(d.idVendor >> 8),
                   uint8_t(d.idProduct),
                   uint8_t(d.idProduct >> 8),
                   uint8_t(d.bcdDevice),
                   uint8_t(d.bcdDevice >> 8),
                   d.iManufacturer,
                   d.iProduct,
                   d.iSerialNumber,
                   d.bNumConfigurations};
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS) return LIBUSB_ERROR_OTHER;
    if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
      const libusb_interface_descriptor& setting = config->interface[0].altsetting[0];
      for (int i = 0; i < setting.bNumEndpoints; ++i) {
        const libusb_endpoint_descriptor& e = setting.endpoint[i];
        // Bits 0 to 10 hold the packet size; the bits above count extra high-speed transactions.
        // 0x1400 thus gives 1024.
        endpoints_.push_back({e.bEndpointAddress, uint16_t(e.wMaxPacketSize & 0x7FF), kMaxTransferSize});
        // The low two bits are the transfer type. Remembering interrupt endpoints lets transfer
        // and asyncRead pick the matching libusb call.
        if ((e.bmAttributes & 3) == LIBUSB_TRANSFER_TYPE_INTERRUPT) interruptEndpoints_.push_back(e.bEndpointAddress);
      }
    }
    libusb_free_config_descriptor(config);
    return LIBUSB_SUCCESS;
  }

  std::array<uint8_t, 18> deviceDescriptor() const override { return descriptor_; }
  std::vector<EndpointInfo> endpoints() const override { return endpoints_; }

  TransferResult control(const ControlSetup& setup, uint8_t* data, unsigned timeoutMs) override {
    const int r = libusb_control_transfer(handle_, setup.requestType, setup.request, setup.value, setup.index, data,
                                          setup.length, timeoutMs);
    if (r < 0) return {fromError(r), 0};
    return {TransferStatus::Completed, static_cast<size_t>(r)};
  }

  TransferResult transfer(uint8_t endpoint, uint8_t* data, size_t length, unsigned timeoutMs) override {
    int done = 0;
    const int r = isInterrupt(endpoint)
                      ? libusb_interrupt_transfer(handle_, endpoint, data, int(length), &done, timeoutMs)
                      : libusb_bulk_transfer(handle_, endpoint, data, int(length), &done, timeoutMs);
    // The count is passed on even with an error, so a read that times out after 512 bytes reports
    // TimedOut with 512.
    return {r == LIBUSB_SUCCESS ? TransferStatus::Completed : fromError(r), static_cast<size_t>(done)};
  }

  std::unique_ptr<AsyncRead> asyncRead(uint8_t endpoint) override {
    return std::make_unique<LibusbAsyncRead>(handle_, endpoint, isInterrupt(endpoint));
  }

  bool resetPipe(uint8_t endpoint) override { return libusb_clear_halt(handle_, endpoint) == LIBUSB_SUCCESS; }

 private:
  // Addresses include the direction bit, so 0x81 and 0x01 are different endpoints. An address that
  // prepare did not record counts as bulk.
  bool isInterrupt(uint8_t endpoint) const {
    for (uint8_t e : interruptEndpoints_)
      if (e == endpoint) return true;
    return false;
  }

  std::shared_ptr<LibusbContext> context_;
  libusb_device_handle* handle_;
  bool claimed_ = false;
  std::array<uint8_t, 18> descriptor_{};
  std::vector<EndpointInfo> endpoints_;
  std::vector<uint8_t> interruptEndpoints_;
};

class LibusbBackend final : public Backend {
 public:
  bool startHotPlug(HotPlugSink sink) override {
    auto context = LibusbContext::create();
    if (!context) return false;
    {
      std::lock_guard lock(sinkMutex_);
      // In place before the callback is registered, since a notice can then arrive on the event
      // thread at once. The zero flag below asks for no notices about devices already connected;
      // those come from presentDevices.
      sink_ = std::move(sink);
    }
    // Without hot-plug support the list changes only on a rescan.
    if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) &&
        libusb_hotplug_register_callback(
            context->get(),
            static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
            static_cast<libusb_hotplug_flag>(0), LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
            LIBUSB_HOTPLUG_MATCH_ANY, &hotPlugged, this, &callback_) == LIBUSB_SUCCESS)
      registered_ = true;
    std::lock_guard lock(contextMutex_);
    context_ = std::move(context);
    return true;
  }

  void stopHotPlug() override {
    // Declared ahead of the sink lock below, so it is released after that lock. Dropping the last
    // reference joins the event thread, which may be waiting for sinkMutex_ in hotPlugged; with
    // the mutex still held neither could go on. Open connections can keep the thread running after
    // this returns.
    std::shared_ptr<LibusbContext> context;
    {
      std::lock_guard lock(contextMutex_);
      context = std::move(context_);
    }
    if (context && registered_) libusb_hotplug_deregister_callback(context->get(), callback_);
    registered_ = false;
    // Waits for a notice that is being delivered right now.
    std::lock_guard lock(sinkMutex_);
    sink_ = {};
  }

  std::vector<PresentDevice> presentDevices() override {
    std::vector<PresentDevice> present;
    const auto context = currentContext();
    if (!context) return present;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context->get(), &list);
    for (ssize_t i = 0; i < count; ++i) {
      PresentDevice device;
      if (describe(list[i], device)) present.push_back(device);
    }
    if (count >= 0) libusb_free_device_list(list, 1);
    return present;
  }

  std::unique_ptr<Connection> open(const std::string& path, OpenError& error) override {
    // Also what a successful call leaves here, so error has meaning only with a null return.
    error = OpenError::Failed;
    const auto context = currentContext();
    if (!context) return nullptr;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context->get(), &list);
    libusb_device_handle* handle = nullptr;
    int result = LIBUSB_ERROR_NO_DEVICE;
    for (ssize_t i = 0; i < count && handle == nullptr; ++i)
      if (pathOf(list[i]) == path && (result = libusb_open(list[i], &handle)) != LIBUSB_SUCCESS) handle = nullptr;
    if (count >= 0) libusb_free_device_list(list, 1);
    if (handle != nullptr) {
      auto connection = std::make_unique<LibusbConnection>(context, handle);
      // On failure connection goes out of scope and closes the handle, while result carries
      // prepare's code to the access check below.
      if ((result = connection->prepare()) == LIBUSB_SUCCESS) return connection;
    }
    if (result == LIBUSB_ERROR_ACCESS) error = OpenError::AccessDenied;
    return nullptr;
  }

 private:
  std::shared_ptr<LibusbContext> currentContext() {
    std::lock_guard lock(contextMutex_);
    return context_;
  }

  static int LIBUSB_CALL hotPlugged(libusb_context*, libusb_device* device, libusb_hotplug_event event, void* user) {
    auto* self = static_cast<LibusbBackend*>(user);
    // The sink runs with this mutex held, which is how stopHotPlug waits for it; a sink must
    // therefore not call startHotPlug or stopHotPlug.
    std::lock_guard lock(self->sinkMutex_);
    if (event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED) {
      PresentDevice present;
      if (self->sink_.arrived && describe(device, present)) self->sink_.arrived(present);
    } else if (self->sink_.left) {
      self->sink_.left(pathOf(device));
    }
    // Returning 1 would make libusb deregister the callback.
    return 0;
  }

  std::mutex contextMutex_;
  std::shared_ptr<LibusbContext> context_;
  std::mutex sinkMutex_;
  HotPlugSink sink_;
  libusb_hotplug_callback_handle callback_ = 0;
  bool registered_ = false;
};

LibusbBackend g_libusb;
// Not owned: a selected backend must outlive its use. Null stands for g_libusb.
std::atomic<Backend*> g_selected{nullptr};

}  // namespace

Backend& activeBackend() {
  Backend* selected = g_selected.load();
  return selected != nullptr ? *selected : g_libusb;
}

void selectBackend(Backend* backend) { g_selected.store(backend); }

}  // namespace korvex::usb
