/*
 * Parses the command blocks written to endpoint 0x01 and queues the answers as endpoint scripts,
 * which the host collects with later reads. Replies go to 0x81, block data to 0x86, and EEPROM
 * contents and start events to 0x88. Commands 0x02, 0x09 and 0x10 also open a phase, during which
 * writes to a data endpoint are consumed until the announced length has arrived or command 0x08
 * ends it. One set of phase fields serves all three, so only one phase is open at a time and a new
 * one replaces the old.
 */
#include "sim_fx2_controller.h"

#include <algorithm>

#include "little_endian.h"
#include "sim_device.h"
#include "sim_qv5_board.h"
#include "sim_ring_copy.h"
#include "usb_sim_controller.h"

namespace korvex::usb::sim {

namespace {

constexpr uint8_t kCommandOut = 0x01;
constexpr uint8_t kReplyIn = 0x81;
constexpr uint8_t kDataOut = 0x02;
constexpr uint8_t kWaveformOut = 0x04;
constexpr uint8_t kBlockIn = 0x86;
constexpr uint8_t kEepromIn = 0x88;
constexpr uint8_t kEepromBus = 0x51;
constexpr uint8_t kUnknownCommand = 0xFF;

// A field that does not fit in the block reads as 0, so truncated commands need no checks of their
// own. In {0x11, 0x12, 0x34}, offset 1 gives 0x1234 and offset 2 gives 0.
uint16_t be16(const std::vector<uint8_t>& b, size_t at) {
  return at + 1 < b.size() ? static_cast<uint16_t>(b[at] << 8 | b[at + 1]) : 0;
}

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is widened first, because shifting a promoted int left by 24 could run into its
  // sign bit.
  return at + 3 < b.size() ? uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3] : 0;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) { return at + 3 < b.size() ? readLe32(b.data() + at) : 0; }

void pushBigEndian(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

}  // namespace

SimFx2Controller::SimFx2Controller(std::array<uint16_t, 4> firmware) : SimController(kEepromBus, firmware) {
  // Direct EEPROM writes are on from the start; with the option cleared, command 0x02 answers
  // status 2.
  options[KORVEX_USB_SIM_OPTION_EEPROM_DIRECT] = 1;
}

// Data counts only on the endpoint that belongs to the open phase. Anything else, such as a write
// to 0x02 before its command, is dropped without a reply.
void SimFx2Controller::written(SimDevice& device, uint8_t endpoint, const uint8_t* data, size_t length) {
  if (endpoint == kCommandOut) {
    commands.emplace_back(data, data + length);
    command(device, commands.back());
  } else if (endpoint == kDataOut && (phase_ == Phase::Eeprom || phase_ == Phase::Download)) {
    dataPhase(device, phase_, data, length);
  } else if (endpoint == kWaveformOut && phase_ == Phase::Waveform) {
    dataPhase(device, phase_, data, length);
  }
}

// Every reply starts with the command code and a status, followed by the tail, so a plain success
// for 0x22 is the two bytes 22 00.
void SimFx2Controller::reply(SimDevice& device, uint8_t code, uint8_t status, std::vector<uint8_t> tail) {
  std::vector<uint8_t> block = {code, status};
  block.insert(block.end(), tail.begin(), tail.end());
  device.script(kReplyIn, {EndpointScript::Data, std::move(block), 0});
}

void SimFx2Controller::startPhase(Phase phase, uint8_t code, uint32_t address, uint32_t length) {
  // With a length of zero no phase opens, as there would be no last byte to close it. The host
  // then gets the command's first reply and no second one.
  phase_ = length > 0 ? phase : Phase::None;
  phaseCode_ = code;
  phaseAddress_ = address;
  phaseRemaining_ = length;
}

void SimFx2Controller::dataPhase(SimDevice& device, Phase phase, const uint8_t* data, size_t length) {
  // Bytes beyond the announced length are dropped: with 4 remaining, a 10-byte write contributes
  // its first 4.
  const size_t n = std::min<size_t>(length, phaseRemaining_);
  if (phase == Phase::Eeprom) {
    copyIntoRing(eeprom(), phaseAddress_, data, n);
    phaseAddress_ += static_cast<uint32_t>(n);
  } else {
    std::vector<uint8_t>& sink = phase == Phase::Download ? downloads : waveforms;
    sink.insert(sink.end(), data, data + n);
  }
  // A phase may span several writes. A download of 1000 bytes sent as 512 and 488 leaves 488 after
  // the first and finishes with the second.
  phaseRemaining_ -= static_cast<uint32_t>(n);
  if (phaseRemaining_ > 0) return;
  phase_ = Phase::None;
  // The FPGA answers only once its image is in.
  if (phase == Phase::Download)
    for (const auto& [address, value] : downloadRegisters) registers[address % registers.size()] = value;
  // A waveform upload ends with its own command 0x08 instead of a second reply.
  if (phase != Phase::Waveform) reply(device, phaseCode_, takeStatus(0x100u + phaseCode_));
}

// The block holds the bus in bytes 1 and 2, the mode in byte 3, the length in bytes 4 and 5 and
// the data from byte 6. Thus 20 00 51 04 00 10 reads 16 bytes from bus 0x51, and the reply has 19
// bytes: code, status, I2C status and the data.
void SimFx2Controller::i2cCommand(SimDevice& device, const std::vector<uint8_t>& block, uint8_t status) {
  const auto bus = static_cast<uint8_t>(be16(block, 1) & 0x7F);
  const uint8_t mode = block.size() > 3 ? block[3] : 0;
  const uint16_t length = be16(block, 4);
  // Replies keep their full length whatever their status.
  if ((mode & 0x04) != 0) {
    std::vector<uint8_t> tail(1 + length, 0);
    if (status == 0) tail[0] = i2cRead(bus, tail.data() + 1, length);
    return reply(device, 0x20, status, std::move(tail));
  }
  if (status != 0) return reply(device, 0x20, status, {0});
  // A block shorter than its header would wrap the unsigned subtraction, hence the test. The write
  // takes the smaller of the stated and the present length: 8 announced with 3 present writes 3,
  // and the pointer is held within the block as well.
  const size_t available = block.size() > 6 ? block.size() - 6 : 0;
  const uint8_t i2cStatus =
      i2cWrite(bus, block.data() + std::min<size_t>(6, block.size()), std::min<size_t>(length, available));
  reply(device, 0x20, 0, {i2cStatus});
}

std::vector<uint8_t> SimFx2Controller::groupStatuses(const std::vector<uint8_t>& block) {
  // Groups of device, length and data; one status byte for each.
  std::vector<uint8_t> statuses;
  // The step reads the group's length byte, which the loop condition has just checked. For 24 10
  // 02 AA BB 11 01 CC the groups start at 1 and 5, the next start would be 8, and two statuses
  // result.
  for (size_t at = 1; at + 1 < block.size(); at += 2 + block[at + 1]) statuses.push_back(takeStatus(0x124));
  // A command without groups still answers with one status byte.
  if (statuses.empty()) statuses.push_back(takeStatus(0x124));
  return statuses;
}

void SimFx2Controller::readBlock(SimDevice& device, const std::vector<uint8_t>& block) {
  const uint8_t channel = block.size() > 1 ? block[1] : 0;
  // The positions in this block are little-endian, unlike the other commands. The 64-bit factor
  // makes both products 64 bits wide. First sample 100, count 50 and 2 bytes each mean 100 bytes
  // from offset 200.
  const uint64_t bytesPerSample = block.size() > 10 ? block[10] : 1;
  const uint64_t first = le32(block, 2) * bytesPerSample;
  const uint64_t length = le32(block, 6) * bytesPerSample;
  std::vector<uint8_t> data(length, 0);
  // A channel without a ring, or with an empty one, still delivers the full length, as zeros.
  const auto ring = rings.find(channel);
  if (ring != rings.end() && !ring->second.empty()) copyFromRing(ring->second, first, data.data(), data.size());
  device.script(kBlockIn, {EndpointScript::Data, std::move(data), 0});
  reply(device, 0x03, 0);
}

void SimFx2Controller::command(SimDevice& device, const std::vector<uint8_t>& block) {
  if (block.empty()) return;
  const uint8_t code = block[0];
  // The status is taken once for each command, before its code is looked at, so an unknown code
  // uses one up too although it answers 0xFF.
  const uint8_t status = takeStatus(code);
  switch (code) {
    case 0x00: {
      const uint32_t tail = option(KORVEX_USB_SIM_OPTION_INFO_TAIL);
      // The 11 counts code, status, this byte and four 16-bit version words. With a tail of 5 the
      // byte says 16, and the 5 extra bytes follow as a script item of their own.
      std::vector<uint8_t> info = {static_cast<uint8_t>(11 + tail)};
      for (int word = 3; word >= 0; --word) pushBigEndian(info, version[word]);
      reply(device, code, status, std::move(info));
      if (tail > 0) device.script(kReplyIn, {EndpointScript::Data, std::vector<uint8_t>(tail, 0xEE), 0});
      return;
    }
    case 0x01: {
      // On failure nothing is queued on 0x88; a leftover block there would be taken for the answer
      // to a later read.
      if (status == 0) {
        std::vector<uint8_t> data(be16(block, 3));
        copyFromRing(eeprom(), be16(block, 1), data.data(), data.size());
        device.script(kEepromIn, {EndpointScript::Data, std::move(data), 0});
      }
      return reply(device, code, status);
    }
    case 0x02: {
      // A scripted status wins over the option. The phase opens only on 0, so data sent after a
      // refusal is ignored.
      const uint8_t answer = status != 0 ? status : option(KORVEX_USB_SIM_OPTION_EEPROM_DIRECT) != 0 ? 0 : 2;
      if (answer == 0) startPhase(Phase::Eeprom, code, be16(block, 1), be16(block, 3));
      return reply(device, code, answer);
    }
    case 0x03: return readBlock(device, block);
    case 0x05:
      reply(device, code, status);
      if (status == 0 && !startEvents.empty()) device.script(kEepromIn, {EndpointScript::Data, startEvents, 0});
      return;
    case 0x09:
      // The command carries no length, so the phase gets the largest one and is closed by command
      // 0x08.
      if (status == 0) startPhase(Phase::Waveform, code, 0, ~0u);
      return reply(device, code, status);
    // Ends whichever phase is open, even when the status is a failure.
    case 0x08: phase_ = Phase::None; return reply(device, code, status);
    case 0x0B: return reply(device, code, status, {static_cast<uint8_t>(option(KORVEX_USB_SIM_OPTION_BUSY) != 0)});
    case 0x10:
      if (status == 0) startPhase(Phase::Download, code, 0, be32(block, 1));
      return reply(device, code, status);
    case 0x11: {
      const uint16_t address = be16(block, 1);
      const uint8_t length = block.size() > 3 ? block[3] : 0;
      std::vector<uint8_t> values(length);
      // The board hook runs before the registers are copied, so that what it changes in them is
      // part of this answer.
      if (option(KORVEX_USB_SIM_OPTION_QV5_BOARD) != 0) qv5RegisterRead(*this, address);
      for (size_t i = 0; i < length; ++i) values[i] = registers[(address + i) % registers.size()];
      // A queued entry overrides the registers for one read. With 4 bytes asked and an entry of 2,
      // the first two come from the queue and the rest from the registers; the surplus of a longer
      // entry is lost.
      if (auto queue = registerQueues.find(address); queue != registerQueues.end() && !queue->second.empty()) {
        const std::vector<uint8_t>& next = queue->second.front();
        std::copy_n(next.begin(), std::min(next.size(), values.size()), values.begin());
        queue->second.pop_front();
      }
      return reply(device, code, status, std::move(values));
    }
    case 0x12: {
      const uint16_t address = be16(block, 1);
      // The stated length is cut to the data present: 4 announced in a 6-byte block writes 2
      // registers.
      const size_t length = std::min<size_t>(block.size() > 3 ? block[3] : 0, block.size() > 4 ? block.size() - 4 : 0);
      if (status == 0)
        for (size_t i = 0; i < length; ++i) registers[(address + i) % registers.size()] = block[4 + i];
      // The board reacts only to single-byte writes, and after the register holds the new value.
      if (status == 0 && length == 1 && option(KORVEX_USB_SIM_OPTION_QV5_BOARD) != 0)
        qv5RegisterWritten(*this, device, address, block[4]);
      return reply(device, code, status);
    }
    case 0x20: return i2cCommand(device, block, status);
    case 0x21: return reply(device, code, status, {i2cSpeed_});
    case 0x22:
      if (status == 0 && block.size() > 1) i2cSpeed_ = block[1];
      return reply(device, code, status);
    case 0x24: return reply(device, code, status, groupStatuses(block));
    case 0x30:
    case 0x31:
      if (status == 0) eventPipe_ = code == 0x31;
      return reply(device, code, status);
    case 0x41:
      if (status == 0 && block.size() > 1) qv5Generator.burstEventEnabled = block[1] != 0;
      return reply(device, code, status);
    case 0x06:
    case 0x0A:
    case 0xF0:
    case 0xF1:
    case 0xF3:  // the QV5's resistance calibration
    case 0xF4:  // the generator's output-stage ladders
    case 0xF5:  // the generator's output relay
    // These commands have no effect here beyond their reply.
    case 0xF6: return reply(device, code, status);
    default: return reply(device, code, kUnknownCommand);
  }
}

}  // namespace korvex::usb::sim
