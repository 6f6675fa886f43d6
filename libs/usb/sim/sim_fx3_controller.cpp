/*
 * Answers vendor control requests 0xB0 to 0xBE and takes bulk writes on endpoint 0x01, which carry
 * either a download image or register blocks for the board. Request 0xB4 announces a download, and
 * until that many bytes have come in, bulk writes feed the image. Its progress is kept in flag
 * bits that the host polls with 0xB3. EEPROM and I2C access run over control requests alone.
 */
#include "sim_fx3_controller.h"

#include <algorithm>
#include <cstring>

#include "little_endian.h"
#include "sim_device.h"
#include "usb_sim_controller.h"

namespace korvex::usb::sim {

namespace {

constexpr uint8_t kFx3EepromBus = 0x50;
constexpr uint8_t kRegisterOut = 0x01;
constexpr uint8_t kReadyForData = 0x02;
constexpr uint8_t kDataReceived = 0x04;
constexpr uint8_t kDone = 0x20;

// Writes the low byte first, so 0x0102 in 2 bytes becomes 02 01. At most 4 bytes may be asked for,
// since a shift by 32 or more is undefined for this type.
void putLe(uint8_t* at, uint32_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A short request gives the bytes it has.
uint32_t getLe32(const uint8_t* at, size_t length) {
  return readLittleEndian<uint32_t>(at, std::min<size_t>(4, length));
}

}  // namespace

SimFx3Controller::SimFx3Controller(std::array<uint16_t, 4> firmware) : SimController(kFx3EepromBus, firmware) {
  registers.resize(256);
  // The QV6 board's main controller carries the connector lines, once the bus has it.
  linkExpander = {{0x34, qv6LinkExpander()}};
}

std::optional<TransferResult> SimFx3Controller::control(SimDevice&, const ControlSetup& setup, uint8_t* data) {
  // Bits 5 and 6 of the request type must say vendor. An empty result means the request is not
  // this controller's, which differs from a stall.
  if ((setup.requestType & 0x60) != 0x40 || setup.request < 0xB0 || setup.request > 0xBE) return std::nullopt;
  // A scripted failure stalls before anything is read or changed, so the same request can be
  // repeated.
  if (takeStatus(setup.request) != 0) return TransferResult{TransferStatus::Stalled, 0};
  return (setup.requestType & 0x80) != 0 ? answerIn(setup, data) : answerOut(setup, data);
}

std::optional<TransferResult> SimFx3Controller::answerIn(const ControlSetup& setup, uint8_t* data) {
  // Clears the whole buffer first, so bytes that a shorter answer does not reach read as 0.
  std::memset(data, 0, setup.length);
  switch (setup.request) {
    case 0xB0:
      if (setup.length < 8) return TransferResult{TransferStatus::Stalled, 0};
      for (size_t i = 0; i < 4; ++i) putLe(data + 2 * i, version[3 - i], 2);
      return completed(8);
    case 0xB3:
      // Status 0x1B3 is separate from 0xB3, which stalls the request. Here the poll succeeds but
      // shows no flags once, and the stored flags survive for the next poll.
      if (setup.length >= 1) data[0] = takeStatus(0x1B3) != 0 ? 0 : downloadFlags_;
      return completed(std::min<size_t>(1, setup.length));
    case 0xB6: {
      std::vector<uint8_t>& memory = eeprom();
      // The inner minimum keeps the subtraction from wrapping. With a 256-byte EEPROM, 16 bytes
      // from 250 are cut to 6, and an index of 300 gives none.
      const size_t n = std::min<size_t>(setup.length, memory.size() - std::min<size_t>(setup.index, memory.size()));
      std::memcpy(data, memory.data() + setup.index, n);
      auto& corrupt = options[KORVEX_USB_SIM_OPTION_CORRUPT_READS];
      const uint32_t at = option(KORVEX_USB_SIM_OPTION_CORRUPT_AT);
      // The option holds the read's start index plus one, leaving 0 to mean any read: 65 matches
      // only a read starting at 64. Only the returned byte is inverted, so a repeat after the
      // count is used up gives the true data.
      if (corrupt > 0 && n > 0 && (at == 0 || at == setup.index + 1u)) {
        --corrupt;
        data[0] = static_cast<uint8_t>(~data[0]);
      }
      return completed(n);
    }
    case 0xB7: {
      if (i2cRead(static_cast<uint8_t>(setup.index & 0x7F), data, setup.length) != 0)
        return TransferResult{TransferStatus::Stalled, 0};
      return completed(setup.length);
    }
    case 0xBC:
      putLe(data, i2cClock_, std::min<size_t>(4, setup.length));
      return completed(std::min<size_t>(4, setup.length));
    case 0xBE:
      putLe(data, i2cStatus_, std::min<size_t>(4, setup.length));
      return completed(std::min<size_t>(4, setup.length));
    default: return TransferResult{TransferStatus::Stalled, 0};
  }
}

std::optional<TransferResult> SimFx3Controller::answerOut(const ControlSetup& setup, const uint8_t* data) {
  switch (setup.request) {
    case 0xB4:
      downloadRemaining_ = getLe32(data, setup.length);
      // Assigning instead of adding the bit also clears the received and done bits of an earlier
      // download.
      downloadFlags_ = kReadyForData;
      break;
    case 0xB5:
      // Done is granted only after the last byte. For 1000 bytes the flags go from 0x02 to 0x06
      // when the data is in, and to 0x26 here; asked too early, this changes nothing.
      if (downloadRemaining_ == 0 && (downloadFlags_ & kDataReceived) != 0) downloadFlags_ |= kDone;
      break;
    case 0xB6: {
      std::vector<uint8_t>& memory = eeprom();
      const size_t n = std::min<size_t>(setup.length, memory.size() - std::min<size_t>(setup.index, memory.size()));
      std::memcpy(memory.data() + setup.index, data, n);
      break;
    }
    // A failed write does not stall, unlike a failed read; the host has to fetch the result with
    // 0xBE.
    case 0xB7: i2cStatus_ = i2cWrite(static_cast<uint8_t>(setup.index & 0x7F), data, setup.length); break;
    case 0xBA: closed_ = setup.value != 0; break;
    case 0xBB: i2cClock_ = getLe32(data, setup.length); break;
    default: break;
  }
  return completed(setup.length);
}

void SimFx3Controller::written(SimDevice& device, uint8_t endpoint, const uint8_t* data, size_t length) {
  if (endpoint != kRegisterOut || length == 0) return;
  if (downloadRemaining_ > 0) {
    // Bytes past the end of the image are dropped, not treated as a register block: with 100
    // remaining, a 512-byte write adds 100 and loses 412.
    const auto n = static_cast<uint32_t>(std::min<size_t>(length, downloadRemaining_));
    downloads.insert(downloads.end(), data, data + n);
    downloadRemaining_ -= n;
    if (downloadRemaining_ == 0) downloadFlags_ |= kDataReceived;
    return;
  }
  commands.emplace_back(data, data + length);
  board.block(*this, device, data, length);
}

bool SimFx3Controller::refusesWrite(uint8_t endpoint, const uint8_t* data, size_t length) {
  // The board is not asked during a download, because image bytes could look like a block it
  // refuses.
  return endpoint == kRegisterOut && downloadRemaining_ == 0 && board.refuses(*this, data, length);
}

std::vector<uint8_t>* SimFx3Controller::space(uint32_t id, bool create) {
  if (id == KORVEX_USB_SIM_SPACE_DEVICE_RECORDS) return &board.deviceRecords;
  if (id >= KORVEX_USB_SIM_SPACE_C2_FLASH(1) && id <= KORVEX_USB_SIM_SPACE_C2_FLASH(5)) {
    // The board keys its flash by the number 1 to 5. One it does not have gives null even when
    // create is set.
    const auto found = board.busyBees.find(static_cast<uint8_t>(id - KORVEX_USB_SIM_SPACE_C2_FLASH(0)));
    return found == board.busyBees.end() ? nullptr : &found->second.flash;
  }
  return SimController::space(id, create);
}

}  // namespace korvex::usb::sim
