#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV format's options: column separator, the two optional columns, decimal separator and
// number format with its precision and digits.

#include "sinks/datafiles/save_options_frame.h"

class QCheckBox;
class TShadowComboBox;

class TASCIISaveOptionsFrame : public TCustomSaveOptionsFrame {
 public:
  explicit TASCIISaveOptionsFrame(QWidget* parent = nullptr);
  TShadowComboBox* ColumnSeparatorCombo() const { return FColumnSeparatorCombo; }
  QCheckBox* SampleNumberCheck() const { return FSampleNumberCheck; }
  QCheckBox* RelativeTimeCheck() const { return FRelativeTimeCheck; }
  TShadowComboBox* DecimalSeparatorCombo() const { return FDecimalSeparatorCombo; }
  TShadowComboBox* FloatFormatCombo() const { return FFloatFormatCombo; }
  // "1" to "15"; no selection until options are loaded.
  TShadowComboBox* FloatPrecisionCombo() const { return FFloatPrecisionCombo; }
  // "0" to "15"; no selection until options are loaded.
  TShadowComboBox* FloatDigitsCombo() const { return FFloatDigitsCombo; }

 protected:
  void FillLists() override;

 private:
  TShadowComboBox* FColumnSeparatorCombo;
  QCheckBox* FSampleNumberCheck;
  QCheckBox* FRelativeTimeCheck;
  TShadowComboBox* FDecimalSeparatorCombo;
  TShadowComboBox* FFloatFormatCombo;
  TShadowComboBox* FFloatPrecisionCombo;
  TShadowComboBox* FFloatDigitsCombo;
};
