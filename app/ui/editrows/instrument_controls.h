#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The panels of instruments, instrument channels and the gain/offset block: builders that lay
// out their rows (grouped settings in group boxes, the auto-range pair on a range slider, the
// channel's instrument link and filter switch), and the action that opens a trigger's
// properties window.

#include "coregui/uibase/kx_interface_item_external.h"

#include <QUuid>

#include <functional>

class ISettings;
class ITrigger;
class TObjectRef;
class QWidget;

// Opens the trigger properties window of the trigger in front; installed by the settings
// windows, which are built later. Until then the action does nothing.
using TShowTriggerPropertiesForm = std::function<void(ITrigger* ATrigger, bool bSelectAdvancedSource)>;
void InstallShowTriggerPropertiesForm(TShowTriggerPropertiesForm hook);

// An action on one trigger: enabled while the trigger's next settings can be set. A trigger that
// is part of an instrument is followed through the instrument, which tells when it goes away.
class TTriggerPropertiesAction : public TKxInterfaceItemExternal, public virtual IKxAction {
 public:
  TTriggerPropertiesAction(ITrigger* ATrigger, IInterface* AController);
  ~TTriggerPropertiesAction() override;
  void Execute() override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  static void NextSettingsChanged(void* data, IInterface* sender, uint64_t mask);
  void UpdateEnabled();
  // Removes the change handler while the settings still exist.
  void DetachFromSettings();

  ComPtr<ISettings> FNextSettings;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FTriggerOwnerRef;
};

void BuildInstrumentEditRows(IInterface* AObject, QWidget* AParent);
void BuildChannelEditRows(IInterface* AObject, QWidget* AParent);
void BuildGainOffsetEditRows(IInterface* AObject, QWidget* AParent);

// Registers the three builders for the instrument, channel and gain/offset classes.
void RegisterInstrumentControls();
