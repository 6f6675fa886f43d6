#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The first row of the settings window of a sink or processing object: one line per input with
// the connected source as a link to its settings, the connect link, a disconnect image after
// each source, the input names of the object's class and, when the object offers it, a button
// that swaps its inputs.

#include "ui/editrows/edit_row_frame.h"

#include <QList>

#include <memory>

class ISink;
class QLabel;
class QToolButton;
class TDisconnectImage;
class TFollowedSink;

class TSourceEditRowFrame : public TCustomEditRowFrame {
 public:
  explicit TSourceEditRowFrame(QWidget* owner);
  ~TSourceEditRowFrame() override;
  static TSourceEditRowFrame* CreateControl(ISink* ASink, QWidget* AParent);

  ComPtr<ISink> GetSink() const;
  void SetSink(ISink* value);

  int GetLeftWidthNeeded() override;
  void SetLeftWidth(int value) override;

  QLabel* lblName;
  QLabel* llSources;
  QLabel* llSourceLabels;
  QToolButton* sbSwapInputs;
  const QList<TDisconnectImage*>& DisconnectImages() const { return FDisconnectImages; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateSources();
  void SetImageCount(int32_t count);
  void ArrangeSourceLabels();
  void sbSwapInputsClick();

  std::unique_ptr<TFollowedSink> FSink;
  QList<TDisconnectImage*> FDisconnectImages;
};
