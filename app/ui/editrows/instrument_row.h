#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The first row of a channel's panel: a link to the channel's instrument that opens the
// instrument's settings window. The row does not keep the instrument alive, and its link keeps
// the name the instrument had when it was set.

#include "ui/editrows/edit_row_frame.h"

class IInstrument;
class QLabel;

class TInstrumentEditRowFrame : public TCustomEditRowFrame {
 public:
  explicit TInstrumentEditRowFrame(QWidget* owner);
  ~TInstrumentEditRowFrame() override;
  static TInstrumentEditRowFrame* CreateControl(IInstrument* AInstrument, QWidget* parent);

  ComPtr<IInstrument> Instrument() const;
  void SetInstrument(IInstrument* value);
  void llInstrumentLinkClick();

  int GetLeftWidthNeeded() override;
  void SetLeftWidth(int value) override;

  QLabel* lblName = nullptr;
  QLabel* llInstrument = nullptr;

 private:
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FInstrumentRef;
};
