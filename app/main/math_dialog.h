#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The small math dialog: two channels of an instrument and an operation between them ("+", "-",
// "×", "÷") make a new math channel, shown on a graph. The dialog closes when its instrument goes.

#include "core/objects/interfaces.h"

#include <QDialog>

#include <memory>

class IInstrument;
class QComboBox;
class QPushButton;
class TDXView;
class TObjectRef;

class TFrmMath : public QDialog {
  Q_OBJECT

 public:
  TFrmMath(IInstrument* instrument, TDXView* view, QWidget* owner);
  ~TFrmMath() override;

  QComboBox* cbSource1;
  QComboBox* cbOperation;
  QComboBox* cbSource2;
  QPushButton* btOk;
  QPushButton* btCancel;

  // Makes the math channel of the current choice; false when its class is not available.
  bool CreateMathChannel();

 private:
  IInstrument* FInstrument;
  TDXView* FView;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FInstrumentRef;
};

// The custom math command: the dialog for the window's active instrument, shown modally.
class TLMSMainForm;
void ShowMathDialog(TLMSMainForm& form);
