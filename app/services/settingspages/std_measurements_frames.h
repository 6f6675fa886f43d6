#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The cursor window pages and the meter's measurement page: whether cursor value tables choose
// their digit counts themselves, and the standard measurements that new cursor value tables and
// new meters show.

#include "core/objects/shared_records.h"
#include "coregui/uibase/settings_frame.h"

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

class TCursorWindowFrame : public TSettingsFrame {
  Q_OBJECT

 public:
  explicit TCursorWindowFrame(QWidget* parent = nullptr);
  QCheckBox* AutoDigitCountBox() const { return chkAutoDigitCount; }
  void Apply() override;
  void Cancel() override;

 protected:
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;
  void UpdateState() override;

 private:
  QCheckBox* chkAutoDigitCount;
  bool FOriginalAutoDigitCount = true;
  bool FCurrentAutoDigitCount = true;
};

class TStdMeasurementsFrame : public TSettingsFrame {
  Q_OBJECT

 public:
  QTreeWidget* MeasurementList() const { return lvMeasurements; }
  TStdMeasurements Measurements() const { return FMeasurements; }
  void Apply() override;
  void Cancel() override;

 protected:
  TStdMeasurementsFrame(const QString& iniSection, TStdMeasurements defaults, TStdMeasurements notAllowed,
                        QWidget* parent);
  // Gives the set to the default it stands for.
  virtual void ApplyMeasurements(TStdMeasurements set) = 0;

  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;
  void UpdateState() override;

 private:
  void MeasurementCheckChange(QTreeWidgetItem* item);
  void ShowMeasurementChecks();

  QTreeWidget* lvMeasurements;
  QString FIniSection;
  TStdMeasurements FStdMeasurementsDefault, FNotAllowedMeasurements;
  TStdMeasurements FMeasurements = 0, FOriginalMeasurements = 0, FAppliedMeasurements = 0;
};

class TCursorWindowStdMeasurementsFrame : public TStdMeasurementsFrame {
  Q_OBJECT

 public:
  explicit TCursorWindowStdMeasurementsFrame(QWidget* parent = nullptr);

 protected:
  void ApplyMeasurements(TStdMeasurements set) override;
};

class TMeterStdMeasurementsFrame : public TStdMeasurementsFrame {
  Q_OBJECT

 public:
  explicit TMeterStdMeasurementsFrame(QWidget* parent = nullptr);

 protected:
  void ApplyMeasurements(TStdMeasurements set) override;
};
