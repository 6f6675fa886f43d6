#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base scales under time, spectrum and bin graphs: each collects its full range from the
// spans of its sources after every burst of changes that can move them, and counts the sample
// steps the range holds.

#include "graph/source_scale.h"

// When set, base scales leave reference copies (memory holds and logs of them) out of their
// range as long as other sources give one.
extern bool IgnoreRefBaseRange;

class TSourceTimeScale : public TSourceScale {
  Q_OBJECT

 public:
  explicit TSourceTimeScale(QWidget* AOwner = nullptr);
  // After a range change, keep the visible window's width in seconds.
  bool VisibleRangeFixed = false;
  bool AbsoluteVal() const { return FAbsoluteVal; }
  void UpdateRange() override;

 protected:
  void DoEndUpdate() override;

 private:
  bool FAbsoluteVal = false;
};

class TSourceFreqScale : public TSourceScale {
  Q_OBJECT

 public:
  explicit TSourceFreqScale(QWidget* AOwner = nullptr);
  // The frequency of one bin of the finest source.
  double MinFreq() const { return FMinFreq; }
  void UpdateRange() override;
  double GetLnMinVal() const override;

 protected:
  void DoEndUpdate() override;
  void AxisTypeChanged() override;

 private:
  double FMinFreq = 0;
};

class TSourceBinScale : public TSourceScale {
  Q_OBJECT

 public:
  explicit TSourceBinScale(QWidget* AOwner = nullptr);
  void UpdateRange() override;

 protected:
  void DoEndUpdate() override;
};
