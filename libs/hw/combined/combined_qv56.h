// SPDX-License-Identifier: GPL-3.0-or-later
// QV5- and QV6-family instruments coupled by their combination cable: the
// master shares its sample clock, mixed chains offer the resolutions both
// families have, and members are aligned in time at every block data ready;
// QV6-only chains find the remaining offset with a short synchronisation
// measurement before a block measurement.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "combined/combined_oscilloscope.h"

namespace korvex::hw {

enum class QV56Family { QV5, QV6, Other };
QV56Family qv56FamilyOf(const AbstractHardwareOscilloscope& member);

class HardwareOscilloscopeCombinedQV56 : public AbstractHardwareOscilloscopeCombined {
 public:
  // 0 both families, 1 QV5 family only, 2 QV6 family only, 3 neither.
  static int32_t classify(const std::vector<Member>& members);
  // Throws EInvalidQV56CombinedDevice when a mixed chain has QV5-driver
  // instruments at both ends.
  static std::shared_ptr<AbstractHardwareOscilloscope> create(const std::vector<Member>& members);

  HardwareOscilloscopeCombinedQV56(std::vector<Member> members, int32_t familyKind);
  ~HardwareOscilloscopeCombinedQV56() override;

  void eventDataReady() override;
  void eventTriggered() override;
  // Errors of the synchronisation measurement leave as ECombiSyncMeasurementFailed.
  bool start(const OscilloscopeSettings& settings, bool initOnly) override;
  size_t getMasterIndex() const override;
  void afterConstruction() override;

  int32_t getFamilyKind() const { return familyKind_; }
  bool isSyncValid() const { return syncValid_.load(); }
  std::vector<int64_t> getEdgePositions() const;

  // How long start waits for the synchronisation record.
  static constexpr std::chrono::milliseconds kSyncTimeout{2000};
  static constexpr uint32_t kSyncRecordLength = 5000;

 protected:
  void initResolutions(const AbstractHardwareOscilloscope& first) override;
  void prepareMasterSettings(const OscilloscopeSettings& caller, const OscilloscopeInfo& info,
                             OscilloscopeSettings& settings) override;
  void prepareSlaveSettings(const OscilloscopeSettings& caller, const OscilloscopeInfo& info,
                            OscilloscopeSettings& settings) override;
  // The counter a member latched for its last measurement, and its factor
  // of 1, 2, 4 or 8; 0 for members of neither driver.
  virtual uint32_t syncCounter(AbstractHardwareOscilloscope& member) const;
  virtual uint32_t syncFactor(AbstractHardwareOscilloscope& member) const;

 private:
  void synchronise(const OscilloscopeSettings& settings);
  void measureEdges(const OscilloscopeSettings& syncSettings);
  void waitForSyncData();
  void align();
  void setOption4(bool on);

  const int32_t familyKind_;
  std::atomic<bool> resyncRequested_{false};
  std::atomic<bool> syncValid_{false};
  std::atomic<bool> syncRunning_{false};
  bool syncDataArrived_ = false;
  std::mutex syncMutex_;
  std::condition_variable syncCondition_;
  mutable std::mutex edgeMutex_;
  std::vector<int64_t> edgePositions_;
  std::vector<bool> syncChannelEnables_;
};

// The sample position of the synchronisation edge in a record: rising on
// even member channels, falling on odd ones. Throws
// ECombiSyncMeasurementFailed "Failed to find edge location!!!" when there is
// none and std::invalid_argument "Unknown vt!" for a raw type other than 8-
// or 16-bit unsigned.
int64_t findSyncEdge(const void* samples, uint32_t count, DataRawType type, bool rising, int64_t low, int64_t high);

// The alignment correction in samples of a member against the reference by
// their families and factors at the rate.
int64_t qv56Correction(double rate, QV56Family reference, uint32_t referenceFactor, QV56Family member,
                       uint32_t memberFactor);

// Index of the entry nearest to value in an ascending list.
size_t nearestIndex(const std::vector<double>& list, double value);

}  // namespace korvex::hw
