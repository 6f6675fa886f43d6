#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The window of an instrument's trigger system, bound to the instrument's trigger. It frees
// itself when closed and closes when the instrument goes away.

#include "ui/triggerforms/trigger_window.h"

class IInstrumentTrigger;
class TTriggerSystemConnectedFrame;

class TTriggerSystemForm : public TTriggerWindow {
 public:
  TTriggerSystemForm(IInstrumentTrigger* ATrigger, QWidget* AOwner);

  bool IsTriggerSystem() const override { return true; }
  bool SourceAdvanced() const override;
  void SetSourceAdvanced(bool value) override;
  void SelectSourceAdvanced() override;

  TTriggerSystemConnectedFrame* TriggerSystemConnectedFrame = nullptr;
};
