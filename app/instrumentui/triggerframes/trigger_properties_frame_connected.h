#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger properties frame bound to one live trigger (a channel's trigger or a trigger input):
// it loads the trigger's next settings, follows every later change of them, of the channel's
// coupling, range, unit and probe gain, and writes every edit back. When the trigger goes away the
// frame lets go of it and says so.

#include "core/objects/interfaces.h"

#include <QWidget>

#include <functional>
#include <memory>

class IChannelSettings;
class IInterface;
class IProbeGainWorkAround;
class ISource;
class ITrigger;
class ITriggerSettings;
class TObjectRef;
class TSourceEventsSingleSink;
class TTriggerPropertiesFrame;

class TTriggerPropertiesFrameConnected : public QWidget {
 public:
  explicit TTriggerPropertiesFrameConnected(QWidget* AOwner = nullptr);
  ~TTriggerPropertiesFrameConnected() override;

  TTriggerPropertiesFrame* TriggerPropertiesFrame = nullptr;

  const ComPtr<ITrigger>& Trigger() const { return FTrigger; }
  // Binds the trigger, or with null lets go; the trigger already bound changes nothing.
  void SetTrigger(ITrigger* Value);

  // After the bound trigger went away and the frame let go of it.
  std::function<void(TTriggerPropertiesFrameConnected* Sender)> OnTriggerHiding;

 private:
  void Detach();
  void TriggerSettingsChanged(uint64_t mask);
  void ChannelSettingsChanged(uint64_t mask);
  void ProbeGainChanged();
  void FrameChanged();
  void TriggerHiding();
  static void TriggerSettingsHandler(void* self, IInterface* sender, uint64_t mask);
  static void ChannelSettingsHandler(void* self, IInterface* sender, uint64_t mask);
  static void ProbeGainHandler(void* self, IInterface* sender, IInterface* arg);

  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FObjectRef;
  ComPtr<ITrigger> FTrigger;
  ComPtr<ITriggerSettings> FTriggerSettings;
  // The channel's objects on which handlers were added, so they are removed from the same ones.
  ComPtr<IChannelSettings> FChannelSettings;
  ComPtr<IProbeGainWorkAround> FProbeGain;
  ComPtr<ISource> FSource;
  std::unique_ptr<TSourceEventsSingleSink> FSourceEvents;
};
