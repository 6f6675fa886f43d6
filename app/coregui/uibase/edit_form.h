#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal form that asks for one value: an edit field with an optional select button, and OK
// and Cancel in a bottom panel. OK checks integer and floating-point input against a range and
// runs the caller's validator; rejected input keeps the form open with an error message.

#include <QDialog>
#include <functional>

#include "core/objects/shared_records.h"

class QLineEdit;
class QPushButton;
class QWidget;

class TEditForm : public QDialog {
  Q_OBJECT

 public:
  explicit TEditForm(QWidget* parent = nullptr);

  QLineEdit* Edit;
  QPushButton* btSelect;  // "..."
  QPushButton* btOK;
  QPushButton* btCancel;
  QWidget* Panel1;  // the bottom panel holding OK and Cancel

  TValidateType FValidateType = vtNone;
  // Equal bounds mean no range.
  double FMin = 0;
  double FMax = 0;
  // Decimals of floating-point input; negative when not set.
  int32_t FDecimalCount = 0;
  // An error text (empty accepts); may rewrite the input.
  std::function<QString(QString& input)> OnValidate;
  // The chooser behind "...": true when the user picked a value; without it the button is hidden.
  std::function<bool(QString& input)> OnSelect;

  // "..." is visible exactly when OnSelect is set; without it the field takes the whole width.
  virtual void UpdateSelectButton();

 protected:
  // The layout the derived forms share: the margin around the edits and the bottom panel's height.
  static constexpr int kMargin = 8;
  static constexpr int kPanelHeight = 38;

  // Runs each time the form is shown.
  virtual void FormShow();
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Places the select button beside the field and the bottom panel at the form's bottom.
  void Realign();
  // OK and Cancel centred in the bottom panel.
  void Panel1Resize();
  // Closes with OK when CheckInput accepts.
  virtual void btOKClick();
  // Checks Edit's input (type, range, OnValidate) and writes a rewritten input back; a refusal
  // shows its error message and gives false.
  bool CheckInput();

 private:
  void btSelectClick();
  // The error text of the input, empty when it passes the built-in check.
  QString RangeError(const QString& input) const;

  int FEditRightMargin;
};

// The messages of the edit forms' checks: the hints of whole numbers and numbers, the allowed
// range (a format of two texts) and the invalid expression (a format of one text).
QString EnterAWholeNumber();
QString EnterANumber();
QString AllowedRange();
QString InvalidValue();

// A number in the general float format with the application's decimal separator.
QString GeneralFloatText(double value);

// The initial text of a floating-point field: fixed with decimalCount decimals when the value is
// at least one step (or not positive), else the general format; empty for NaN.
QString FloatEditText(double value, int32_t decimalCount);
