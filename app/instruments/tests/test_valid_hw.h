#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A valid instrument with a small test driver: it records what the instrument asks of the
// driver (capability adjustment and reading, applied settings, starts, stops, forced triggers,
// taken data, connection tests) and completes measurements on demand. Its channels keep raw
// samples and record the signal change flags they raise.

#include "core/resources/tests/app_environment.h"
#include "instruments/valid_channel.h"
#include "instruments/valid_hw.h"

#include "core/routines/raw_data_types.h"

#include <QCoreApplication>

#include <vector>

class TTestValidChannel : public TValidChannel {
 public:
  TTestValidChannel(TValidHW* owner, int32_t nChan) : TValidChannel(owner, nChan) { SetDataTypeSI(dtFloat64); }
  void SetDataSize(int64_t value) override {
    TValidChannel::SetDataSize(value);
    samples.assign(size_t(std::max<int64_t>(value, 0)), 0.25);
  }
  void* GetDataPointer() override { return samples.empty() ? nullptr : samples.data(); }
  void Changed(uint32_t changes) override {
    signalChanges.push_back(changes);
    TValidChannel::Changed(changes);
  }
  void MeasurementDataReady() override { ++dataReady; }
  const std::vector<double>& Thresholds() const { return FEarthlockThresholds; }

  std::vector<double> samples;
  std::vector<uint32_t> signalChanges;
  int32_t dataReady = 0;
};

struct TAppliedSettings {
  THWTR kind;
  TSettingMask mask;
  int32_t index;
};

class TTestValidHW : public TValidHW {
 public:
  explicit TTestValidHW(const QString& description, TValidHWSetup setup = {})
      : TValidHW(description, WithTestChannels(std::move(setup))) {}

  void AdjustCapabilities(TMemIniFile& ini) override {
    ++adjusted;
    TValidHW::AdjustCapabilities(ini);
  }
  void ReadCapabilities(int32_t index) override {
    readIndices.push_back(index);
    TValidHW::ReadCapabilities(index);
  }
  HRESULT ApplySettings(THWTR kind, TSettingMask mask, int32_t index) override {
    applied.push_back({kind, mask, index});
    return S_OK;
  }
  void DoStart() override {
    ++starts;
    ApplyChangedSettings();
  }
  bool DoStop() override {
    ++stops;
    return true;
  }
  void ForceTrigger() override { ++forced; }
  bool IsTriggered() override { return triggered; }
  void TakeData() override { ++taken; }
  void DoConnectionTest() override { ++connectionTests; }
  void GetConnectionTestResults(std::vector<TTriState>& results) override {
    for (size_t i = 0; i < results.size() && i < connectionResults.size(); ++i) results[i] = connectionResults[i];
  }
  // The driver reports a finished measurement.
  void Complete() { MeasurementCompleted(); }
  TTestValidChannel* Channel(int32_t i) const { return static_cast<TTestValidChannel*>(ValidChannel(i)); }

  int32_t adjusted = 0;
  std::vector<int32_t> readIndices;
  std::vector<TAppliedSettings> applied;
  int32_t starts = 0, stops = 0, forced = 0, taken = 0, connectionTests = 0;
  bool triggered = false;
  std::vector<TTriState> connectionResults;

 private:
  static TValidHWSetup WithTestChannels(TValidHWSetup setup) {
    if (!setup.channelFactory)
      setup.channelFactory = [](TValidHW* owner, int32_t nChan) -> TValidChannel* {
        return NewObject<TTestValidChannel>(owner, nChan);
      };
    return setup;
  }
};

// Sandboxed settings file, a Qt application for the start timer, and instruments let go at the
// end of each test.
class ValidHWTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "instruments_test";
      static char* argv[] = {name, nullptr};
      static QCoreApplication app(argc, argv);
    }
  }
  void TearDown() override {
    for (auto& hw : built) hw->HideNotify();
    built.clear();
    AppEnvironmentTest::TearDown();
  }
  ComPtr<TTestValidHW> Build(const QString& description, TValidHWSetup setup = {}) {
    built.push_back(ComPtr<TTestValidHW>(NewObject<TTestValidHW>(description, std::move(setup))));
    return built.back();
  }
  std::vector<ComPtr<TTestValidHW>> built;
};
