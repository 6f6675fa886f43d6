#include "usb/usb_io.h"

namespace korvex::hw {

namespace {

constexpr uint8_t kToHost = 1;
constexpr uint8_t kToDevice = 0;
constexpr uint8_t kStandard = 0;
constexpr uint8_t kClass = 1;
constexpr uint8_t kVendor = 2;
constexpr uint8_t kDevice = 0;
constexpr uint8_t kInterface = 1;

}  // namespace

KorvexUSBStatusError::KorvexUSBStatusError(int32_t status)
    : message_(std::string("USB Error: ") + korvex_usb_get_status_str(status)) {}

void checkUsbStatus(int32_t status) {
  if (status != KORVEX_USB_STATUS_SUCCESS) throw KorvexUSBStatusError(status);
}

std::shared_ptr<USBIO> USBIO::create(const korvex_usb_device_list_item& entry) {
  return std::make_shared<USBIO>(entry);
}

USBIO::USBIO(const korvex_usb_device_list_item& entry) {
  checkUsbStatus(korvex_usb_open(&entry, deviceEventCallback, this, &handle_));
  const int32_t status = korvex_usb_get_device_descriptor(handle_, &descriptor_, sizeof descriptor_);
  if (status != KORVEX_USB_STATUS_SUCCESS) {
    korvex_usb_close(handle_);
    throw KorvexUSBStatusError(status);
  }
}

USBIO::~USBIO() {
  korvex_usb_close(handle_);
  eventSignal_.disconnectAll();
}

void USBIO::deviceEventCallback(korvex_usb_device_event event, void* user) {
  try {
    static_cast<USBIO*>(user)->eventSignal_.emit(event);
  } catch (...) {
    // A slot's failure must not reach the USB library's thread.
  }
}

void USBIO::controlTransfer(uint8_t direction, uint8_t type, uint8_t recipient, uint8_t request, uint16_t value,
                            uint16_t index, void* data, uint32_t length) {
  checkUsbStatus(korvex_usb_control_transfer(handle_, direction, type, recipient, request, value, index, data, length));
}

void USBIO::controlReadVendor(uint8_t request, uint16_t value, uint16_t index, void* buffer, uint32_t length) {
  controlTransfer(kToHost, kVendor, kDevice, request, value, index, buffer, length);
}

// The USB library never writes to the data of an outgoing transfer.
void USBIO::controlWriteVendor(uint8_t request, uint16_t value, uint16_t index, const void* data, uint32_t length) {
  controlTransfer(kToDevice, kVendor, kDevice, request, value, index, const_cast<void*>(data), length);
}

void USBIO::controlReadClass(uint8_t request, uint16_t value, uint16_t index, void* buffer, uint32_t length) {
  controlTransfer(kToHost, kClass, kInterface, request, value, index, buffer, length);
}

void USBIO::controlWriteClass(uint8_t request, uint16_t value, uint16_t index, const void* data, uint32_t length) {
  controlTransfer(kToDevice, kClass, kInterface, request, value, index, const_cast<void*>(data), length);
}

void USBIO::controlReadStandard(uint8_t request, uint16_t value, uint16_t index, void* buffer, uint32_t length) {
  controlTransfer(kToHost, kStandard, kDevice, request, value, index, buffer, length);
}

void USBIO::interruptRead(uint8_t endpoint, void* buffer, uint64_t length) {
  checkUsbStatus(korvex_usb_interrupt_read(handle_, endpoint, buffer, length));
}

void USBIO::interruptWrite(uint8_t endpoint, const void* data, uint64_t length) {
  checkUsbStatus(korvex_usb_interrupt_write(handle_, endpoint, data, length));
}

void USBIO::bulkRead(uint8_t endpoint, void* buffer, uint64_t length) {
  checkUsbStatus(korvex_usb_bulk_read(handle_, endpoint, buffer, length));
}

void USBIO::bulkWrite(uint8_t endpoint, const void* data, uint64_t length) {
  checkUsbStatus(korvex_usb_bulk_write(handle_, endpoint, data, length));
}

void USBIO::enableDeviceEvents(uint8_t endpoint) { checkUsbStatus(korvex_usb_event_pipe_enable(handle_, endpoint)); }

void USBIO::disableDeviceEvents() { checkUsbStatus(korvex_usb_event_pipe_disable(handle_)); }

uint16_t USBIO::getMaxPacketSize(uint8_t endpoint) {
  uint16_t size = 0;
  checkUsbStatus(korvex_usb_get_max_packet_size(handle_, endpoint, &size));
  return size;
}

uint64_t USBIO::getDataStreamMemorySizeMax() {
  uint64_t size = 0;
  checkUsbStatus(korvex_usb_data_stream_memory_size_max(handle_, &size));
  return size;
}

double USBIO::getDataStreamRateMax() {
  uint64_t rate = 0;
  checkUsbStatus(korvex_usb_data_stream_rate_max(handle_, &rate));
  return static_cast<double>(rate);
}

void USBIO::dataStreamStart(uint8_t endpoint, uint64_t bufferSize, uint64_t bufferCount) {
  checkUsbStatus(korvex_usb_data_stream_start(handle_, endpoint, bufferSize, bufferCount));
}

void USBIO::dataStreamStop() { checkUsbStatus(korvex_usb_data_stream_stop(handle_)); }

void USBIO::fx2Reset() { checkUsbStatus(korvex_usb_fx2_reset(handle_)); }

void USBIO::fx2Renumerate() { checkUsbStatus(korvex_usb_fx2_renumerate(handle_)); }

bool USBIO::fx2LoadFirmware(const void* image, uint64_t length) {
  return korvex_usb_fx2_load_firmware(handle_, image, length) == KORVEX_USB_STATUS_SUCCESS;
}

bool USBIO::fx3LoadFirmware(const void* image, uint64_t length) {
  return korvex_usb_fx3_load_firmware(handle_, image, length) == KORVEX_USB_STATUS_SUCCESS;
}

StreamBufferLock::StreamBufferLock(USBIO& usbio) : usbio_(usbio) {
  checkUsbStatus(korvex_usb_data_stream_buffer_lock(usbio_.handle(), &data_, &size_));
}

StreamBufferLock::~StreamBufferLock() { korvex_usb_data_stream_buffer_unlock(usbio_.handle()); }

}  // namespace korvex::hw
