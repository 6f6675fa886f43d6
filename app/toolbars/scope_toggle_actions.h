#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Switches of a channel or instrument: auto ranging, Earthlock, the DC and AC couplings and
// their toggle, and the measure mode.

#include "toolbars/scope_actions.h"

// A setting that is on (not 0) or off; the button's image shows which.
class TCustomActionScopeToggle : public TCustomActionScopeNext {
  Q_OBJECT

 public:
  struct TToggleFaces {
    int Unchecked, Checked;
  };
  TCustomActionScopeToggle(QObject* owner, TSettingIndex setting, const QString& traceName, TToggleFaces images);
  bool Execute() override;

 protected:
  void SetScopeHWNext(ISettings* settings) override;
  void ScopeHWNextChanged(TSettingMask changes) override;

 private:
  TSettingIndex FSetting;
  QString FTraceName;
  TToggleFaces FImages;
};

class TActionScopeAutoRangingToggle : public TCustomActionScopeToggle {
  Q_OBJECT
 public:
  explicit TActionScopeAutoRangingToggle(QObject* owner = nullptr);
};

class TActionScopeEarthlockEnabledToggle : public TCustomActionScopeToggle {
  Q_OBJECT
 public:
  explicit TActionScopeEarthlockEnabledToggle(QObject* owner = nullptr);
};

// Coupling bit values: 1 DC volt, 2 AC volt, 4 DC ampere, 8 AC ampere.
class TCustomActionScopeCoupling : public TCustomActionScopeNext {
  Q_OBJECT

 public:
  explicit TCustomActionScopeCoupling(QObject* owner = nullptr) : TCustomActionScopeNext(owner) {}

 protected:
  void ScopeHWNextChanged(TSettingMask changes) override;
  // Checked for the coupling read; Enabled already follows SupportsSet.
  virtual void CouplingChanged(bool readable, int64_t coupling) = 0;
  void WriteCoupling(int64_t coupling);
};

// DC, or AC: the ampere coupling on an ampere channel, else the volt one (also when the
// coupling cannot be read).
class TCustomActionScopeCouplingDCOrAC : public TCustomActionScopeCoupling {
  Q_OBJECT

 public:
  TCustomActionScopeCouplingDCOrAC(QObject* owner, bool ac);
  bool Execute() override;

 protected:
  void SetScopeHWNext(ISettings* settings) override;
  void CouplingChanged(bool readable, int64_t coupling) override;

 private:
  bool FAC;
};

class TActionScopeCouplingDC : public TCustomActionScopeCouplingDCOrAC {
  Q_OBJECT
 public:
  explicit TActionScopeCouplingDC(QObject* owner = nullptr) : TCustomActionScopeCouplingDCOrAC(owner, false) {}
};

class TActionScopeCouplingAC : public TCustomActionScopeCouplingDCOrAC {
  Q_OBJECT
 public:
  explicit TActionScopeCouplingAC(QObject* owner = nullptr) : TCustomActionScopeCouplingDCOrAC(owner, true) {}
};

class TActionScopeCouplingDCACToggle : public TCustomActionScopeCoupling {
  Q_OBJECT

 public:
  explicit TActionScopeCouplingDCACToggle(QObject* owner = nullptr);
  bool Execute() override;

 protected:
  void SetScopeHWNext(ISettings* settings) override;
  void ScopeHWNextChanged(TSettingMask changes) override;
  void CouplingChanged(bool readable, int64_t coupling) override;
};

class TActionScopeMeasureMode : public TCustomActionScopeNext {
  Q_OBJECT

 public:
  explicit TActionScopeMeasureMode(QObject* owner = nullptr);
  bool Execute() override;

 protected:
  void SetScopeHWNext(ISettings* settings) override;
  void ScopeHWNextChanged(TSettingMask changes) override;
};
