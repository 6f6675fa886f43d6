#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The WAV format's options: largest resolution, channel count and sample rate.

#include "sinks/datafiles/save_options_frame.h"

class TShadowComboBox;

class TWAVSaveOptionsFrame : public TCustomSaveOptionsFrame {
 public:
  explicit TWAVSaveOptionsFrame(QWidget* parent = nullptr);
  // 8, 16, 32, 64 bits.
  TShadowComboBox* ResolutionCombo() const { return FResolutionCombo; }
  // 1 to 32 channels.
  TShadowComboBox* ChannelCountCombo() const { return FChannelCountCombo; }
  // Nearest standard rate, rate of the source, then the standard rates.
  TShadowComboBox* SampleFrequencyCombo() const { return FSampleFrequencyCombo; }

 protected:
  void FillLists() override;

 private:
  TShadowComboBox* FResolutionCombo;
  TShadowComboBox* FChannelCountCombo;
  TShadowComboBox* FSampleFrequencyCombo;
};
