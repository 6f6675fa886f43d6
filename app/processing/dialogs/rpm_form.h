#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The tool window that sets up an RPM block on a channel of the instrument.

#include "processing/dialogs/pulse_tool_dialog.h"

class QLabel;

class TRPMForm : public TPulseToolDialog {
 public:
  TRPMForm(IInstrument* instrument, QWidget* owner);
  QLabel* lblDescription = nullptr;

 protected:
  TCustomMIMO* BlockOf(IInterface* object) override;
  ComPtr<TCustomMIMO> NewBlock() override;
  void BuildRows() override;
  void UpdateDescription() override;
  void NoSourceChosen() override;
};
