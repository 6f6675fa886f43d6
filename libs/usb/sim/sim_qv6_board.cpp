/*
 * Interprets command blocks and queues the answers as scripted transfers on the device's pipes.
 * block() splits its input with forEachRecord and carries out the records in order: register
 * writes land in the controller's register file and may start a stream or a read-out, register
 * reads are answered through registerValue, and C2 scripts act on the bee chosen by register 3.
 * Script answers collect in replies_, which later reads of registers 20 and 21 poll and drain.
 * refuses() walks the same records without carrying them out.
 */
#include "sim_qv6_board.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "sim_controller.h"
#include "sim_device.h"
#include "sim_ring_copy.h"
#include "usb_sim_controller.h"

namespace korvex::usb::sim {

namespace {

constexpr uint8_t kRegisterReplyPipe = 0x81;
constexpr uint8_t kQV6RegisterStatus = 8;
constexpr uint8_t kRegisterTarget = 3;
constexpr uint8_t kRegisterReplyStatus = 20;
constexpr uint8_t kRegisterReply = 21;
constexpr uint8_t kDataPathReady = 0x20;
constexpr uint8_t kFlashInterface = 0xB4;
constexpr uint8_t kFlashControl = 2;
constexpr uint8_t kCommandOk = 0x0D;
constexpr uint8_t kAdcModeRegister = 0x31;
constexpr uint32_t kNever = 0xFFFFFFFF;
constexpr uint8_t kRegisterSelection = 15;
constexpr uint8_t kRegisterStreamControl = 19;
constexpr uint8_t kRegisterReadLength = 20;
constexpr uint8_t kRegisterRunControl = 24;
constexpr uint8_t kRegisterReadAddress = 25;
constexpr uint8_t kReadOutArmed = 0x81;
constexpr uint8_t kReadOutGo = 0x04;
constexpr uint8_t kRegisterRun = 0x18;
constexpr uint8_t kRunBit = 0x02;
constexpr uint8_t kRunStream = 0x0C;
constexpr uint8_t kRegisterAcquisitionBlock = 0x14;
constexpr uint8_t kBlockResolutionCode = 0x09;  // 0: 8-bit samples
constexpr uint8_t kQV6EventPipe = 0x82;

// Little-endian: the lowest address gives the lowest byte. Addresses wrap at the end of the
// register file, which must not be empty.
uint32_t registerWord(const SimController& controller, uint8_t address) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value |= uint32_t{controller.registers[(address + i) % controller.registers.size()]} << (8 * i);
  return value;
}

// Calls visit(at, size) for each record of the block; stops at padding.
template <typename Visit>
void forEachRecord(const uint8_t* data, size_t length, Visit visit) {
  size_t at = 0;
  while (at + 4 <= length) {
    size_t size = 0;
    // Byte 2 is the payload length of 0x77 and 0x66 records, after headers of 4 and 8 bytes, so a
    // 0x77 record with 3 there spans 7 bytes. A 0x72 record takes the rest of the block, so
    // nothing can follow it.
    switch (data[at]) {
      case 0x77: size = 4 + size_t{data[at + 2]}; break;
      case 0x72: size = length - at; break;
      case 0x70: size = 8; break;
      case 0x66: size = 8 + size_t{data[at + 2]}; break;
      default: return;
    }
    // The visitor gets the size clipped to the bytes present and must check it before touching the
    // payload. The step uses the declared size, so a truncated record ends the walk.
    visit(at, std::min(size, length - at));
    at += size;
  }
}

}  // namespace

bool SimQv6Board::refuses(SimController& controller, const uint8_t* data, size_t length) {
  bool refused = false;
  forEachRecord(data, length, [&](size_t at, size_t) {
    const uint8_t code = data[at];
    const uint32_t failure = code == 0x77 ? KORVEX_USB_SIM_FX3_FAIL_WRITE(data[at + 1])
                                          : (code == 0x70 || code == 0x66 ? KORVEX_USB_SIM_FX3_FAIL_RECORD(code) : 0);
    // After the first refusal takeStatus is not called again, so one block uses up at most one
    // scripted failure. Register reads are left out here because readRegister answers their
    // failures with a stall.
    if (failure != 0 && !refused && controller.takeStatus(failure) != 0) refused = true;
  });
  return refused;
}

void SimQv6Board::block(SimController& controller, SimDevice& device, const uint8_t* data, size_t length) {
  forEachRecord(data, length, [&](size_t at, size_t size) {
    const uint8_t* record = data + at;
    switch (record[0]) {
      case 0x77:
        // Bounded by both the declared length and the bytes present, as a truncated record may
        // declare more than it has.
        for (size_t i = 0; i < record[2] && 4 + i < size; ++i)
          controller.registers[(record[1] + i) % controller.registers.size()] = record[4 + i];
        // Looks at the start register and first value alone: a longer write that begins lower and
        // covers 0x18 just stores its values. 0x02 starts a run without a stream, 0x0E one with
        // it.
        if (record[1] == kRegisterRun && size > 4 && (record[4] & kRunBit) != 0) {
          if ((record[4] & kRunStream) == kRunStream) serveStream(controller, device);
          if (!controller.startEvents.empty())
            device.script(kQV6EventPipe, {EndpointScript::Data, controller.startEvents, 0});
        }
        // Register 24 is 0x18 again, but 0x04 lacks the run bit, so one record cannot start both a
        // run and a read-out. Registers 15, 19, 20 and 25 must be written first, since
        // serveReadOut takes its parameters from the register file.
        if (record[1] == kRegisterRunControl && size > 4 && record[4] == kReadOutGo &&
            controller.registers[kRegisterStreamControl] == kReadOutArmed)
          serveReadOut(controller, device);
        break;
      case 0x72: readRegister(controller, device, record[1], record[2]); break;
      case 0x70:
        // A clipped record would put record[5] and the 8-byte copy past the end of the data.
        if (size < 8) break;
        deviceRecords.insert(deviceRecords.end(), record, record + 8);
        if (record[1] == 0x05 && record[5] == kAdcModeRegister) {
          adcModeChanged_ = true;
          // Each mode record restarts the countdown that registerValue applies to the ready bit.
          notReadyReads_ = controller.options[KORVEX_USB_SIM_OPTION_QV6_READY_READS];
        }
        break;
      case 0x66:
        // The inner min keeps the unsigned subtraction from wrapping when fewer than 8 bytes
        // remain: a size of 6 gives a script length of 0.
        runScript(controller, record + 8, std::min<size_t>(record[2], size - std::min<size_t>(8, size)));
        break;
      default: break;
    }
  });
}

// The acquisition memory read-out: the selection word names the channel
// (one or two active: the first or second channel that has a ring) and how
// many channels share a 16-byte memory word.
void SimQv6Board::serveReadOut(SimController& controller, SimDevice& device) {
  const uint32_t selection = registerWord(controller, kRegisterSelection);
  std::vector<uint32_t> withRing;
  for (uint32_t channel = 0; channel < 4; ++channel) {
    const std::vector<uint8_t>* ring = controller.space(KORVEX_USB_SIM_SPACE_RING(channel), false);
    if (ring != nullptr && !ring->empty()) withRing.push_back(channel);
  }
  uint32_t sharing = 1;
  // 4 stands for no channel and leads to an answer of zeros.
  uint32_t channel = 4;
  // The codes that share by one or two pick by position among the channels with rings: with rings
  // on 1 and 3, 0x0103D034 reads channel 3. The codes that share by four name the channel
  // directly.
  switch (selection) {
    case 0x03F59D10: channel = withRing.empty() ? 4 : withRing[0]; break;
    case 0x01019010:
    case 0x01029020: sharing = 2, channel = withRing.empty() ? 4 : withRing[0]; break;
    case 0x0103D034:
    case 0x0103B032: sharing = 2, channel = withRing.size() < 2 ? 4 : withRing[1]; break;
    case 0x1000:
    case 0x4000: sharing = 4, channel = 0; break;
    case 0x3002:
    case 0x5001: sharing = 4, channel = 1; break;
    case 0x5004:
    case 0x6002: sharing = 4, channel = 2; break;
    case 0x7006:
    case 0x7003: sharing = 4, channel = 3; break;
    default: break;
  }
  // The register counts 4-byte words, so 256 asks for 1024 bytes. It is the written value of
  // register 20; a host read of that address gets the reply status instead.
  const size_t length = size_t{registerWord(controller, kRegisterReadLength)} * 4;
  const std::vector<uint8_t>* ring =
      channel < 4 ? controller.space(KORVEX_USB_SIM_SPACE_RING(channel), false) : nullptr;
  // The full length is still sent, so the host's read gets the byte count it asked for.
  if (ring == nullptr || ring->empty()) return sendData(device, std::vector<uint8_t>(length, 0));
  // The address counts bytes of the shared memory while a ring holds one channel: 0x4000 shared by
  // two starts at ring byte 0x2000. The length is already per channel and is not divided.
  const size_t start = registerWord(controller, kRegisterReadAddress) / sharing;
  sendPieces(device, length,
             [&](size_t at, uint8_t* piece, size_t count) { copyFromRing(*ring, start + at, piece, count); });
}

// A started stream: the rings' samples, one of each channel that has a ring
// in turn, as long as the shortest ring lasts.
void SimQv6Board::serveStream(SimController& controller, SimDevice& device) {
  const size_t width = controller.registers[kRegisterAcquisitionBlock + kBlockResolutionCode] == 0 ? 1 : 2;
  std::vector<const std::vector<uint8_t>*> rings;
  size_t frames = SIZE_MAX;
  for (uint32_t channel = 0; channel < 4; ++channel) {
    const std::vector<uint8_t>* ring = controller.space(KORVEX_USB_SIM_SPACE_RING(channel), false);
    if (ring == nullptr || ring->empty()) continue;
    rings.push_back(ring);
    // Rings of 1000 and 600 bytes with 2-byte samples give 300 frames, 1200 bytes in all.
    frames = std::min(frames, ring->size() / width);
  }
  if (rings.empty() || frames == 0) return;
  std::vector<uint8_t> data;
  data.reserve(frames * rings.size() * width);
  for (size_t frame = 0; frame < frames; ++frame)
    for (const std::vector<uint8_t>* ring : rings)
      data.insert(data.end(), ring->begin() + frame * width, ring->begin() + (frame + 1) * width);
  sendData(device, data);
}

void SimQv6Board::sendData(SimDevice& device, const std::vector<uint8_t>& data) {
  sendPieces(device, data.size(),
             [&](size_t at, uint8_t* piece, size_t count) { std::memcpy(piece, data.data() + at, count); });
}

// The host reads a long block in pieces of the pipe's transfer size, each
// piece one transfer; fill(offset, piece, count) writes a piece's bytes.
template <typename Fill>
void SimQv6Board::sendPieces(SimDevice& device, size_t length, Fill fill) {
  const auto pipe = device.pipes.find(kRegisterReplyPipe);
  const size_t piece = pipe != device.pipes.end() && pipe->second.config.max_transfer_size > 0
                           ? pipe->second.config.max_transfer_size
                           : length;
  // With 512-byte pieces, 1000 bytes go out as 512 and 488, and 1024 as two full pieces with no
  // empty one after them. A length of 0 still queues one empty transfer, so a waiting read is
  // answered.
  for (size_t at = 0; at < length || at == 0; at += std::max<size_t>(piece, 1)) {
    const size_t end = std::min(length, at + piece);
    std::vector<uint8_t> bytes(end - at);
    fill(at, bytes.data(), bytes.size());
    device.script(kRegisterReplyPipe, {EndpointScript::Data, std::move(bytes), 0});
    if (end == length) break;
  }
}

void SimQv6Board::readRegister(SimController& controller, SimDevice& device, uint8_t address, uint8_t count) {
  if (controller.takeStatus(KORVEX_USB_SIM_FX3_FAIL_READ(address)) != 0) {
    device.script(kRegisterReplyPipe, {EndpointScript::Stall, {}, 0});
    return;
  }
  // Replies are padded with zeros to whole 4-byte words: a count of 5 sends 8 bytes.
  std::vector<uint8_t> reply((count + 3u) / 4u * 4u, 0);
  // Addresses wrap after 255. Each value is fetched once and in order, which matters because
  // reading registers 8, 20 and 21 changes state.
  for (size_t i = 0; i < count; ++i) reply[i] = registerValue(controller, static_cast<uint8_t>(address + i));
  device.script(kRegisterReplyPipe, {EndpointScript::Data, std::move(reply), 0});
}

uint8_t SimQv6Board::registerValue(SimController& controller, uint8_t address) {
  switch (address) {
    case kQV6RegisterStatus: {
      bool ready = true;
      // A count of 3 hides the ready bit for three reads and shows it on the fourth; kNever is not
      // decremented, so the bit stays hidden.
      if (adcModeChanged_ && notReadyReads_ > 0) {
        ready = false;
        if (notReadyReads_ != kNever) --notReadyReads_;
      }
      // The ready bit of the option is masked out, as the countdown alone decides it.
      const auto status = static_cast<uint8_t>(controller.options[KORVEX_USB_SIM_OPTION_QV6_STATUS] & ~kDataPathReady);
      return static_cast<uint8_t>(status | (ready ? kDataPathReady : 0));
    }
    case kRegisterReplyStatus:
      if (replies_.empty()) return 1;
      // 0 means a reply is waiting. With the option at 2, the first two polls of a waiting reply
      // answer 1 and the third answers 0.
      if (repliesHeld_ < controller.options[KORVEX_USB_SIM_OPTION_C2_REPLY_POLLS]) {
        ++repliesHeld_;
        return 1;
      }
      return 0;
    case kRegisterReply: {
      if (replies_.empty()) return 0;
      const uint8_t value = replies_.front();
      replies_.pop_front();
      // The next reply in the queue is held back for the full number of polls again.
      repliesHeld_ = 0;
      return value;
    }
    default:
      // readValues holds the override values in its first 256 entries and a flag for each in the
      // next 256, so an override of 0 is possible.
      if (controller.readValues.size() > 256u + address && controller.readValues[256u + address] != 0)
        return controller.readValues[address];
      return controller.registers[address % controller.registers.size()];
  }
}

SimBusyBee* SimQv6Board::selected(SimController& controller, uint8_t& target) {
  // The lowest set bit wins: 0x14 selects target 3, and target 5 is not tried even if 3 has no
  // bee.
  const uint8_t mask = controller.registers[kRegisterTarget];
  for (target = 1; target <= 5; ++target)
    if ((mask & (1u << (target - 1))) != 0) {
      const auto found = busyBees.find(target);
      return found == busyBees.end() ? nullptr : &found->second;
    }
  return nullptr;
}

void SimQv6Board::runScript(SimController& controller, const uint8_t* script, size_t length) {
  uint8_t target = 0;
  // Chosen once for the whole script. Without a bee the operations are still parsed and their
  // bytes consumed, but no replies are queued.
  SimBusyBee* bee = selected(controller, target);
  const bool busy = controller.options[KORVEX_USB_SIM_OPTION_C2_BUSY] != 0;
  for (size_t at = 0; at < length;) {
    const uint8_t op = script[at++];
    // A reset drops the unlock and any half-finished flash command, but keeps flash and registers.
    // New firmware shows its version from here on, not when its bytes are written.
    if (op == 4) {
      if (bee == nullptr) continue;
      bee->address = 0;
      bee->stage = SimBusyBee::Stage::Idle;
      bee->unlocked = false;
      bee->unlock.clear();
      bee->output.clear();
      if (bee->programmed) {
        // The new firmware reports its version at I2C register 16.
        const uint8_t bus = static_cast<uint8_t>(target == 5 ? 0x34 : 0x30 + target - 1);
        const auto device = controller.i2c.find(bus);
        if (device != controller.i2c.end() && device->second.memory.size() >= 20)
          for (size_t i = 0; i < 4; ++i)
            device->second.memory[16 + i] = static_cast<uint8_t>(bee->versionAfterProgramming >> (8 * i));
        bee->programmed = false;
      }
    } else if (op == 3 && at < length) {
      const uint8_t address = script[at++];
      if (bee != nullptr) bee->address = address;
    } else if (op == 2) {
      if (bee != nullptr)
        replies_.push_back(static_cast<uint8_t>((busy ? 0x02 : 0) | (bee->output.empty() ? 0 : 0x01)));
    } else if ((op == 1 || op == 0) && at < length) {
      // The count byte is one less than the number of data bytes, so 0 means 1 and 255 means 256.
      const size_t count = size_t{script[at++]} + 1;
      for (size_t i = 0; i < count; ++i) {
        if (op == 1) {
          // A write cut short keeps the bytes already applied.
          if (at >= length) return;
          const uint8_t value = script[at++];
          if (bee != nullptr) writeData(*bee, value);
        } else if (bee != nullptr) {
          uint8_t value = 0;
          if (bee->address == 0)
            value = bee->deviceId;
          else if (bee->address == 1)
            value = bee->revision;
          else if (bee->address == kFlashInterface) {
            // An empty queue still yields a reply of 0, so the host gets as many bytes as it asked
            // for.
            if (!bee->output.empty()) {
              value = bee->output.front();
              bee->output.pop_front();
            }
          } else
            value = bee->registers[bee->address];
          replies_.push_back(value);
        }
      }
    } else {
      // An unknown operation, or one missing its argument byte, ends the script, as the position
      // of the next one is unknown.
      return;
    }
  }
}

void SimQv6Board::writeData(SimBusyBee& bee, uint8_t value) {
  if (bee.address == kFlashControl) {
    bee.unlock.push_back(value);
    static const std::vector<uint8_t> kSequence = {0x02, 0x04, 0x01};
    // Keeps the last three bytes, so the sequence is found after any earlier bytes, and one more
    // byte after it locks the flash again.
    if (bee.unlock.size() > kSequence.size()) bee.unlock.erase(bee.unlock.begin());
    bee.unlocked = bee.unlock == kSequence;
  } else if (bee.address == kFlashInterface) {
    flashData(bee, value);
  } else {
    bee.registers[bee.address] = value;
  }
}

void SimQv6Board::flashData(SimBusyBee& bee, uint8_t value) {
  using Stage = SimBusyBee::Stage;
  static const uint8_t kEraseKeys[] = {0xDE, 0xAD, 0xA5};
  switch (bee.stage) {
    case Stage::Idle:
      if (!bee.unlocked) {
        // While locked, each byte is answered with 0 and starts nothing.
        bee.output.push_back(0);
      } else if (value == 0x03) {
        bee.output.push_back(kCommandOk);
        bee.stage = Stage::EraseKey;
        bee.eraseKeys = 0;
      } else if (value == 0x07) {
        bee.output.push_back(kCommandOk);
        bee.stage = Stage::WriteHigh;
      }
      break;
    case Stage::EraseKey:
      // A wrong key abandons the erase without an answer. A complete erase gives two kCommandOk
      // bytes, one for the command and one after the third key.
      if (value != kEraseKeys[bee.eraseKeys]) {
        bee.stage = Stage::Idle;
      } else if (++bee.eraseKeys == 3) {
        std::fill(bee.flash.begin(), bee.flash.end(), 0xFF);
        bee.output.push_back(kCommandOk);
        bee.stage = Stage::Idle;
      }
      break;
    case Stage::WriteHigh:
      // The high address byte comes first: 0x12 then 0x34 gives 0x1234.
      bee.writeAddress = static_cast<uint16_t>(value << 8);
      bee.stage = Stage::WriteLow;
      break;
    case Stage::WriteLow:
      bee.writeAddress = static_cast<uint16_t>(bee.writeAddress | value);
      bee.stage = Stage::WriteLength;
      break;
    case Stage::WriteLength:
      // A length byte cannot hold 256, so 0 stands for it.
      bee.writeRemaining = value == 0 ? 256 : value;
      bee.stage = Stage::WriteData;
      break;
    case Stage::WriteData:
      // The 16-bit address wraps from 0xFFFF to 0, which keeps it inside the 65536-byte flash.
      bee.flash[bee.writeAddress++] = value;
      if (--bee.writeRemaining == 0) {
        bee.output.push_back(kCommandOk);
        // Set once a block is complete; the next reset operation uses it to publish the version.
        bee.programmed = true;
        bee.stage = Stage::Idle;
      }
      break;
  }
}

}  // namespace korvex::usb::sim
