#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A validated generator for tests: the record comes from the path's model or from the given
// text, and every hand-over to the hardware layer is recorded.

#include "core/resources/mem_ini_file.h"
#include "generator/valid_fg.h"

#include <vector>

class TTestValidFG : public TValidFG {
 public:
  struct TApplied {
    int32_t group, index;
    TSettingMask changes;
  };

  explicit TTestValidFG(QString path, QString record = {}) : TValidFG(std::move(path)), FRecord(std::move(record)) {}

  using TValidFG::GeneratorValue;
  std::vector<TApplied> applied;

 protected:
  void AdjustInitINI(TMemIniFile& ini) override {
    if (!FRecord.isEmpty()) ini.SetText(FRecord);
  }
  void ApplySettings(int32_t group, int32_t index, TSettingMask changes) override {
    applied.push_back({group, index, changes});
  }

 private:
  QString FRecord;
};

// With a waveform: a plain buffer of DataSizeArbitrary samples, as the data-fed generator holds.
class TWaveformTestFG : public TTestValidFG {
 public:
  using TTestValidFG::TTestValidFG;

  void SetProductID(uint32_t productID) { FProductID = productID; }

  std::vector<float> samples;
  int32_t lockCount = 0, unlockCount = 0;
  bool lastUnlockChanged = false;

  float* LockData(uint32_t& count) override {
    ++lockCount;
    samples.resize(CurrentSettings()->GetDataSizeArbitrary());
    count = uint32_t(samples.size());
    return samples.empty() ? nullptr : samples.data();
  }
  void UnlockData(bool dataWasChanged) override {
    ++unlockCount;
    lastUnlockChanged = dataWasChanged;
  }
};

inline ComPtr<TTestValidFG> MakeTestValidFG(const QString& path, const QString& record = {}) {
  return ComPtr<TTestValidFG>(NewObject<TTestValidFG>(path, record));
}
