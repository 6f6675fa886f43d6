#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The labels of the instrument and channel toolbars: the instrument's name, sample frequency,
// record length, measurement time and time per division, resolution, and a channel's bandwidth,
// range and units per division. Each shows its value as caption and "name: value" as hint,
// "-" for a setting that cannot be read; a click opens the setting's menu.

#include "toolbars/scope_item_bases.h"

#include <cstdint>

// The instrument's name as set at binding: the alias when set, else the name (or the short
// name) with the serial number.
class TItemScopeLabelName : public TCustomLabelItemScope {
  Q_OBJECT

 public:
  explicit TItemScopeLabelName(QObject* owner = nullptr, bool useShortName = false);
  void Bind(IInterface* object) override;

 private:
  QString NameText(IInterface* object) const;

  bool FUseShortName;
};

class TItemScopeLabelNameShort : public TItemScopeLabelName {
  Q_OBJECT
 public:
  explicit TItemScopeLabelNameShort(QObject* owner = nullptr) : TItemScopeLabelName(owner, true) {}
};

// A label of one value computed from some settings: visible when the settings are natively
// readable, enabled while the value's setting can be written.
class TCustomItemScopeValueLabel : public TCustomLabelItemScopeNext {
  Q_OBJECT

 public:
  // nameID: the text of the hint's name; valueSettings: what redoes the value text.
  TCustomItemScopeValueLabel(QObject* owner, uint32_t nameID, TSettingMask valueSettings);

 protected:
  void SetScopeHWNext(ISettings* settings) override;
  int ScopeHWNextChanged(TSettingMask changes) override;
  virtual bool NativelyShown() const = 0;
  virtual bool EnabledNow() const = 0;
  // The enabling follows these settings' changes.
  virtual TSettingMask EnablingSettings() const;
  virtual QString ValueText() const = 0;
  virtual QString Caption(const QString& value) const { return value; }

 private:
  uint32_t FNameID;
  TSettingMask FValueSettings;
};

// A label of one setting that is read, written and shown alike.
class TCustomItemScopeSettingLabel : public TCustomItemScopeValueLabel {
  Q_OBJECT

 public:
  // alsoShownBy: further settings whose change redoes the value text.
  TCustomItemScopeSettingLabel(QObject* owner, uint32_t nameID, TSettingIndex setting, TSettingMask alsoShownBy = 0);

 protected:
  bool NativelyShown() const override { return Next().NativeReadable(FSetting); }
  bool EnabledNow() const override { return Next().CanWrite(FSetting); }
  TSettingIndex Setting() const { return FSetting; }

 private:
  TSettingIndex FSetting;
};

class TItemScopeLabelSampleFrequency : public TCustomItemScopeSettingLabel {
  Q_OBJECT
 public:
  explicit TItemScopeLabelSampleFrequency(QObject* owner = nullptr);

 protected:
  QString ValueText() const override;
};

class TItemScopeLabelDataSize : public TCustomItemScopeSettingLabel {
  Q_OBJECT
 public:
  explicit TItemScopeLabelDataSize(QObject* owner = nullptr);

 protected:
  QString ValueText() const override;
};

class TItemScopeLabelResolution : public TCustomItemScopeSettingLabel {
  Q_OBJECT
 public:
  explicit TItemScopeLabelResolution(QObject* owner = nullptr);

 protected:
  QString ValueText() const override;
};

// The measurement time divided by a number of divisions, from the measurement-time setting or
// from record length and sample frequency; changeable in block mode only.
class TCustomItemScopeLabelMeasurementTime : public TCustomItemScopeValueLabel {
  Q_OBJECT

 public:
  TCustomItemScopeLabelMeasurementTime(QObject* owner, double divisionCountHorizontal, const QString& unit);

 protected:
  bool NativelyShown() const override;
  bool EnabledNow() const override;
  TSettingMask EnablingSettings() const override;
  QString ValueText() const override;
  QString Caption(const QString& value) const override { return TwoLines(value); }

 private:
  double FDivisionCountHorizontal;
  QString FUnitString;
};

class TItemScopeLabelMeasurementTime : public TCustomItemScopeLabelMeasurementTime {
  Q_OBJECT
 public:
  explicit TItemScopeLabelMeasurementTime(QObject* owner = nullptr);
};

class TItemScopeLabelTimePerDiv : public TCustomItemScopeLabelMeasurementTime {
  Q_OBJECT
 public:
  explicit TItemScopeLabelTimePerDiv(QObject* owner = nullptr);
};

class TItemScopeLabelBandwidth : public TCustomItemScopeSettingLabel {
  Q_OBJECT
 public:
  explicit TItemScopeLabelBandwidth(QObject* owner = nullptr);

 protected:
  bool NativelyShown() const override;
  QString ValueText() const override;
};

// The range and its division follow the coupling too: its unit, and the ohm coupling's division.
class TItemScopeLabelRange : public TCustomItemScopeSettingLabel {
  Q_OBJECT
 public:
  explicit TItemScopeLabelRange(QObject* owner = nullptr);

 protected:
  QString ValueText() const override;
  QString Caption(const QString& value) const override;
};

class TItemScopeLabelUnitPerDiv : public TCustomItemScopeSettingLabel {
  Q_OBJECT
 public:
  explicit TItemScopeLabelUnitPerDiv(QObject* owner = nullptr);

 protected:
  QString ValueText() const override;
  QString Caption(const QString& value) const override { return TwoLines(value); }
};

// The unit text of the channel's coupling; empty when the coupling cannot be read.
QString CouplingUnitOf(const TFollowedSettings& settings);
