#include "binding/i2c_coupler.h"

#include "binding/i2c_pipes.h"
#include "core/objects/exception.h"
#include "core/objects/object_references.h"

namespace {

constexpr uint32_t kCouplerAddress = 0x27;
constexpr uint16_t kIdleOutputs = 0x0020;  // LEDs off, pull-ups disabled, clock and resistor off
constexpr uint8_t kRegInputs = 0, kRegOutputs = 2, kRegOutputsHigh = 3, kRegPolarity = 4, kRegDirections = 6,
                  kRegDirectionsHigh = 7;
constexpr uint8_t kIdentification = 0xF0;  // port 1 bits 4-7 of a board

// The word as the register pair takes it: the lower register first.
uint16_t RegisterPair(uint8_t first, uint8_t second) { return uint16_t(first << 8 | second); }

}  // namespace

bool TI2CCoupler::Present(II2CHost* host) {
  const ComPtr<II2CPipe> pipe = CreateI2CPipe(host, kCouplerAddress);
  return pipe && pipe->WriteByteWord(kRegPolarity, 0) == 0;
}

TI2CCoupler::TI2CCoupler(II2CHost* host) : FI2CPipeRef(new TObjectRef(nullptr, true), FreeReference) {
  FI2CPipe = CreateI2CPipe(host, kCouplerAddress);
  if (FI2CPipe) {
    FI2CPipeRef->SetIFace(FI2CPipe.get());
    FI2CPipeRef->OnObjectHiding = [this](TObjectRef*) { PipeHiding(); };
  }
  if (!Initialize()) {
    FI2CPipe = nullptr;  // nothing of the board to leave idle
    throw Exception(QStringLiteral("Coupling PCB not found!"));
  }
  SetOutValue(kIdleOutputs);
}

TI2CCoupler::~TI2CCoupler() {
  if (OnDestroy) std::exchange(OnDestroy, nullptr)(this);
  if (FI2CPipe) GoIdle();
}

// The coupler ends as if it were freed: its owner hears of it first, and the board is left
// idle while the bus may still answer. A member leaving a combination hides its bus this way,
// and a board that kept its clock output or terminations would disturb the rest of the chain.
void TI2CCoupler::PipeHiding() {
  if (OnDestroy) std::exchange(OnDestroy, nullptr)(this);
  GoIdle();
  FI2CPipe = nullptr;
}

bool TI2CCoupler::Initialize() {
  if (!FI2CPipe) return false;
  uint16_t inputs = 0;
  const bool answered = FI2CPipe->WriteByteWord(kRegPolarity, 0) == 0 &&
                        FI2CPipe->WriteByteWord(kRegDirections, 0xFFFF) == 0 &&
                        FI2CPipe->WriteByteReadWord(kRegInputs, inputs) == 0;
  WriteDirections();
  return answered && (inputs & kIdentification) == kIdentification;
}

void TI2CCoupler::GoIdle() {
  FInputMask = 0xFF00;
  WriteDirections();
  SetOutValue(kIdleOutputs);
}

void TI2CCoupler::Reset() { GoIdle(); }

bool TI2CCoupler::WriteDirections() {
  return FI2CPipe &&
         FI2CPipe->WriteByteWord(kRegDirections, RegisterPair(uint8_t(FInputMask), uint8_t(FInputMask >> 8))) == 0;
}

bool TI2CCoupler::SetOutValue(uint16_t value) {
  if (value == FOutValue) return true;
  FOutValue = value;
  return FI2CPipe && FI2CPipe->WriteByteWord(kRegOutputs, RegisterPair(uint8_t(value), uint8_t(value >> 8))) == 0;
}

bool TI2CCoupler::SetOutLow(uint8_t value) {
  if (value == uint8_t(FOutValue)) return true;
  FOutValue = uint16_t((FOutValue & 0xFF00) | value);
  return FI2CPipe && FI2CPipe->WriteByteByte(kRegOutputs, value) == 0;
}

bool TI2CCoupler::SetOutHigh(uint8_t value) {
  if (value == uint8_t(FOutValue >> 8)) return true;
  FOutValue = uint16_t((FOutValue & 0x00FF) | value << 8);
  return FI2CPipe && FI2CPipe->WriteByteByte(kRegOutputsHigh, value) == 0;
}

bool TI2CCoupler::ReadInputs(uint8_t& port1) {
  return FI2CPipe && FI2CPipe->WriteByteReadByte(kRegInputs + 1, port1) == 0;
}

bool TI2CCoupler::DeviceDetect(int32_t index) {
  uint8_t port1 = 0;
  return index >= 0 && index < 2 && ReadInputs(port1) && (port1 >> index & 1);
}

void TI2CCoupler::SetDeviceDetect(int32_t index, bool value) {
  if (index < 0 || index > 1) return;
  const uint8_t bit = uint8_t(1 << index);
  const uint8_t high = uint8_t(FOutValue >> 8);
  SetOutHigh(value ? uint8_t(high | bit) : uint8_t(high & ~bit));
}

bool TI2CCoupler::DeviceDetectIsOutput(int32_t index) const {
  return index >= 0 && index <= 1 && (FInputMask & (1u << (8 + index))) == 0;
}

void TI2CCoupler::SetDeviceDetectIsOutput(int32_t index, bool value) {
  if (index < 0 || index > 1) return;
  const uint16_t bit = uint16_t(1u << (8 + index));
  const uint16_t mask = value ? uint16_t(FInputMask & ~bit) : uint16_t(FInputMask | bit);
  if (mask == FInputMask) return;
  FInputMask = mask;
  if (FI2CPipe) FI2CPipe->WriteByteByte(kRegDirectionsHigh, uint8_t(FInputMask >> 8));
}

bool TI2CCoupler::ExtensionConnected(int32_t index) {
  uint8_t port1 = 0;
  return index >= 0 && index < 2 && ReadInputs(port1) && (port1 >> (2 + index) & 1) == 0;
}

bool TI2CCoupler::LED(int32_t index) const { return index >= 0 && index < FLEDCount && (FOutValue >> index & 1); }

void TI2CCoupler::SetLED(int32_t index, bool value) {
  if (index < 0 || index >= FLEDCount) return;
  SetLowBit(uint16_t(1u << index), value);
}

void TI2CCoupler::SetLowBit(uint16_t bit, bool value) {
  SetOutLow(uint8_t(value ? (FOutValue | bit) : (FOutValue & ~bit)));
}

void TI2CCoupler::SetClockOutputEnabled(bool value) { SetLowBit(kClockOutput, value); }
void TI2CCoupler::SetBusResistorEnabled(bool value) { SetLowBit(kBusResistor, value); }
void TI2CCoupler::SetPullUpsEnabled(bool value) { SetLowBit(kPullUpsDisabled, !value); }
