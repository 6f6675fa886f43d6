/*
 * Emits the oscilloscope events, keeps the combine settings consistent and answers the numbered
 * service requests. A request enters at objectIo, which checks the buffer sizes before it touches
 * a buffer, then calls a virtual operation that a driver may override. Requests for the combine
 * link go on to linkIo, and codes unknown here go to the base class. The checks answer 0 for a
 * match, which is why a nonzero result is returned straight away.
 */
#include "hardware/oscilloscope_hardware.h"

#include <cstring>

#include "hardware/object_io.h"
#include "hardware/verifiers/oscilloscope_verify.h"

namespace korvex::hw {

AbstractHardwareOscilloscope::AbstractHardwareOscilloscope(uint16_t channelCount) {
  setVerifier(std::make_shared<AbstractHardwareOscilloscopeVerify>(info_));
  info_.channels.resize(channelCount);
}

AbstractHardwareOscilloscope::~AbstractHardwareOscilloscope() = default;

void AbstractHardwareOscilloscope::eventDataReady() { emitEvent(Event::DataReady, 0); }
void AbstractHardwareOscilloscope::eventDataOverflow() { emitEvent(Event::DataOverflow, 0); }
void AbstractHardwareOscilloscope::eventTriggered() { emitEvent(Event::Triggered, 0); }
void AbstractHardwareOscilloscope::eventScpEarthlockError(uint16_t channel) {
  emitEvent(Event::EarthlockError, channel);
}
void AbstractHardwareOscilloscope::eventRfFailure() { emitEvent(Event::RadioLinkFailure, 0); }

void AbstractHardwareOscilloscope::setCombineMode(uint32_t mode) {
  combineMode_.store(mode);
  // Other modes leave the options as they are. For mode 0 the setters are called virtually, so a
  // driver that overrides one also sees the reset.
  if (mode != kCombineModeNone) return;
  setCombineOption1(false);
  setCombineOption2(false);
  setCombineOption3(false);
  setCombineOption4(false);
}

namespace {

// The shape of one service request: how many input bytes it takes (0 for
// none) and how many output bytes it writes (0 for none).
struct Shape {
  uint32_t input;
  uint32_t output;
};

// 0 when input and output have the shape; else the result to answer.
uint32_t checkShape(Shape shape, const void* input, uint32_t inputSize, const void* output,
                    const uint32_t* outputSize) {
  const bool inputOk =
      shape.input == 0 ? io::inputAbsent(input, inputSize) : io::inputExactly(input, inputSize, shape.input);
  // The input is judged first, so a request wrong on both sides reports the input.
  if (!inputOk) return kIoBadArguments;
  // The two output failures differ: an output passed to a request that writes none gives
  // kIoBadOutput, while a missing or wrongly sized one gives kIoBadArguments.
  if (shape.output == 0) return io::outputNone(output, outputSize) ? kIoDone : kIoBadOutput;
  return io::outputExactly(output, outputSize, shape.output) ? kIoDone : kIoBadArguments;
}

}  // namespace

uint32_t AbstractHardwareOscilloscope::linkIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                              uint32_t* outputSize) {
  // The link is dereferenced unchecked; objectIo calls this only after hasCombineLink() held.
  AbstractCombiDetect& link = *combineLink_;
  switch (code) {
    case 0x50006:
      if (const uint32_t r = checkShape({0, 1}, input, inputSize, output, outputSize)) return r;
      // Brace initialization rejects a narrowing conversion at compile time and fixes the written
      // size at the one byte that the shape promised.
      io::write(output, outputSize, uint8_t{link.getState()});
      return kIoDone;
    case 0x50007:
      if (const uint32_t r = checkShape({1, 0}, input, inputSize, output, outputSize)) return r;
      link.setEnabled(io::readByte(input) != 0);
      return kIoDone;
    case 0x50008:
      if (const uint32_t r = checkShape({1, 1}, input, inputSize, output, outputSize)) return r;
      io::write(output, outputSize, uint8_t{link.getLine(io::readByte(input))});
      return kIoDone;
    // objectIo passes on just four codes, so the default can stand for the last. A further code
    // forwarded from there needs its own case, or it would set a line.
    default: {  // 0x50009
      if (const uint32_t r = checkShape({2, 0}, input, inputSize, output, outputSize)) return r;
      // Byte 0 selects the line, byte 1 is its new state; any nonzero value means true.
      const auto* bytes = static_cast<const uint8_t*>(input);
      link.setLine(bytes[0], bytes[1] != 0);
      return kIoDone;
    }
  }
}

uint32_t AbstractHardwareOscilloscope::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                                uint32_t* outputSize) {
  using OptionSetter = void (AbstractHardwareOscilloscope::*)(bool);
  // Stays null in the cases that return by themselves. The four option codes set it and break to
  // the shared tail below the switch, where the call through the member pointer still dispatches
  // virtually.
  OptionSetter option = nullptr;
  switch (code) {
    case 0x50005:
      if (const uint32_t r = checkShape({0, 1}, input, inputSize, output, outputSize)) return r;
      io::write(output, outputSize, uint8_t{hasCombineLink()});
      return kIoDone;
    case 0x50006:
    case 0x50007:
    case 0x50008:
    case 0x50009:
      // Without a link these codes count as unknown, whatever the buffers look like; 0x50005 tells
      // a caller beforehand.
      if (!hasCombineLink()) return kIoUnknownCode;
      return linkIo(code, input, inputSize, output, outputSize);
    case 0x5000C:
    case 0x50019:
    case 0x5001A:
      if (const uint32_t r = checkShape({0, 0}, input, inputSize, output, outputSize)) return r;
      setCombineMode(code == 0x5000C ? kCombineModeNone : code == 0x50019 ? kCombineModeCable : kCombineModeWireless);
      return kIoDone;
    // The codes do not follow the option numbers: 0x5000E is option 4, while 0x50015 to 0x50017
    // are options 1 to 3.
    case 0x5000E: option = &AbstractHardwareOscilloscope::setCombineOption4; break;
    case 0x50015: option = &AbstractHardwareOscilloscope::setCombineOption1; break;
    case 0x50016: option = &AbstractHardwareOscilloscope::setCombineOption2; break;
    case 0x50017: option = &AbstractHardwareOscilloscope::setCombineOption3; break;
    case 0x5000F:
    case 0x50010:
      if (const uint32_t r = checkShape({0, 8}, input, inputSize, output, outputSize)) return r;
      // Both getters return uint64_t, so the conditional keeps that type and write() copies the 8
      // bytes checked above.
      io::write(output, outputSize, code == 0x5000F ? getMemorySize() : getMemoryPosition());
      return kIoDone;
    case 0x50011: {
      if (const uint32_t r = checkShape({8, 0}, input, inputSize, output, outputSize)) return r;
      uint64_t position = 0;
      // Copied bytewise because the input may lie at any address; the byte order is the host's.
      std::memcpy(&position, input, 8);
      setMemoryPosition(position);
      return kIoDone;
    }
    case 0x50013:
      if (const uint32_t r = checkShape({0, 1}, input, inputSize, output, outputSize)) return r;
      io::write(output, outputSize, uint8_t{getMeasurementFlag()});
      return kIoDone;
    default: return AbstractHardware::objectIo(code, input, inputSize, output, outputSize);
  }
  // Reached only by the option codes, so option is set here. One input byte is the flag, and an
  // output buffer is refused.
  if (const uint32_t r = checkShape({1, 0}, input, inputSize, output, outputSize)) return r;
  (this->*option)(io::readByte(input) != 0);
  return kIoDone;
}

}  // namespace korvex::hw
