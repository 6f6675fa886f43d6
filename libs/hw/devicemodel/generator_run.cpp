#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "devicemodel/generator.h"
#include "devicemodel/generator_modes.h"
#include "devicemodel/raw_samples.h"
#include "libkorvex-m.h"

namespace korvex::hw {

namespace {

constexpr float kRawFullScaleU16 = 65535 - 32768;

[[noreturn]] void throwUnknownRawType() { throw std::invalid_argument("Unknown vt!"); }

// Float samples as unsigned 16-bit codes, the largest magnitude at full
// scale; false for a sample that is not a number.
bool normalizeToU16(const float* values, uint64_t count, float peak, std::vector<uint16_t>& raw) {
  raw.assign(count, static_cast<uint16_t>(kRawZeroU16));
  if (!(peak > 0)) return true;
  const float scale = kRawFullScaleU16 / peak;
  for (uint64_t i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) return false;
    // A tiny peak makes the scale infinite; zero must stay zero then.
    if (values[i] == 0) continue;
    const float code = std::trunc(values[i] * scale + static_cast<float>(kRawZeroU16));
    raw[i] = static_cast<uint16_t>(std::clamp(code, 0.0f, 65535.0f));
  }
  return true;
}

}  // namespace

bool Generator::setDataRaw(const void* samples, uint64_t count, int32_t type) {
  if (!isSupported(type) || !typeHas(kTypesWithData, type) || !isControllable()) return false;
  if (samples == nullptr) count = 0;
  if (count > info_.dataLengthMax) return false;
  const auto rawType = static_cast<DataRawType>(info_.dataRawType);
  const uint64_t sampleSize = dataRawTypeSize(rawType);
  const uint64_t length = verifyDataLengthEx(count == 0 ? info_.dataLengthMin : count, type);
  // Refuse what cannot be filled before anything changes.
  const bool resample = count != 0 && count != length;
  if (sampleSize == 0 || (count == 0 && rawType != DataRawType::UInt16)) throwUnknownRawType();
  if (resample && rawType != DataRawType::UInt16 && rawType != DataRawType::Float32) throwUnknownRawType();
  if (length == 0) return false;

  if (settings_.data.empty() || length != settings_.dataLength) {
    settings_.data.resize(length * sampleSize);
    settings_.dataLength = length;
    fixMode();
  }
  void* data = settings_.data.data();
  if (count == 0) {
    if (korvex_m_set_u16(static_cast<uint16_t*>(data), length, kRawZeroU16) != KORVEX_M_SUCCESS) {
      throw std::runtime_error("korvex_m_set failed");
    }
  } else if (!resample) {
    std::memcpy(data, samples, length * sampleSize);
  } else {
    resampleLinear(rawType, samples, count, data, length);
  }
  // The converter ignores the bits below its resolution; keep them clear.
  const int32_t resolution = info_.resolution;
  if (sampleSize == 2 && resolution > 0 && resolution < 16) {
    const auto keep = static_cast<uint16_t>(0xFFFF << (16 - resolution));
    auto* words = static_cast<uint16_t*>(data);
    for (uint64_t i = 0; i < length; ++i) words[i] &= keep;
  }
  if (settings_.signalType == kSignalArbitrary) apply(&AbstractHardwareGenerator::setData, true);
  return true;
}

bool Generator::setDataEx(const float* values, uint64_t count, int32_t type) {
  if (!isSupported(type) || !typeHas(kTypesWithData, type) || !isControllable()) return false;
  if (values == nullptr || count == 0) return setDataRaw(nullptr, 0, type);
  if (count > info_.dataLengthMax) return false;
  float low = 0;
  float high = 0;
  if (korvex_m_minmax_f32(values, count, &low, &high) != KORVEX_M_SUCCESS) return false;
  if (static_cast<DataRawType>(info_.dataRawType) != DataRawType::UInt16) throwUnknownRawType();
  // The waveform is normalised; its amplitude is a setting of its own.
  const float peak = std::max(std::fabs(low), std::fabs(high));
  if (!std::isfinite(peak)) return false;
  std::vector<uint16_t> raw;
  if (!normalizeToU16(values, count, peak, raw)) return false;
  return setDataRaw(raw.data(), count, type);
}

bool Generator::start() {
  if (!isControllable()) return false;
  const int32_t mode = settings_.mode;
  const bool needsTrigger = mode >= 0 && mode < kModeNone && ((kModesNeedingTrigger >> mode) & 1U) != 0;
  if (needsTrigger && !anyTriggerInputEnabled()) return false;
  try {
    const auto hardware = hardware_;
    std::lock_guard lock(mutex_);
    hardware->start(settings_);
    running_ = true;
    burstActive_ = mode >= 0 && mode < kModeNone && ((kModesWithBurst >> mode) & 1U) != 0;
    return true;
  } catch (...) {
    return false;
  }
}

bool Generator::stop() {
  if (!isControllable()) return false;
  try {
    const auto hardware = hardware_;
    std::lock_guard lock(mutex_);
    hardware->stop(settings_);
    running_ = false;
    burstActive_ = false;
    return true;
  } catch (...) {
    return false;
  }
}

uint32_t Generator::getStatus() {
  const auto hardware = hardware_;
  std::lock_guard lock(mutex_);
  if (!running_) return 1;
  const uint32_t status = hardware->getStatus();
  // A status beyond the bits of the answer reads as none.
  if (status == kGeneratorStatusNone || status >= 32) return 0;
  return (1U << status) | (burstActive_ ? 4U : 0U);
}

bool Generator::isRunning() {
  std::lock_guard lock(mutex_);
  return running_;
}

bool Generator::isBurstActive() {
  std::lock_guard lock(mutex_);
  return running_ && burstActive_;
}

void Generator::setOutputOn(bool on) {
  if (!isControllable() || on == settings_.outputEnable) return;
  settings_.outputEnable = on;
  try {
    apply(&AbstractHardwareGenerator::setOutputOn, true);
  } catch (...) {
    settings_.outputEnable = !on;
  }
}

bool Generator::anyTriggerInputEnabled() {
  for (uint16_t i = 0; i < getTriggerInputCount(); ++i) {
    if (getTriggerInput(i)->getEnabled()) return true;
  }
  return false;
}

void Generator::handleHardwareEvent(Event event, uint32_t value) {
  if (event == Event::BurstCompleted) {
    std::lock_guard lock(mutex_);
    if (burstActive_) {
      running_ = false;
      burstActive_ = false;
    }
  }
  AbstractDevice::handleHardwareEvent(event, value);
}

void Generator::triggerOutputChanged(const TriggerOutput& output) {
  const auto hardware = hardware_;
  hardware->setTriggerOutput(static_cast<int32_t>(output.getId()), {output.getEnabled(), output.getEvent()});
}

bool Generator::triggerOutputTrigger(uint32_t id) {
  const auto hardware = hardware_;
  return hardware->triggerOutputManual(static_cast<int32_t>(id));
}

Generator::~Generator() {
  // No hardware event may reach the members while they go.
  disconnectHardwareEvents();
  setOutputOn(false);
  stop();
}

}  // namespace korvex::hw
