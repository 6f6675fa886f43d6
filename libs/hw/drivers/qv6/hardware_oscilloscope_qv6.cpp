/*
 * Brings the instrument up in the constructor, shuts it down in the destructor, and between the
 * two answers questions about the last run. Bring-up goes from channel power and front ends
 * through the info block to the clock chip and the ADC, and starts the event loop last. The query
 * methods do no bus access: they work from the trigger status, pre-sample counts and raw limits
 * that a run leaves in the members. Memory size, and with it the wrap-around of positions, depends
 * on the enabled channels and the resolution.
 */
#include "drivers/qv6/hardware_oscilloscope_qv6.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "drivers/qv6/busybee_update.h"
#include "drivers/qv6/combi_detect_cmi_qv6.h"
#include "hardware/hardware_sleep.h"
#include "hardware/verifiers/qv6_verifier.h"

namespace korvex::hw {

namespace {

constexpr uint16_t kConstructionLevel = 2048;
constexpr uint32_t kConstructionWord = 0x082400;
constexpr int16_t kConstructionThresholdCode = 170;
constexpr uint8_t kRegisterEarthlockSwitch = 29;
constexpr uint8_t kRegisterThreshold = 32;
constexpr uint8_t kMainRegisterStart = 30;

}  // namespace

HardwareOscilloscopeQV6::HardwareOscilloscopeQV6(std::shared_ptr<FX3> controller, InfoBlock infoBlock)
    : AbstractHardwareUSB(controller->getDevice()), AbstractHardwareOscilloscopeFX3(controller, kChannelCount) {
  dataRawType_ = DataRawType::UInt8;
  DeviceInfo& device = getDeviceInfo();
  device.firmwareBuild = {controller_->readRegister16(2), controller_->readRegister16(26)};
  // The four channel controllers' versions are appended first and the main controller's last, so
  // position in partVersions tells which controller a version belongs to.
  for (uint8_t channel = 0; channel < kChannelCount; ++channel)
    device.partVersions.push_back(readBusyBeeVersion(*controller_, kBusyBeeChannelAddress + channel));
  device.partVersions.push_back(readBusyBeeVersion(*controller_, kBusyBeeMainAddress));
  try {
    setCombineLink(std::make_unique<CombiDetectCMIQV6>(controller_));
  } catch (const std::exception&) {
    // Without a detector the instrument works alone.
  }
  controller_->i2cWrite3(kBusyBeeMainAddress, kMainRegisterStart, 1);
  setChannelPower(true);
  for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
    setChannelFrontEnd(channel, kConstructionLevel, kConstructionWord);
    // The code is marked known only after a successful write. A channel that did not answer keeps
    // its unknown state, so its threshold is not taken as already set.
    if (!earthlockCodeKnown_[channel] || earthlockCodes_[channel] != kConstructionThresholdCode) {
      try {
        controller_->i2cWrite3(static_cast<uint8_t>(kBusyBeeChannelAddress + channel), kRegisterThreshold,
                               static_cast<uint16_t>(kConstructionThresholdCode));
        earthlockCodes_[channel] = kConstructionThresholdCode;
        earthlockCodeKnown_[channel] = true;
      } catch (const std::exception&) {
      }
    }
    earthlockTripped_[channel].store(false);
  }
  // Parsing has to come first, because the verifier is built from the parsed capabilities and
  // applyInfoBlock uses the parsed values.
  parseInfoBlock(infoBlock.get());
  // Set whatever the block contained, so a block without a clock offset counts as having one.
  infoBlock_.clockOffsetPresent = true;
  setVerifier(createQV6OscilloscopeVerify(getInfo(), device.productId));
  applyInfoBlock();
  initClockChip();
  setClock(3, 1, 0, false);
  writeControlSequenceA();
  initAdc();
  setAdcMode(5, 0x0F);
  // The flag and the event loop come after the last register set-up, so events are handled only
  // once the caches and the verifier are in place.
  initialised_ = true;
  eventLoop().start();
}

HardwareOscilloscopeQV6::~HardwareOscilloscopeQV6() {
  // Listeners are dropped first, then the loop is stopped, and only then do the power-down writes
  // use the controller.
  eventSignal().disconnectAll();
  eventLoop().stop();
  powerDown();
}

void HardwareOscilloscopeQV6::powerDown() noexcept {
  try {
    setChannelPower(false);
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
      earthlockTripped_[channel].store(false);
      try {
        controller_->i2cWrite2(static_cast<uint8_t>(kBusyBeeChannelAddress + channel), kRegisterEarthlockSwitch, 0);
      } catch (const std::exception&) {
        // Only this channel's switch is left as it was.
      }
    }
    resetBusyBees(controller_);
    writeAdcRegister(0x0F, 0x0200);
    writeClockRegisterPair({0x0032, 0x40}, {0x0034, 0x40});
    hardwareSleep(std::chrono::milliseconds(1));
    controller_->requestBD();
  } catch (...) {
    // A failed step ends the power-down; the rest of the clean-up still runs.
  }
}

CombiDetectCMIQV6* HardwareOscilloscopeQV6::getCombiDetect() const {
  // The unchecked cast relies on the link being the type the constructor installed; another
  // implementation there would make it undefined behaviour. Without a detector the null pointer
  // passes through, so callers must test for it.
  return static_cast<CombiDetectCMIQV6*>(getCombineLink());
}

bool HardwareOscilloscopeQV6::isTriggerInputTriggered(uint32_t id) {
  const auto& inputs = getInfo().triggerInputs;
  // The status bit follows the input's place in the capability list, not its id: the first has
  // 0x08, the second 0x10. Later inputs have no bit and answer false.
  for (size_t i = 0; i < inputs.size() && i < 2; ++i)
    if (inputs[i].id == id) return (triggerStatus_ & (i == 0 ? 0x08 : 0x10)) != 0;
  return false;
}

uint64_t HardwareOscilloscopeQV6::getValidPreSampleCount() {
  // A negative count is raised to 0 before the cast. Unsigned, -5 would become a huge number and
  // the minimum would report the full pre-sample count as valid.
  return std::min<uint64_t>(preSampleCount_, static_cast<uint64_t>(std::max<int64_t>(validPreSampleCount_, 0)));
}

int64_t HardwareOscilloscopeQV6::getDataRawValueMin(uint16_t channel) {
  return channel < kChannelCount ? rawValueMin_[channel] : 0;
}

int64_t HardwareOscilloscopeQV6::getDataRawValueZero(uint16_t channel) {
  return channel < kChannelCount ? rawValueZero_[channel] : 0;
}

int64_t HardwareOscilloscopeQV6::getDataRawValueMax(uint16_t channel) {
  return channel < kChannelCount ? rawValueMax_[channel] : 0;
}

uint64_t HardwareOscilloscopeQV6::getMemorySize() {
  uint64_t active = 0;
  for (const StreamChannel& channel : streamChannels_) active += channel.enabled ? 1 : 0;
  const uint64_t bytes = resolution_ == 8 ? 1 : 2;
  if (active == 0) return 0;
  // One or two channels share 268435456 bytes evenly: two channels at 16 bits get 67108864 samples
  // each. Three channels get the same share as four.
  if (active <= 2) return 268435456 / (active * bytes);
  return bytes == 1 ? 67108864 : 33554432;
}

void HardwareOscilloscopeQV6::setMemoryPosition(uint64_t position) {
  const auto next = static_cast<uint32_t>(position);
  // The wrap length comes from the channels and resolution in force now, so the position must
  // belong to a run with these settings.
  const auto memory = static_cast<int64_t>(getMemorySize());
  // Taken in 64 bits so that it can be negative. With one 8-bit channel, going from 268435400 to
  // 100 gives -268435300; adding the memory size makes it 156 samples forward.
  int64_t moved = int64_t{next} - int64_t{endPointer_};
  // The pointer runs round the memory: the short way is the one it took.
  if (moved > memory / 2)
    moved -= memory;
  else if (moved < -(memory / 2))
    moved += memory;
  endPointer_ = next;
  validPreSampleCount_ += moved;
}

uint32_t HardwareOscilloscopeQV6::getSamplesPerMemoryWord() const {
  size_t active = 0;
  for (const StreamChannel& channel : streamChannels_) active += channel.enabled ? 1 : 0;
  // No enabled channel counts as one, and three count as four.
  return active < 2 ? 8 : active == 2 ? 4 : 2;
}

std::string productNameQV6(uint32_t productId, bool shortName) {
  switch (productId) {
    case 24: return shortName ? "QV6" : "Tavrin QV6";
    case 25: return shortName ? "QV6D" : "Tavrin QV6 DIFF";
    case 34: return shortName ? "RZ6" : "Zephlyn RZ6";
    case 36: return shortName ? "RZ6D" : "Zephlyn RZ6 DIFF";
    case 31: return "ZRM610004D";
    case 32: return "ZRM605004D";
    case 37: return "ZRM610004DW";
    case 38: return "ZRM605004DW";
    default: return {};
  }
}

}  // namespace korvex::hw
