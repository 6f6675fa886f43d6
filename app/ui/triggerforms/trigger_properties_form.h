#pragma once
// The window of one trigger: a channel's trigger or a trigger input shows its trigger settings;
// an instrument's trigger shows the trigger system (the instrument's trigger settings, those of
// its trigger inputs and its trigger outputs). The rows are the items the instrument or channel
// publishes for those settings. The window frees itself when closed and closes when its trigger
// goes away.

#include "coregui/uibase/own_dialog.h"
#include "core/objects/interfaces.h"

#include <functional>
#include <memory>

class ITrigger;
class TKxObjectEditRows;
class TObjectRef;

class TTriggerPropertiesForm : public TOwnDialog {
 public:
  TTriggerPropertiesForm(ITrigger* ATrigger, QWidget* AOwner);
  ~TTriggerPropertiesForm() override;

  // Null once the trigger has gone.
  ComPtr<ITrigger> Trigger() const;
  TKxObjectEditRows* Rows() const { return FRows; }
  // Whether the window shows an instrument's trigger system.
  bool IsTriggerSystem() const { return FTriggerSystem; }

  // Runs once, while the window is still whole: when it is closed, or when it is destroyed by
  // another road (with its owner); not when it closes because its trigger went away.
  std::function<void()> OnClosing;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ReportClosing();

  TKxObjectEditRows* FRows = nullptr;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FTriggerRef;
  bool FTriggerSystem = false;
};

// The caption: the owner's name (alias when set, else short name and number), for a trigger
// input "." and the input's name, then " - " and the window kind's text.
QString TriggerPropertiesCaption(ITrigger* ATrigger);
