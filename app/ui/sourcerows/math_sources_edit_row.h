#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The sources row of an arithmetic block: one line per source with a disconnect image and two
// toggle buttons at the right edge that choose the operation applied to that source (add or
// subtract, multiply or divide: one bit per source of the block's operation mask), and the
// connect link while the block can take another source.

#include "ui/editrows/edit_row_frame.h"

#include <QList>

#include <memory>

class ISink;
class QLabel;
class QToolButton;
class TDisconnectImage;
class TFollowedSink;
class TKxChangedEventSinkSingle;

class TMathSourcesEditRowFrame : public TCustomEditRowFrame {
 public:
  explicit TMathSourcesEditRowFrame(QWidget* owner);
  ~TMathSourcesEditRowFrame() override;
  static TMathSourcesEditRowFrame* CreateControl(ISink* ASink, QWidget* AParent);

  ComPtr<ISink> GetSink() const;
  void SetSink(ISink* value);

  int GetLeftWidthNeeded() override;
  void SetLeftWidth(int value) override;

  QLabel* lblName;
  const QList<QLabel*>& Labels() const { return FLabels; }
  const QList<TDisconnectImage*>& DisconnectImages() const { return FDisconnectImages; }
  // Two per source: 2i the first operation of source i, 2i + 1 the second.
  const QList<QToolButton*>& Buttons() const { return FButtons; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateSources();
  void SetCounts(int32_t lines, int32_t images, int32_t buttons);
  void UpdateMaskButtons();
  void ArrangeMathControls();
  void ButtonClick(int32_t k);

  std::unique_ptr<TFollowedSink> FSink;
  std::unique_ptr<TKxChangedEventSinkSingle> FMaskChangedEvent;
  QList<QLabel*> FLabels;
  QList<TDisconnectImage*> FDisconnectImages;
  QList<QToolButton*> FButtons;
};
