#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger system of an instrument as a block diagram: one row per trigger source (name, a
// "used" tick and a button with the source's kind), the time-out and force-trigger panels, their
// lines into an OR gate and the arrow on through the delay. Active paths are thick and solid,
// inactive ones thin and dotted. The frame knows no instrument: a driver fills Inputs and sets
// the time-out and delay; the user's changes come back as events and as item changes.

#include "instrumentui/triggerframes/trigger_input_items.h"

#include <QPoint>
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

// One line of the diagram, in the frame's pixels.
struct TTriggerDiagramLine {
  QPoint From, To;
  bool Active;
};

class TTriggerInputFrame : public QWidget {
 public:
  explicit TTriggerInputFrame(QWidget* AOwner = nullptr);
  ~TTriggerInputFrame() override;

  TInputCollection& Inputs() { return FInputCollection; }

  // Seconds; 0 triggers at once, a negative value waits for ever.
  double TimeOut() const { return FTimeOut; }
  void SetTimeOut(double Value);
  double Delay() const { return FDelay; }
  void SetDelay(double Value);
  bool IsDelaySupported() const;
  void SetIsDelaySupported(bool Value);

  // The lines into the gate and the delay arrow; none without rows.
  std::vector<TTriggerDiagramLine> DiagramLines() const;
  QRect GateRect() const;

  std::function<void(TTriggerInputFrame* Sender, TInputItem* Item)> OnInputKindClicked;
  std::function<void(TTriggerInputFrame* Sender)> OnTimeOutChanged;
  std::function<void(TTriggerInputFrame* Sender)> OnDelayChanged;
  std::function<void(TTriggerInputFrame* Sender)> OnForceTriggerClicked;

  QComboBox* cbTimeOut = nullptr;
  QComboBox* cbDelay = nullptr;
  QPushButton* btnForceTrigger = nullptr;
  QFrame* pnlTimeOut = nullptr;
  QFrame* pnlForceTrigger = nullptr;
  QFrame* pnlDelay = nullptr;
  const std::vector<QLabel*>& RowLabels() const { return FLabels; }
  const std::vector<QCheckBox*>& RowCheckBoxes() const { return FCheckBoxes; }
  const std::vector<QToolButton*>& RowButtons() const { return FButtons; }

  // Rearranges the panels for the screen's pixel density.
  void ArrangePanels();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class TDiagramBox;
  int Scale(int n) const;
  void InputsUpdated(TInputItem* Item);
  void RefreshRow(TInputItem* Item);
  void RebuildRows();
  void ClearRows();
  void TimeOutEdited();
  void DelayEdited();
  void PaintDiagram(class QPainter& Canvas);

  TInputCollection FInputCollection;
  double FTimeOut = -2;
  double FDelay = -2;
  std::vector<QLabel*> FLabels;
  std::vector<QCheckBox*> FCheckBoxes;
  std::vector<QToolButton*> FButtons;
  QWidget* pbMain = nullptr;
  QLabel* lblTimeOut = nullptr;
  QLabel* lblForceTrigger = nullptr;
  QLabel* lblDelay = nullptr;
  QLabel* imgDelay = nullptr;
  bool FScreenWatched = false;
};
