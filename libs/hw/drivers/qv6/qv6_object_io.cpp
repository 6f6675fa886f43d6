// SPDX-License-Identifier: GPL-3.0-or-later
// The QV6 family's own service codes; every other code goes on to the FX3
// oscilloscope base.
#include <cstring>

#include "drivers/qv6/board_i2c.h"
#include "drivers/qv6/busybee_update.h"
#include "drivers/qv6/hardware_oscilloscope_qv6.h"
#include "hardware/object_io.h"
#include "usb/info_block.h"

namespace korvex::hw {

namespace {

// The update input is one flag byte, 128 bytes that are skipped, 65408 bytes of data and 4
// trailing bytes that are not written: 1 + 128 + 65408 + 4 = 65541. The data goes to EEPROM
// address 128 and ends at 128 + 65408 = 65536, so the first 128 bytes of the EEPROM keep their
// content.
constexpr uint32_t kFlashUpdateSize = 65541;
constexpr uint32_t kFlashDataOffset = 129;
constexpr uint32_t kFlashAddress = 128;
constexpr uint32_t kFlashDataSize = 65408;
constexpr uint8_t kMainRegisterService = 31;

constexpr uint32_t kChunkSerial = 0x204E5345;           // "ESN "
constexpr uint32_t kChunkCalibrationDate = 0x444C4143;  // "CALD"

// Both ranges include their ends: 40629 matches, 40630 does not. Code 0x4000E uses this next to
// the info block's ehss flag, and either one is enough.
bool isHighSpeedSerial(uint32_t serial) {
  return (serial >= 40595 && serial <= 40629) || (serial >= 41509 && serial <= 41515);
}

// A missing chunk, or one shorter than 4 bytes, reads as 0. The copy avoids an unaligned read from
// the chunk data.
uint32_t u32Of(const IffChunk* chunk) {
  if (chunk == nullptr || chunk->getSize() < 4) return 0;
  uint32_t value = 0;
  std::memcpy(&value, chunk->getData(), sizeof value);
  return value;
}

}  // namespace

// Serial number and calibration date must both equal the device's, so a block from another unit,
// or from another calibration of this one, is refused. Codes 0x3000001 and 0x3000002 both pass
// through here before they touch the controller.
bool HardwareOscilloscopeQV6::isOwnInfoBlockImage(const void* image, uint32_t size) {
  // Only a block whose signature checks out is taken: a written block that
  // fails the check would make every later open fail.
  const InfoBlock block = readInfoBlockFromImage(static_cast<const uint8_t*>(image), size);
  if (!block) return false;
  const DeviceInfo& device = getDeviceInfo();
  return u32Of(block->findChunk(kChunkSerial)) == device.serialNumber &&
         u32Of(block->findChunk(kChunkCalibrationDate)) == device.calibrationDate;
}

// Codes without output check for a stray output before they look at the input, so when both are
// wrong the caller gets kIoBadOutput. Reading codes report either mistake as kIoBadArguments.
uint32_t HardwareOscilloscopeQV6::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                           uint32_t* outputSize) {
  using namespace io;
  const bool noInput = inputAbsent(input, inputSize);
  try {
    switch (code) {
      case 0x40006: {
        if (!outputNone(output, outputSize)) return kIoBadOutput;
        if (!inputExactly(input, inputSize, kFlashUpdateSize)) return kIoBadArguments;
        const auto* bytes = static_cast<const uint8_t*>(input);
        // Bit 0 of the flag byte lets the write go ahead on any device. Without it only a device
        // that still has kPlaceholderSerialNumber is written.
        if ((bytes[0] & 1) == 0 && getDeviceInfo().serialNumber != kPlaceholderSerialNumber) return kIoNotAvailable;
        return controller_->writeEeprom(kFlashAddress, bytes + kFlashDataOffset, kFlashDataSize) ? kIoDone
                                                                                                 : kIoNotAvailable;
      }
      case 0x40007:
        if (!noInput || !outputExactly(output, outputSize, 1)) return kIoBadArguments;
        write(output, outputSize,
              static_cast<uint8_t>(readBoardRegister(*controller_, kBusyBeeMainAddress, kMainRegisterService, 1)));
        return kIoDone;
      case 0x40008:
        if (!outputNone(output, outputSize)) return kIoBadOutput;
        if (!inputExactly(input, inputSize, 1)) return kIoBadArguments;
        controller_->i2cWrite2(kBusyBeeMainAddress, kMainRegisterService, readByte(input));
        return kIoDone;
      case 0x4000D: {
        const float celsius = readTemperature();
        if (!noInput || !outputAtLeast(output, outputSize, 4)) return kIoBadArguments;
        write(output, outputSize, celsius);
        return kIoDone;
      }
      case 0x4000E:
        if (!noInput || !outputExactly(output, outputSize, 1)) return kIoBadArguments;
        // The explicit uint8_t turns the bool into the one byte that the size check above asked
        // for.
        write<uint8_t>(output, outputSize, infoBlock_.ehss || isHighSpeedSerial(getDeviceInfo().serialNumber));
        return kIoDone;
      case 0x4000F:
        if (!noInput || !outputExactly(output, outputSize, 1)) return kIoBadArguments;
        write<uint8_t>(output, outputSize, infoBlock_.clockOffsetPresent);
        return kIoDone;
      case 0x50001: {
        if (!inputExactly(input, inputSize, 2) || !outputExactly(output, outputSize, 1)) return kIoBadArguments;
        uint16_t channel = 0;
        std::memcpy(&channel, input, sizeof channel);
        // The channel comes from the caller, so it is checked before it indexes eche.
        if (channel >= kChannelCount) return kIoBadArguments;
        write<uint8_t>(output, outputSize, infoBlock_.eche[channel]);
        return kIoDone;
      }
      case 0x50002:
        if (!noInput || !outputExactly(output, outputSize, 1)) return kIoBadArguments;
        write<uint8_t>(output, outputSize, initialised_);
        return kIoDone;
      case 0x50003:
      case 0x50004:
        // Before initialisation these two codes answer as if they did not exist, whatever the
        // arguments are.
        if (!initialised_) return kIoUnknownCode;
        if (!noInput || !outputExactly(output, outputSize, 2)) return kIoBadArguments;
        write(output, outputSize, interleavePair_[code == 0x50003 ? 0 : 1]);
        return kIoDone;
      case 0x5000A:
        if (!noInput || !outputExactly(output, outputSize, 1)) return kIoBadArguments;
        // The answer depends on how many channels are active at the moment, so it can change
        // between calls.
        write(output, outputSize, static_cast<uint8_t>(qv6SamplesPerWord(activeChannels_.size())));
        return kIoDone;
      case 0x5000B:
        if (!noInput || !outputExactly(output, outputSize, 4)) return kIoBadArguments;
        // The braces fix the written width at the 4 bytes checked above and would not compile if
        // the conversion narrowed.
        write(output, outputSize, uint32_t{triggerSampleOffset_});
        return kIoDone;
      case 0x50018: {
        if (!outputNone(output, outputSize)) return kIoBadOutput;
        if (!inputExactly(input, inputSize, 8)) return kIoBadArguments;
        double ppm = 0;
        std::memcpy(&ppm, input, sizeof ppm);
        setClockOffsetTune(ppm);
        return kIoDone;
      }
      case 0x5001B:
        if (!noInput || !outputExactly(output, outputSize, 4)) return kIoBadArguments;
        write(output, outputSize, pipelineDelay_);
        return kIoDone;
      case 0x3000001: {
        // The image size is not fixed here; isOwnInfoBlockImage decides whether the bytes form a
        // valid block.
        if (input == nullptr || !outputExactly(output, outputSize, 1)) return kIoBadArguments;
        if (!isOwnInfoBlockImage(input, inputSize)) return kIoNotAvailable;
        // 0 means the stored content already equals the image, 1 that it differs.
        write<uint8_t>(output, outputSize,
                       controller_->isSameContent(static_cast<const uint8_t*>(input), inputSize) ? 0 : 1);
        return kIoDone;
      }
      case 0x3000002:
        if (!outputNone(output, outputSize)) return kIoBadOutput;
        if (input == nullptr) return kIoBadArguments;
        if (!isOwnInfoBlockImage(input, inputSize)) return kIoNotAvailable;
        return controller_->writeImage(static_cast<const uint8_t*>(input), inputSize) ? kIoDone : kIoNotAvailable;
      default: return AbstractHardwareOscilloscopeFX3::objectIo(code, input, inputSize, output, outputSize);
    }
  } catch (const std::exception&) {
    // Register reads and writes in the cases above may throw; here this becomes a result code, so
    // no std::exception reaches the caller. Calls passed on to the base class are covered too.
    return kIoNotAvailable;
  }
}

}  // namespace korvex::hw
