#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings page of the graph area's icon size and of whether scale ranges leave references
// out. Apply gives the values to the graph options at once; Cancel gives back the loaded ones.

#include "coregui/uibase/settings_frame.h"

class QCheckBox;
class QComboBox;

class TSetGraphGeneral : public TSettingsFrame {
  Q_OBJECT

 public:
  explicit TSetGraphGeneral(QWidget* parent = nullptr);

  QComboBox* IconSize() const { return cbIconSize; }
  QCheckBox* IgnoreRefDataRange() const { return chkIgnoreRefDataRange; }
  QCheckBox* IgnoreRefBaseRange() const { return chkIgnoreRefBaseRange; }

  void Apply() override;
  void Cancel() override;

 protected:
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;
  void UpdateState() override;

 private:
  struct TGraphGeneralValues {
    int32_t iconSize = 16;
    bool ignoreRefDataRange = false;
    bool ignoreRefBaseRange = false;
  };
  void Show(const TGraphGeneralValues& values);
  bool DiffersFrom(const TGraphGeneralValues& values) const;

  TGraphGeneralValues FOriginal;
  TGraphGeneralValues FCurrent;
  QComboBox* cbIconSize;
  QCheckBox* chkIgnoreRefDataRange;
  QCheckBox* chkIgnoreRefBaseRange;
};
