// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted function generator for tests: it records every operation with
// the settings record it was given, answers what the test sets, can refuse
// named operations, and raises its events on its own event-loop thread.
#pragma once

#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "hardware/generator_hardware.h"

namespace korvex::hw {

class FakeGeneratorHardware : public AbstractHardwareGenerator {
 public:
  // Holds its own copy of the settings, so a later change by the caller does not alter what was
  // logged.
  struct Call {
    std::string operation;
    GeneratorSettings settings;
  };

  // fill sets up the capability record before the device sees it.
  explicit FakeGeneratorHardware(const std::function<void(GeneratorInfo&)>& fill = {}) {
    // Runs before the event loop starts, so no job on that thread can see a half-filled record. An
    // empty function is skipped and leaves the record as the base class made it.
    if (fill) fill(info());
    eventLoop().start();
  }
  // Stops the loop while the members of this class still exist. Left to the base class, it would
  // happen after they are destroyed.
  ~FakeGeneratorHardware() override { eventLoop().stop(); }

  // The live record, handed out without a lock. Change it only while no other thread reads it.
  GeneratorInfo& capabilities() { return info(); }

  // Returns a copy made under the lock, so a test can walk through it while other threads go on
  // recording.
  std::vector<Call> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // Takes no lock itself: calls() does, and locking the same non-recursive mutex twice would hang.
  std::vector<std::string> operations() {
    std::vector<std::string> names;
    for (const Call& call : calls()) names.push_back(call.operation);
    return names;
  }
  void clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }
  // The named operation throws from now on.
  void refuse(std::string operation) {
    // Holds one name, so a second call replaces the first. The name must match the logged text in
    // full, including the id where there is one, as in "setTriggerOutput 1". An empty name refuses
    // nothing.
    std::lock_guard lock(mutex_);
    refused_ = std::move(operation);
  }
  void setStatus(uint32_t status) { status_ = status; }
  void setRangeIndex(uint64_t index) { rangeIndex_ = index; }
  void setTriggerAnswer(bool answer) { triggerAnswer_ = answer; }

  // Raises burst completed on the generator's own thread and waits for it.
  void completeBurst() {
    // The job uses this promise by reference, so the function has to wait for it. The value is set
    // after the event call, so that call has returned on the loop thread by the time the wait
    // ends.
    std::promise<void> done;
    eventLoop().post([&] {
      eventBurstCompleted();
      done.set_value();
    });
    done.get_future().wait();
  }

  // Questions are answered without being logged, so operations() lists commands only.
  uint64_t getAmplitudeRangeIndex() override { return rangeIndex_; }
  uint32_t getStatus() override { return status_; }
  void start(const GeneratorSettings& s) override { record("start", s); }
  void stop(const GeneratorSettings& s) override { record("stop", s); }
  void setOutputOn(const GeneratorSettings& s) override { record("setOutputOn", s); }
  void setOutputInvert(const GeneratorSettings& s) override { record("setOutputInvert", s); }
  void setSignalType(const GeneratorSettings& s) override { record("setSignalType", s); }
  void setAmplitude(const GeneratorSettings& s) override { record("setAmplitude", s); }
  void setFrequency(const GeneratorSettings& s) override { record("setFrequency", s); }
  void setOffset(const GeneratorSettings& s) override { record("setOffset", s); }
  void setPhase(const GeneratorSettings& s) override { record("setPhase", s); }
  void setSymmetry(const GeneratorSettings& s) override { record("setSymmetry", s); }
  void setWidth(const GeneratorSettings& s) override { record("setWidth", s); }
  void setLeadingEdgeTime(const GeneratorSettings& s) override { record("setLeadingEdgeTime", s); }
  void setTrailingEdgeTime(const GeneratorSettings& s) override { record("setTrailingEdgeTime", s); }
  void setData(const GeneratorSettings& s) override { record("setData", s); }
  void setTriggerOutput(int32_t id, const TriggerOutputSettings& output) override {
    // Only the trigger output is filled in, the rest of this record keeps its defaults. The id
    // goes into the operation name, because the settings have no other place for it here.
    GeneratorSettings s;
    s.triggerOutputs = {output};
    record("setTriggerOutput " + std::to_string(id), s);
  }
  bool triggerOutputManual(int32_t id) override {
    // Logged first, so a refused call throws and gives no answer.
    record("triggerOutputManual " + std::to_string(id), {});
    return triggerAnswer_;
  }

 private:
  void record(const std::string& operation, const GeneratorSettings& settings) {
    std::lock_guard lock(mutex_);
    // Thrown before the call is added, so a refused operation does not appear in the log. The
    // guard releases the mutex on the way out.
    if (operation == refused_) throw std::runtime_error("refused: " + operation);
    calls_.push_back({operation, settings});
  }

  std::mutex mutex_;
  std::vector<Call> calls_;
  std::string refused_;
  std::atomic<uint32_t> status_{kGeneratorStatusNone};
  std::atomic<uint64_t> rangeIndex_{0};
  std::atomic<bool> triggerAnswer_{false};
};

// A generator like the common 14-bit instruments: every signal type, both
// frequency modes for the periodic types, all modes, three amplitude ranges,
// a ±12 V output window.
inline void fillTypicalGenerator(GeneratorInfo& info) {
  info.connectorType = 1;
  info.hasOutputInvert = true;
  info.burstCountMax = 65535;
  info.burstSampleCountMin = 4;
  info.burstSegmentCountMax = 100;
  info.modes = 0xFFF;
  info.impedance = 50;
  info.resolution = 14;
  // Bits 0 to 6, one for each of the seven columns in the frequency tables below. The two masks
  // that follow are subsets: 0x67 is bits 0, 1, 2, 5 and 6, and 0x40 is bit 6 alone.
  info.signalTypes = 0x7F;
  info.phaseSignalTypes = 0x67;
  info.edgeTimeSignalTypes = 0x40;
  info.amplitudeMin = 0;
  info.amplitudeMax = 12;
  info.amplitudeRanges = {0.12, 1.2, 12};
  info.frequencyMin = {0.001, 1};
  // Clears every row first, so a row that is not assigned below reads as zero.
  for (auto& row : info.frequencyMax) row.fill(0);
  info.frequencyMax[kFrequencyModeSignal] = {5e6, 1e6, 1e6, 0, 5e6, 1e6, 1e6};
  info.frequencyMax[kFrequencyModeSample] = {0, 0, 0, 0, 0, 240e6, 0};
  // Has to agree with the maxima above. Column 5 has a maximum in both rows and gets 3, column 3
  // has none and gets 0, the others have only the signal row and get 1.
  info.frequencyModes = {1, 1, 1, 0, 1, 3, 1};
  info.offsetMin = -12;
  info.offsetMax = 12;
  info.outputValueLimited = true;
  info.outputValueMin = -12;
  info.outputValueMax = 12;
  info.phaseMin = 0;
  info.phaseMax = 1;
  info.symmetryMin = 0;
  info.symmetryMax = 1;
  info.widthMin = 2e-8;
  info.edgeTimeMin = 8e-9;
  info.dataRawType = 6;  // unsigned 16-bit
  info.dataRawValueMin = 1;
  // The middle of the raw range: 32768 lies 32767 steps above the minimum of 1 and 32767 below the
  // maximum of 65535.
  info.dataRawValueZero = 0x8000;
  info.dataRawValueMax = 0xFFFF;
  info.dataLengthMin = 2;
  info.dataLengthMax = 65536;
  info.triggerInputs = {{0, "GEN TRIG IN", 0x3}};
  info.triggerOutputs = {{1, "GEN TRIG OUT", 0x27}};
}

}  // namespace korvex::hw
