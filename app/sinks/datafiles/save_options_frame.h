#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of the options frames shown beside the save dialog's file list: one group box over
// the whole frame, in which each format places its controls.

#include <QWidget>

class QGroupBox;

class TCustomSaveOptionsFrame : public QWidget {
 public:
  explicit TCustomSaveOptionsFrame(QWidget* parent = nullptr);
  QGroupBox* GroupBox() const { return FGroupBox; }
  // The item lists belong to the window the frame sits in: filled once for a window, emptied
  // when the frame leaves it, filled again when it is placed in the next one. Frames fill them
  // at construction and options are loaded into filled lists, also outside any window.
  void InitLists();

 protected:
  virtual void FillLists() {}
  bool event(QEvent* e) override;

 private:
  QGroupBox* FGroupBox;
  bool FInitialized = false;
};
