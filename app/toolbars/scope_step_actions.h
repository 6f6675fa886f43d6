#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Start, one shot, and the steps through the channel's range list and the instrument's
// resolution list.

#include "toolbars/scope_actions.h"

// The start and one-shot buttons switch between a start face and a stop face; the face that
// shows says what a press does. The request shows at once from the next settings, before the
// instrument confirms it in the current ones.
class TCustomActionScopeStart : public TCustomActionScopeCurrentNext {
  Q_OBJECT

 public:
  static constexpr int kStopImage = 133;
  TCustomActionScopeStart(QObject* owner, bool oneShot);
  bool Execute() override;

 protected:
  void SetScopeHWCurrent(ISettings* settings) override;
  void ScopeHWCurrentChanged(TSettingMask changes) override;
  void ScopeHWNextChanged(TSettingMask changes) override;

 private:
  void ShowFace(bool stop, bool enabled);
  // What a measurement of count (1: a single one; other: continuous) shows, requested in the
  // next settings or confirmed in the current ones.
  void ShowMeasuring(int64_t count, bool confirmed);
  bool FOneShot;
};

class TActionScopeStart : public TCustomActionScopeStart {
  Q_OBJECT
 public:
  explicit TActionScopeStart(QObject* owner = nullptr) : TCustomActionScopeStart(owner, false) {}
};

class TActionScopeOneShot : public TCustomActionScopeStart {
  Q_OBJECT
 public:
  explicit TActionScopeOneShot(QObject* owner = nullptr) : TCustomActionScopeStart(owner, true) {}
};

// A step to the next entry of an ascending list of values: the value setting, the list setting
// (the entry's index in, the entry out) and the count setting. Down never picks the top entry,
// up never entry 0.
class TCustomActionScopeListStep : public TCustomActionScopeNext {
  Q_OBJECT

 public:
  struct TListSettings {
    TSettingIndex Value, Entry, Count;
  };
  TCustomActionScopeListStep(QObject* owner, TListSettings settings, bool up, const QString& traceName);
  bool Execute() override;

 protected:
  void SetScopeHWNext(ISettings* settings) override;
  void ScopeHWNextChanged(TSettingMask changes) override;

 private:
  TListSettings FSettings;
  bool FUp;
  QString FTraceName;
};

class TCustomActionScopeRange : public TCustomActionScopeListStep {
  Q_OBJECT
 public:
  TCustomActionScopeRange(QObject* owner, bool up);
};
class TActionScopeRangeDown : public TCustomActionScopeRange {
  Q_OBJECT
 public:
  explicit TActionScopeRangeDown(QObject* owner = nullptr) : TCustomActionScopeRange(owner, false) {}
};
class TActionScopeRangeUp : public TCustomActionScopeRange {
  Q_OBJECT
 public:
  explicit TActionScopeRangeUp(QObject* owner = nullptr) : TCustomActionScopeRange(owner, true) {}
};

class TCustomActionScopeResolution : public TCustomActionScopeListStep {
  Q_OBJECT
 public:
  TCustomActionScopeResolution(QObject* owner, bool up);
};
class TActionScopeResolutionDown : public TCustomActionScopeResolution {
  Q_OBJECT
 public:
  explicit TActionScopeResolutionDown(QObject* owner = nullptr) : TCustomActionScopeResolution(owner, false) {}
};
class TActionScopeResolutionUp : public TCustomActionScopeResolution {
  Q_OBJECT
 public:
  explicit TActionScopeResolutionUp(QObject* owner = nullptr) : TCustomActionScopeResolution(owner, true) {}
};
