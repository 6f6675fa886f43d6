#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the trigger attachments know of a trigger window, without the windows themselves: those
// live in a later area, which installs the factory that makes them. A trigger system window also
// has the advanced source entry of its source list.

#include "coregui/uibase/own_dialog.h"

#include <QString>

#include <functional>

class IInterface;
class ITrigger;

class TTriggerWindow : public TOwnDialog {
 public:
  explicit TTriggerWindow(QWidget* AOwner);
  ~TTriggerWindow() override;

  virtual bool IsTriggerSystem() const = 0;
  // Only a trigger system window has an advanced source entry; the others answer false.
  virtual bool SourceAdvanced() const { return false; }
  virtual void SetSourceAdvanced(bool) {}
  virtual void SelectSourceAdvanced() {}

  // Runs once, while the window is still whole: when it is closed, or when it is destroyed by
  // another road (with its owner); not when it closes because its trigger went away.
  std::function<void()> OnClosing;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The trigger went away: nobody is left to tell, the window just closes.
  void CloseForGoneTrigger();

 private:
  void ReportClosing();
};

// Makes the window of a subject (a channel's trigger, a trigger input or an instrument's trigger),
// bound to it and not yet shown; null for subjects that have no trigger window.
using TTriggerWindowFactory = std::function<TTriggerWindow*(IInterface* ASubject, QWidget* AOwner)>;
void InstallTriggerWindowFactory(TTriggerWindowFactory AFactory);
// Null without an installed factory.
TTriggerWindow* NewTriggerWindow(IInterface* ASubject, QWidget* AOwner);

// A trigger system window shows an instrument's trigger; a trigger input, also one that answers
// as an instrument trigger, gets a properties window.
bool ShowsTriggerSystem(ITrigger* ATrigger);
// The owner's name (alias when set, else short name and number), for a trigger input "." and the
// input's name, then " - " and the trigger-properties text.
QString TriggerWindowCaption(ITrigger* ATrigger);
