// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger inputs and outputs of an opened device: list items that read
// their descriptors from the capability record and keep their state in the
// device's settings record; the device decides through hooks what a change
// means.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hardware/settings_records.h"
#include "hardware/verifiers/capabilities.h"

namespace korvex::hw {

constexpr int32_t kTriggerInputKindNone = 15;
constexpr int32_t kTriggerOutputEventNone = 6;
// Trigger output events.
constexpr int32_t kTriggerOutputEventGeneratorStart = 0;
constexpr int32_t kTriggerOutputEventGeneratorStop = 1;
constexpr int32_t kTriggerOutputEventGeneratorNewPeriod = 2;
constexpr int32_t kTriggerOutputEventOscilloscopeRunning = 3;
constexpr int32_t kTriggerOutputEventOscilloscopeTriggered = 4;
constexpr int32_t kTriggerOutputEventManual = 5;

class TriggerInputs;
class TriggerOutputs;

class TriggerInput {
 public:
  TriggerInput(TriggerInputs& owner, const TriggerInputInfo& info, TriggerInputSettings& settings)
      : owner_(&owner), info_(&info), settings_(&settings) {}

  uint32_t getId() const { return info_->id; }
  const std::string& getName() const { return info_->name; }
  bool isAvailable() const;
  bool isAvailableEx(int32_t measureMode) const;
  bool isTriggered() const;
  uint64_t getKinds() const;
  uint64_t getKindsEx(int32_t measureMode) const;
  bool getEnabled() const;
  void setEnabled(bool enabled);
  int32_t getKind() const;
  void setKind(int32_t kind);

 private:
  TriggerInputs* owner_;
  const TriggerInputInfo* info_;
  TriggerInputSettings* settings_;
};

class TriggerOutput {
 public:
  TriggerOutput(TriggerOutputs& owner, const TriggerOutputInfo& info, TriggerOutputSettings& settings)
      : owner_(&owner), info_(&info), settings_(&settings) {}

  uint32_t getId() const { return info_->id; }
  const std::string& getName() const { return info_->name; }
  uint64_t getEvents() const { return info_->events; }
  bool getEnabled() const { return settings_->enabled; }
  int32_t getEvent() const { return settings_->event; }
  void setEnabled(bool enabled);
  void setEvent(int32_t event);
  // Only an output set to the manual event can be triggered.
  bool trigger();

 private:
  TriggerOutputs* owner_;
  const TriggerOutputInfo* info_;
  TriggerOutputSettings* settings_;
};

class TriggerInputs {
 public:
  TriggerInputs() = default;
  TriggerInputs(const TriggerInputs&) = delete;
  TriggerInputs& operator=(const TriggerInputs&) = delete;
  virtual ~TriggerInputs() = default;

  uint16_t getTriggerInputCount() const { return static_cast<uint16_t>(inputs_.size()); }
  // Null for an index at or beyond the count.
  TriggerInput* getTriggerInput(uint16_t index);

  virtual bool isInputAvailable(const TriggerInput& /*input*/) { return true; }
  virtual bool isInputAvailableEx(const TriggerInput& /*input*/, int32_t /*measureMode*/) { return false; }
  virtual bool isInputTriggered(const TriggerInput& /*input*/) { return false; }

 protected:
  // Gives every descriptor a disabled settings record with its lowest kind
  // and an item over both. settings must not be resized afterwards.
  void buildTriggerInputs(const std::vector<TriggerInputInfo>& infos, std::vector<TriggerInputSettings>& settings);

 private:
  std::vector<TriggerInput> inputs_;
};

class TriggerOutputs {
 public:
  TriggerOutputs() = default;
  TriggerOutputs(const TriggerOutputs&) = delete;
  TriggerOutputs& operator=(const TriggerOutputs&) = delete;
  virtual ~TriggerOutputs() = default;

  virtual void triggerOutputChanged(const TriggerOutput& /*output*/) {}
  virtual bool triggerOutputTrigger(uint32_t /*id*/) { return false; }

  uint16_t getTriggerOutputCount() const { return static_cast<uint16_t>(outputs_.size()); }
  TriggerOutput* getTriggerOutput(uint16_t index);

 protected:
  void buildTriggerOutputs(const std::vector<TriggerOutputInfo>& infos, std::vector<TriggerOutputSettings>& settings);

 private:
  std::vector<TriggerOutput> outputs_;
};

}  // namespace korvex::hw
