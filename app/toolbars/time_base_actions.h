#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Steps of an instrument's time base: sample frequency, record length, time resolution (a
// finer or coarser sample frequency at the same measurement time) and time per division.

#include "toolbars/scope_actions.h"

class TScopeDataSizeMemory;

// Along the instrument's list of sample frequencies; off the list, or past its end, along 1-2-5
// until the instrument takes a value beyond the present one.
class TCustomActionScopeSampleFrequency : public TCustomActionScopeNext {
  Q_OBJECT

 public:
  TCustomActionScopeSampleFrequency(QObject* owner, bool up);
  bool Execute() override;

 protected:
  void SetScopeHWNext(ISettings* settings) override;
  void ScopeHWNextChanged(TSettingMask changes) override;

 private:
  bool FUp;
};

class TActionScopeSampleFrequencyDown : public TCustomActionScopeSampleFrequency {
  Q_OBJECT
 public:
  explicit TActionScopeSampleFrequencyDown(QObject* owner = nullptr)
      : TCustomActionScopeSampleFrequency(owner, false) {}
};
class TActionScopeSampleFrequencyUp : public TCustomActionScopeSampleFrequency {
  Q_OBJECT
 public:
  explicit TActionScopeSampleFrequencyUp(QObject* owner = nullptr) : TCustomActionScopeSampleFrequency(owner, true) {}
};

// Along powers of two or 1-2-5 between 1 and the maximum. A step that runs into a limit
// remembers where it came from, and the first step back from that limit returns there.
class TCustomActionScopeDataSize : public TCustomActionScopeNext {
  Q_OBJECT

 public:
  TCustomActionScopeDataSize(QObject* owner, bool up);
  void SetScopeHW(IScopeHW* value) override;
  bool Execute() override;

 protected:
  void SetScopeHWNext(ISettings* settings) override;
  void ScopeHWNextChanged(TSettingMask changes) override;

 private:
  bool FUp;
  TScopeDataSizeMemory* FScopeDataSizeMemory = nullptr;
};

class TActionScopeDataSizeDown : public TCustomActionScopeDataSize {
  Q_OBJECT
 public:
  explicit TActionScopeDataSizeDown(QObject* owner = nullptr) : TCustomActionScopeDataSize(owner, false) {}
};
class TActionScopeDataSizeUp : public TCustomActionScopeDataSize {
  Q_OBJECT
 public:
  explicit TActionScopeDataSizeUp(QObject* owner = nullptr) : TCustomActionScopeDataSize(owner, true) {}
};

// The next sample frequency with the record length that keeps the measurement time, announced
// together.
class TCustomActionScopeTimeResolution : public TCustomActionScopeNext {
  Q_OBJECT

 public:
  TCustomActionScopeTimeResolution(QObject* owner, bool up);
  bool Execute() override;

 protected:
  void SetScopeHWNext(ISettings* settings) override;
  void ScopeHWNextChanged(TSettingMask changes) override;

 private:
  bool FUp;
};

class TActionScopeTimeResolutionDown : public TCustomActionScopeTimeResolution {
  Q_OBJECT
 public:
  explicit TActionScopeTimeResolutionDown(QObject* owner = nullptr) : TCustomActionScopeTimeResolution(owner, false) {}
};
class TActionScopeTimeResolutionUp : public TCustomActionScopeTimeResolution {
  Q_OBJECT
 public:
  explicit TActionScopeTimeResolutionUp(QObject* owner = nullptr) : TCustomActionScopeTimeResolution(owner, true) {}
};

// 1-2-5 steps of the time per division (ten divisions) in block mode, between 100 samples at
// the highest sample frequency and the longest record.
class TCustomActionScopeTimePerDiv : public TCustomActionScopeNext {
  Q_OBJECT

 public:
  TCustomActionScopeTimePerDiv(QObject* owner, bool up);
  bool Execute() override;
  // Seconds per division: the lower limit of the down step, the upper one of the up step.
  double Limit() const { return FLimit; }

 protected:
  void ScopeHWNextChanged(TSettingMask changes) override;

 private:
  void UpdateLimit();
  bool FUp;
  double FLimit = 0;
};

class TActionScopeTimePerDivDown : public TCustomActionScopeTimePerDiv {
  Q_OBJECT
 public:
  explicit TActionScopeTimePerDivDown(QObject* owner = nullptr) : TCustomActionScopeTimePerDiv(owner, false) {}
};
class TActionScopeTimePerDivUp : public TCustomActionScopeTimePerDiv {
  Q_OBJECT
 public:
  explicit TActionScopeTimePerDivUp(QObject* owner = nullptr) : TCustomActionScopeTimePerDiv(owner, true) {}
};
