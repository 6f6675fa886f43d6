#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The binary format's options: the output data type.

#include "sinks/datafiles/save_options_frame.h"

class TShadowComboBox;

class TBINSaveOptionsFrame : public TCustomSaveOptionsFrame {
 public:
  explicit TBINSaveOptionsFrame(QWidget* parent = nullptr);
  // The ten type names, INT8 to FLOAT64.
  TShadowComboBox* DataTypeCombo() const { return FDataTypeCombo; }

 protected:
  void FillLists() override;

 private:
  TShadowComboBox* FDataTypeCombo;
};
