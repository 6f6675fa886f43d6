#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The tool window that sets up a duty-cycle block on a channel of the instrument, with pictures
// of the normal and the inverted duty cycle.

#include "processing/dialogs/pulse_tool_dialog.h"

class QLabel;

class TDutyCycleForm : public TPulseToolDialog {
 public:
  TDutyCycleForm(IInstrument* instrument, QWidget* owner);
  QLabel *imgNormal = nullptr, *lblNormalTitle = nullptr, *lblNormalDesc = nullptr;
  QLabel *imgInverted = nullptr, *lblInvertedTitle = nullptr, *lblInvertedDesc = nullptr;

 protected:
  TCustomMIMO* BlockOf(IInterface* object) override;
  ComPtr<TCustomMIMO> NewBlock() override;
  void BuildRows() override;
  void UpdateDescription() override;
};
