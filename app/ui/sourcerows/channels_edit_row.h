#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The first row of an instrument's settings window: one link per channel that opens the
// channel's settings.

#include "ui/editrows/edit_row_frame.h"

#include <memory>

class IInstrument;
class QLabel;

class TChannelsEditRowFrame : public TCustomEditRowFrame {
 public:
  explicit TChannelsEditRowFrame(QWidget* owner);
  ~TChannelsEditRowFrame() override;
  static TChannelsEditRowFrame* CreateControl(IInstrument* AInstrument, QWidget* AParent);

  ComPtr<IInstrument> GetInstrument() const;
  void SetInstrument(IInstrument* value);

  int GetLeftWidthNeeded() override;
  void SetLeftWidth(int value) override;

  QLabel* lblName;
  QLabel* llChannels;

 private:
  void Refresh();
  void llChannelsLinkClick(const QString& link);

  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FSinkRef;
};
