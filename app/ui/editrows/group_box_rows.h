#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A row that frames a nested stack of rows under a caption. The creator sets the caption, builds
// the nested rows into EditRows and then calls FixAlignment once. The advanced variant shows the
// whole box only while its container is in advanced mode.

#include "ui/editrows/edit_row_frame.h"

class QGroupBox;
class TKxObjectEditRows;

class TGroupBoxEditRowFrame : public TCustomEditRowFrame {
 public:
  explicit TGroupBoxEditRowFrame(QWidget* owner);
  static TGroupBoxEditRowFrame* CreateControl(QWidget* parent);

  // Sizes the row to its nested rows; rows added later take effect at the next call.
  void FixAlignment();
  int GetLeftWidthNeeded() override;
  // The editors inside the box line up with those of the rows outside it.
  void SetLeftWidth(int value) override;

  QGroupBox* GroupBox = nullptr;
  TKxObjectEditRows* EditRows = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceControls();
};

class TGroupBoxEditRowFrameAdvanced : public TGroupBoxEditRowFrame {
 public:
  using TGroupBoxEditRowFrame::TGroupBoxEditRowFrame;
  static TGroupBoxEditRowFrameAdvanced* CreateControl(QWidget* parent);

  bool GetHasAdvancedMode() override { return true; }
  // Only shows or hides the box: the stored mode and the nested rows stay as they are.
  void SetAdvanced(bool value) override { setVisible(value); }
};
