#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The window of one channel's trigger or trigger input: its trigger properties bound to it. It
// frees itself when closed and closes when its trigger goes away.

#include "ui/triggerforms/trigger_window.h"

class ITrigger;
class TTriggerPropertiesFrameConnected;

class TTriggerPropertiesForm : public TTriggerWindow {
 public:
  TTriggerPropertiesForm(ITrigger* ATrigger, QWidget* AOwner);

  bool IsTriggerSystem() const override { return false; }

  TTriggerPropertiesFrameConnected* TriggerPropertiesFrameConnected = nullptr;
};
