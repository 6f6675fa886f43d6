#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Trigger windows hang on their trigger: one attachment holds the open window (at most one per
// trigger, made on demand and stored with the desktop so that a loaded desktop reopens it), a
// second one keeps the window's last place and always-on-top state once it is closed and applies
// them when it opens again.

#include "ui/attachments/form_attachments.h"

class IInterface;
class TTriggerWindow;

class TFormAttachementTriggerProperties : public TFormAttachement {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{2AA8395A-D70E-4C76-AD1A-650E30DBA653}");
  // Opens the subject's window, made by the installed window factory.
  explicit TFormAttachementTriggerProperties(IInterface* ASubject);
  ~TFormAttachementTriggerProperties() override;

  QUuid ClassGUID() const override { return kClassGUID; }
  TTriggerWindow* TriggerForm() const;
  // The place, then "ATOP" and, for a trigger system window, "TSAV": a missing chunk leaves the
  // window's state as it is.
  uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk) override;
  uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk) override;

 private:
  // The window closes: its state goes to the subject's state attachment, and this attachment
  // goes with the window.
  void WindowClosing();
};

class TFormStateAttachementTriggerProperties : public TFormStateAttachement {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6372D0E1-2805-440C-B039-D1DF4015DDBF}");
  explicit TFormStateAttachementTriggerProperties(IInterface* ASubject) : TFormStateAttachement(ASubject) {}

  QUuid ClassGUID() const override { return kClassGUID; }
  bool AlwaysOnTop() const { return FAlwaysOnTop; }
  void SetAlwaysOnTop(bool value) { FAlwaysOnTop = value; }
  // Kept for the stored desktop ("TSAV"); nothing here sets or applies it.
  bool SourceAdvanced() const { return FSourceAdvanced; }
  void SetSourceAdvanced(bool value) { FSourceAdvanced = value; }

  // The place, then "ATOP" and "TSAV"; missing chunks leave the values as they are.
  uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk) override;
  uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk) override;

 private:
  bool FAlwaysOnTop = true;
  bool FSourceAdvanced = false;
};

// Brings the subject's trigger window to the front, opening it when there is none, and on a
// trigger system window selects the advanced source when asked. Subjects that are no trigger are
// ignored.
void ShowTriggerPropertiesForm(IInterface* ASubject, bool ASelectAdvanced);
// True when the subject had a window, which is now closed.
bool CloseTriggerPropertiesForm(IInterface* ASubject);
void ToggleTriggerPropertiesForm(IInterface* ASubject);

// Registers both kinds with the desktop's attachments and installs the window on the hooks of
// the trigger-properties action and of the graphs' trigger symbols.
void RegisterTriggerPropertiesForms();
