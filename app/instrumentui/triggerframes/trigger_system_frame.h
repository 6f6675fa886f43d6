#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger system of one instrument: the source in use, the time-out, the pre-samples and
// whether they must be valid. Picking one source makes it the only one used and shows its trigger
// properties below; the advanced entry shows the input diagram, in which sources are combined.

#include "core/objects/interfaces.h"

#include <QWidget>

#include <functional>
#include <memory>

class IInstrumentTrigger;
class IInstrumentTriggerSettings;
class IInterface;
class ITrigger;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TObjectRef;
class TTriggerInputConnectedFrame;
class TTriggerPropertiesFrameConnected;

class TTriggerSystemConnectedFrame : public QWidget {
 public:
  explicit TTriggerSystemConnectedFrame(QWidget* AOwner = nullptr);
  ~TTriggerSystemConnectedFrame() override;

  // Interface of this area; no caller in the program yet.
  const ComPtr<IInstrumentTrigger>& InstrumentTrigger() const { return FInstrumentTrigger; }
  void SetInstrumentTrigger(IInstrumentTrigger* Value);

  // Whether the advanced entry is selected. Writing false returns to the entry the sources' use
  // gives.
  bool SourceAdvanced() const;
  void SetSourceAdvanced(bool Value);
  void SelectSourceAdvanced();

  // After the bound instrument trigger went away and the frame let go of it.
  std::function<void(TTriggerSystemConnectedFrame* Sender)> OnTriggerHiding;

  QWidget* pnlTop = nullptr;
  QLabel* lblSource = nullptr;
  QComboBox* cbSource = nullptr;
  QLabel* lblTimeout = nullptr;
  QLineEdit* edtTimeOut = nullptr;
  QToolButton* btnTimeoutDown = nullptr;
  QToolButton* btnTimeoutUp = nullptr;
  QCheckBox* chkTimeoutInfinite = nullptr;
  QLabel* lblPreSamples = nullptr;
  QLineEdit* edtPreSamples = nullptr;
  QToolButton* btnPreSamplesDown = nullptr;
  QToolButton* btnPreSamplesUp = nullptr;
  QCheckBox* chkPresamplesValid = nullptr;
  QWidget* pnlMain = nullptr;
  TTriggerInputConnectedFrame* TriggerInputConnectedFrame = nullptr;
  TTriggerPropertiesFrameConnected* TriggerPropertiesFrameConnected = nullptr;

 private:
  static void TriggerSettingsHandler(void* self, IInterface* sender, uint64_t mask);
  void TriggerSettingsChanged(uint64_t mask);
  ComPtr<IInstrumentTriggerSettings> Next() const;
  void FillSources();
  void SelectSource();
  void UpdateSource();
  void UpdateTimeOut();
  void UpdatePreSamples();
  void UpdatePreSamplesValid();
  void UpdateLayout();
  void SourcePicked(int entry);
  void TimeOutEntered();
  void PreSamplesEntered();
  void StepTimeOut(bool up);
  void StepPreSamples(bool up);
  void TriggerHiding();
  bool NativeHoldOff() const;
  int AdvancedEntry() const;
  // The trigger of the source at a position of the source list, and its channel's index (-1 for
  // a trigger input).
  ComPtr<ITrigger> SourceTrigger(int position, int* channel = nullptr) const;

  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FObjectRef;
  ComPtr<IInstrumentTrigger> FInstrumentTrigger;
  bool FForceSourceMultiple = false;
  bool FSourceChanging = false;
};
