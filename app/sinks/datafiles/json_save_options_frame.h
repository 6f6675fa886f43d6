#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON format's options: whether settings and data are written.

#include "sinks/datafiles/save_options_frame.h"

class QCheckBox;

class TJSONSaveOptionsFrame : public TCustomSaveOptionsFrame {
 public:
  explicit TJSONSaveOptionsFrame(QWidget* parent = nullptr);
  QCheckBox* SaveSettings() const { return FSaveSettings; }
  QCheckBox* SaveData() const { return FSaveData; }

 private:
  QCheckBox* FSaveSettings;
  QCheckBox* FSaveData;
};
