#pragma once
// The base of the options frames shown beside the save dialog's file list: one group box over
// the whole frame, in which each format places its controls.

#include <QWidget>

class QGroupBox;

class TCustomSaveOptionsFrame : public QWidget {
 public:
  explicit TCustomSaveOptionsFrame(QWidget* parent = nullptr);
  QGroupBox* GroupBox() const { return FGroupBox; }

 private:
  QGroupBox* FGroupBox;
};
