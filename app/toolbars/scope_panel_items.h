#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument toolbar's panels of two stacked values: name over serial number (red while the
// instrument measures, for the instruments that measure on their own), measurement time over
// sample frequency and record length, and record length over sample frequency and resolution.

#include "toolbars/followed_settings.h"
#include "toolbars/scope_item_bases.h"

// "Name" over the serial number, set at binding. For an instrument of device kind 1 label 0
// turns red with a yellow font while a measurement runs on the instrument's current settings.
class TItemScopePanelNameSerial : public TCustomPanelItemScopeNext {
  Q_OBJECT

 public:
  explicit TItemScopePanelNameSerial(QObject* owner = nullptr, bool useShortName = false);
  void SetScopeHW(IScopeHW* value) override;

 private:
  void RunningChanged(TSettingMask changes);

  bool FUseShortName;
  TFollowedSettings FRunning;
};

class TItemScopePanelNameShortSerial : public TItemScopePanelNameSerial {
  Q_OBJECT
 public:
  explicit TItemScopePanelNameShortSerial(QObject* owner = nullptr) : TItemScopePanelNameSerial(owner, true) {}
};

class TItemScopePanelTimebase : public TCustomPanelItemScopeNext {
  Q_OBJECT
 public:
  explicit TItemScopePanelTimebase(QObject* owner = nullptr);

 protected:
  int ScopeHWNextChanged(TSettingMask changes) override;
};

// Record length over sample frequency, with the resolution when withResolution.
class TItemScopePanelSizeFreqRes : public TCustomPanelItemScopeNext {
  Q_OBJECT
 public:
  explicit TItemScopePanelSizeFreqRes(QObject* owner = nullptr, bool withResolution = true);

 protected:
  int ScopeHWNextChanged(TSettingMask changes) override;

 private:
  bool FWithResolution;
};

class TItemScopePanelSizeFreq : public TItemScopePanelSizeFreqRes {
  Q_OBJECT
 public:
  explicit TItemScopePanelSizeFreq(QObject* owner = nullptr) : TItemScopePanelSizeFreqRes(owner, false) {}
};

// A record length as a count: powers of two from 1024 on in 1024-based multiples ("16 Ki").
QString RecordLengthCountText(int64_t length);
