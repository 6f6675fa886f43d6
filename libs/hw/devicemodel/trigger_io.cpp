#include "devicemodel/trigger_io.h"

#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {
namespace {

// The lowest bit set among bits 0 to count - 1, or count when none is.
int32_t lowestBit(uint64_t mask, int32_t count) {
  for (int32_t n = 0; n < count; ++n) {
    if (hasBit(mask, n)) return n;
  }
  return count;
}

}  // namespace

bool TriggerInput::isAvailable() const { return owner_->isInputAvailable(*this); }
bool TriggerInput::isAvailableEx(int32_t measureMode) const { return owner_->isInputAvailableEx(*this, measureMode); }
bool TriggerInput::isTriggered() const { return owner_->isInputTriggered(*this); }
uint64_t TriggerInput::getKinds() const { return isAvailable() ? info_->kinds : 0; }
uint64_t TriggerInput::getKindsEx(int32_t measureMode) const {
  return measureMode == kMeasureModeBlock ? info_->kinds : 0;
}
bool TriggerInput::getEnabled() const { return isAvailable() && settings_->enabled; }
int32_t TriggerInput::getKind() const { return isAvailable() ? settings_->kind : kTriggerInputKindNone; }

void TriggerInput::setEnabled(bool enabled) {
  if (isAvailable()) settings_->enabled = enabled;
}

void TriggerInput::setKind(int32_t kind) {
  if (isAvailable() && hasBit(info_->kinds, kind)) settings_->kind = kind;
}

void TriggerOutput::setEnabled(bool enabled) {
  if (enabled == settings_->enabled) return;
  settings_->enabled = enabled;
  owner_->triggerOutputChanged(*this);
}

void TriggerOutput::setEvent(int32_t event) {
  if (!hasBit(info_->events, event) || event == settings_->event) return;
  settings_->event = event;
  owner_->triggerOutputChanged(*this);
}

bool TriggerOutput::trigger() {
  return settings_->event == kTriggerOutputEventManual && owner_->triggerOutputTrigger(info_->id);
}

TriggerInput* TriggerInputs::getTriggerInput(uint16_t index) {
  return index < inputs_.size() ? &inputs_[index] : nullptr;
}

void TriggerInputs::buildTriggerInputs(const std::vector<TriggerInputInfo>& infos,
                                       std::vector<TriggerInputSettings>& settings) {
  inputs_.reserve(infos.size());
  settings.reserve(settings.size() + infos.size());
  for (const TriggerInputInfo& info : infos) {
    settings.push_back({false, lowestBit(info.kinds, kTriggerInputKindNone)});
    inputs_.emplace_back(*this, info, settings.back());
  }
}

TriggerOutput* TriggerOutputs::getTriggerOutput(uint16_t index) {
  return index < outputs_.size() ? &outputs_[index] : nullptr;
}

void TriggerOutputs::buildTriggerOutputs(const std::vector<TriggerOutputInfo>& infos,
                                         std::vector<TriggerOutputSettings>& settings) {
  outputs_.reserve(infos.size());
  settings.reserve(settings.size() + infos.size());
  for (const TriggerOutputInfo& info : infos) {
    settings.push_back({false, lowestBit(info.events, kTriggerOutputEventNone)});
    outputs_.emplace_back(*this, info, settings.back());
  }
}

}  // namespace korvex::hw
