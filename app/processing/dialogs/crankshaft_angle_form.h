#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The tool window of the crankshaft angle measurement: the channel of the crank sensor and,
// with the pressure input configured, of a pressure sensor (a volt signal gets a low-pass and
// gain/offset chain that turns it into pressure), edit rows of the block and a picture of the
// chosen angle form. New blocks take their pressure settings from the INI section
// "CrankShaftAngleDialog", which is only read.

#include "processing/dialogs/pulse_tool_dialog.h"

#include <memory>

class IChannel;
class TKxChangedEventSinkMulti;
class ISource;
class QLabel;

class TCrankShaftAngleForm : public TPulseToolDialog {
 public:
  TCrankShaftAngleForm(IInstrument* instrument, QWidget* owner);
  ~TCrankShaftAngleForm() override;
  QLabel* lblSource2 = nullptr;
  QComboBox* cbSource2 = nullptr;
  QLabel* imgExplanation = nullptr;
  QLabel* lblDescription = nullptr;

 protected:
  TCustomMIMO* BlockOf(IInterface* object) override;
  ComPtr<TCustomMIMO> NewBlock() override;
  void BuildRows() override;
  void UpdateDescription() override;
  void NoSourceChosen() override;
  void BlockCreated(TCustomMIMO* block) override;
  void ChannelConnected() override;

 private:
  void Source2Changed(int index);
  void EnableSource2(bool enabled);

  // The settings the description and picture tell of.
  std::unique_ptr<TKxChangedEventSinkMulti> FDescribedItems;
};

// The pressure source of a channel: a data collector's first output, or the end of the
// low-pass and gain/offset chain the dialog built behind it; the channel itself otherwise.
ComPtr<ISource> FindPressureSource(IChannel* channel);
bool IsPressureSource(ISource* source, IChannel* channel);
