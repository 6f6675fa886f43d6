#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger input diagram bound to an instrument's trigger: one row per channel that can
// trigger, then one per trigger input, kept in step with the next settings, which receive every
// change the user makes. The panel unbinds itself when the instrument goes away.

#include "core/objects/interfaces.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class IInstrumentTrigger;
class ITrigger;
class ITriggerInputSettings;
class TInputItem;
class TObjectRef;
class TTriggerInputFrame;

class TTriggerInputConnectedFrame : public QWidget {
 public:
  explicit TTriggerInputConnectedFrame(QWidget* AOwner = nullptr);
  ~TTriggerInputConnectedFrame() override;

  // Interface of this area; no caller in the program yet.
  ComPtr<IInstrumentTrigger> InstrumentTrigger() const { return FInstrumentTrigger; }
  // Binds, or with null unbinds.
  void SetInstrumentTrigger(IInstrumentTrigger* Value);

  TTriggerInputFrame* TriggerInputFrame() const { return FFrame; }

  // After the bound trigger went away and the panel unbound it.
  std::function<void(TTriggerInputConnectedFrame* Sender)> OnTriggerHiding;
  // After a row was refreshed from the instrument: the channel's index for a channel row, the
  // index among the trigger inputs for an input row.
  std::function<void(TTriggerInputConnectedFrame* Sender, int Index)> OnInputChanged;

 private:
  // Each row keeps its own source, so channels that cannot trigger shift no later row.
  struct TSourceRow {
    ComPtr<ITrigger> Trigger;
    ComPtr<ITriggerInputSettings> Settings;
    int Index;  // among the channels or among the trigger inputs
  };

  static void InstrumentTriggerChanged(void* data, IInterface* sender, uint64_t mask);
  static void SourceChanged(void* data, IInterface* sender, uint64_t mask);
  void Detach();
  void RefreshInstrumentTrigger(uint64_t mask);
  void RefreshSource(IInterface* settings, uint64_t mask);
  void InputUpdated(TInputItem* Item);
  void ClearOtherUsed(ITriggerInputSettings* Kept);
  void TriggerHiding();

  TTriggerInputFrame* FFrame;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FObjectRef;
  ComPtr<IInstrumentTrigger> FInstrumentTrigger;
  std::vector<TSourceRow> FRows;
};
