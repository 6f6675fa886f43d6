// SPDX-License-Identifier: GPL-3.0-or-later
// What the wrapper does not emulate is the source's: each call keeps the
// source alive for its duration and reports what the source reports.
#include "hardware/emulated_block.h"

namespace korvex::hw {

int64_t HardwareOscilloscopeVirtualBlockMode::getDataRawValueMin(uint16_t channel) {
  const auto source = source_;
  return source->getDataRawValueMin(channel);
}

int64_t HardwareOscilloscopeVirtualBlockMode::getDataRawValueZero(uint16_t channel) {
  const auto source = source_;
  return source->getDataRawValueZero(channel);
}

int64_t HardwareOscilloscopeVirtualBlockMode::getDataRawValueMax(uint16_t channel) {
  const auto source = source_;
  return source->getDataRawValueMax(channel);
}

bool HardwareOscilloscopeVirtualBlockMode::isRangeMaxReachable(uint16_t channel) {
  const auto source = source_;
  return source->isRangeMaxReachable(channel);
}

DataRawType HardwareOscilloscopeVirtualBlockMode::getDataRawType(uint16_t channel) {
  const auto source = source_;
  return source->getDataRawType(channel);
}

uint64_t HardwareOscilloscopeVirtualBlockMode::getMemorySize() {
  const auto source = source_;
  return source->getMemorySize();
}

uint64_t HardwareOscilloscopeVirtualBlockMode::getMemoryPosition() {
  const auto source = source_;
  return source->getMemoryPosition();
}

void HardwareOscilloscopeVirtualBlockMode::setMemoryPosition(uint64_t position) {
  const auto source = source_;
  source->setMemoryPosition(position);
}

uint32_t HardwareOscilloscopeVirtualBlockMode::objectIo(uint32_t code, const void* input, uint32_t inputSize,
                                                        void* output, uint32_t* outputSize) {
  const auto source = source_;
  return source->objectIo(code, input, inputSize, output, outputSize);
}

}  // namespace korvex::hw
