#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The filter switch of a channel's panel: On makes an IIR filter block fed by the channel, shows
// its output in a graph and opens its settings window; Off deletes the filter; the settings
// button opens its window again. The row finds a filter made elsewhere among the channel's sinks
// and never owns it. Filter outputs go to the main window's graph view; without one a filter is
// made but shown in no graph.

#include "ui/editrows/edit_row_frame.h"

class ISource;
class QLabel;
class QToolButton;
class TCustomSource;
class TDXView;

class TSourceFilterEditRowFrame : public TCustomEditRowFrame {
 public:
  explicit TSourceFilterEditRowFrame(QWidget* owner);
  ~TSourceFilterEditRowFrame() override;
  static TSourceFilterEditRowFrame* CreateControl(ISource* ASource, QWidget* parent);

  ComPtr<ISource> Source() const;
  void SetSource(ISource* value);
  // The filter the row follows; null when none.
  ComPtr<IInterface> Filter() const;

  void sbOnClick();
  void sbOffClick();
  void sbSettingsClick();

  int GetLeftWidthNeeded() override;
  void SetLeftWidth(int value) override;

  QLabel* lblName = nullptr;
  QToolButton* sbOn = nullptr;
  QToolButton* sbOff = nullptr;
  QToolButton* sbSettings = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SourceSinksChanged(ISource* ASource);
  void SetFilter(IInterface* filter);
  void DetachFromSource();
  void UpdateButtons();
  void PlaceButtons();
  void ShowInGraph(ISource* output);

  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FSourceRef;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FFilterRef;
  // The source whose sinks-changed event the row listens to.
  TCustomSource* FSourceEvents = nullptr;
};
