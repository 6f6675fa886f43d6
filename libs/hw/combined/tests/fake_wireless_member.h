// SPDX-License-Identifier: GPL-3.0-or-later
// A fake member carrying an in-memory wireless trigger module: the I2C
// service requests reach the module's register files, and the combination's
// clock services are recorded.
#pragma once

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "hardware/tests/fake_oscilloscope.h"

namespace korvex::hw::testing {

// Answers register reads and writes of a simulated module from a plain struct guarded by one
// mutex. objectIo handles the module and clock request codes under that lock and passes the other
// codes on to the base fake. Address 0x38 is answered from the named fields, other addresses from
// the map that writes fill. Tests reach the struct through edit and snapshot, which take the same
// lock, so registers can be changed while another thread is sending requests.
struct FakeModuleRegisters {
  std::map<std::pair<uint8_t, uint8_t>, uint32_t> mcu;  // {address, register}
  uint8_t typeCode = 1;
  uint8_t linkStatus = 0;
  uint32_t clockCount = 0;
  uint32_t transitTicks = 0;
  uint8_t transitStatus = 0;
  uint32_t timingTicks = 0;
  uint8_t timingStatus = 2;
  bool failReads = false;
  bool failWrites = false;
  std::pair<uint8_t, uint8_t> failWriteOf{0, 0};  // {address, register} refused alone
  uint32_t shortReadOf = 0xFF;                    // a register answered one byte short
  // Requests are counted before the failure switches are looked at, so a refused write still shows
  // up here and in writeOrder.
  std::map<std::pair<uint8_t, uint8_t>, int> writes;
  std::map<std::pair<uint8_t, uint8_t>, int> reads;
  std::vector<std::pair<uint8_t, uint8_t>> writeOrder;
};

class FakeWirelessMember : public FakeOscilloscope {
 public:
  using FakeOscilloscope::FakeOscilloscope;

  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override {
    const auto* in = static_cast<const uint8_t*>(input);
    std::lock_guard lock(mutex);
    switch (code) {
      case 0x4000C: {
        if (inputSize != 2 || outputSize == nullptr) return kIoBadArguments;
        ++module.reads[{in[0], in[1]}];
        if (module.failReads) return kIoNotAvailable;
        const uint64_t value = registerValue(in[0], in[1]);
        const uint32_t size = *outputSize;
        // Low byte first: a five-byte read of register 5 with ticks 100500 and status 2 gives 94
        // 88 01 00 02 in hex. Stopping at eight bytes keeps the shift below the width of the
        // value.
        for (uint32_t i = 0; i < size && i < 8; ++i)
          static_cast<uint8_t*>(output)[i] = static_cast<uint8_t>(value >> (8 * i));
        // The request still succeeds, so a caller notices the missing byte only by comparing the
        // returned size.
        if (in[1] == module.shortReadOf && in[0] == 0x38) *outputSize = size - 1;
        return kIoDone;
      }
      case 0x4000A: {
        if (inputSize != 6) return kIoBadArguments;
        ++module.writes[{in[0], in[1]}];
        module.writeOrder.emplace_back(in[0], in[1]);
        if (module.failWrites || module.failWriteOf == std::make_pair(in[0], in[1])) return kIoNotAvailable;
        uint32_t value = 0;
        // The value starts at offset 2 of the request, where a uint32_t may not be aligned, hence
        // the copy.
        std::memcpy(&value, in + 2, 4);
        module.mcu[{in[0], in[1]}] = value;
        return kIoDone;
      }
      case 0x4000F:
        if (!answersClockFlag) return kIoUnknownCode;
        *static_cast<uint8_t*>(output) = clockFlag;
        return kIoDone;
      case 0x50018:
        if (inputSize != 8) return kIoBadArguments;
        std::memcpy(&lastCorrection, input, 8);
        ++corrections;
        return correctionResult;
      case 0x5001B: {
        if (outputSize == nullptr || *outputSize != 4) return kIoBadArguments;
        std::memcpy(output, &extraOffset, 4);
        return extraOffsetResult;
      }
      default: return FakeOscilloscope::objectIo(code, input, inputSize, output, outputSize);
    }
  }

  FakeModuleRegisters snapshot() {
    std::lock_guard lock(mutex);
    return module;
  }
  // The callback runs with the lock held, so it must not call snapshot or edit itself: the mutex
  // is not recursive.
  template <typename Edit>
  void edit(Edit change) {
    std::lock_guard lock(mutex);
    change(module);
  }

  std::mutex mutex;
  FakeModuleRegisters module;
  bool answersClockFlag = true;
  uint8_t clockFlag = 1;
  double lastCorrection = 0;
  int corrections = 0;
  uint32_t correctionResult = kIoDone;
  int32_t extraOffset = 0;
  uint32_t extraOffsetResult = kIoDone;

 private:
  // Expects the caller to hold the lock. Looks up with find, so reading an unwritten register
  // yields 0 without creating an entry in the map.
  uint64_t registerValue(uint8_t address, uint8_t reg) const {
    if (address != 0x38) {
      const auto found = module.mcu.find({address, reg});
      return found != module.mcu.end() ? found->second : 0;
    }
    switch (reg) {
      case 0: return module.clockCount;
      case 4: return module.linkStatus;
      // The status becomes the fifth byte, above the 32 bits of ticks, so one request carries
      // both.
      case 5: return module.transitTicks | uint64_t{module.transitStatus} << 32;
      case 10: return module.timingTicks | uint64_t{module.timingStatus} << 32;
      case 15: return module.typeCode;
      default: return 0;
    }
  }
};

}  // namespace korvex::hw::testing
