#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Looks for the trigger property windows the attachments keep, as the tests of the windows see them.

#include "ui/triggerforms/trigger_form_attachments.h"
#include "ui/triggerforms/trigger_window.h"

#include <QApplication>

// The window attached to a trigger or trigger input; null while it has none.
inline TTriggerWindow* TriggerWindowOf(IInterface* subject) {
  const auto* attachment = TCustomObjectAttachment::TryGetFor<TFormAttachementTriggerProperties>(subject);
  return attachment ? attachment->TriggerForm() : nullptr;
}

inline int VisibleTriggerWindows() {
  int count = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (dynamic_cast<TTriggerWindow*>(w) && w->isVisible()) ++count;
  return count;
}
