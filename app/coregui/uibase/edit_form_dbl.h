#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The edit form with a second labelled value: each value is checked against its own type and
// range, then both together. A refusal shows its message in an error box and keeps the form
// open. TEditFormDblChk adds a check box below the two values. The forms run modally through
// the dialog presenter like every other dialog.

#include "coregui/uibase/edit_form.h"

class QCheckBox;
class QLabel;

class TEditFormDbl : public TEditForm {
  Q_OBJECT

 public:
  // May change the text; a message left non-empty refuses the second value.
  using TValidateEventExt = std::function<void(QString& message, QString& text)>;
  // The message for both values together, empty when they are valid.
  using TValidateAllEvent = std::function<QString(TEditFormDbl* Sender)>;

  explicit TEditFormDbl(QWidget* parent = nullptr);

  // Index 0 is the first value's label, 1 the second's; other indexes read empty and write
  // nothing. Writing aligns both edits after the wider label.
  // Interface of this area; no caller in the program yet.
  QString GetLabelText(int Index) const;
  void SetLabelText(int Index, const QString& Text);

  QLabel* Label1;
  QLabel* Label2;
  QLineEdit* Edit2;
  // The first value's settings under their two-value names.
  QLineEdit*& Edit1 = Edit;
  TValidateType& ValidateType1 = FValidateType;
  double& Min1 = FMin;
  double& Max1 = FMax;
  std::function<QString(QString& input)>& OnValidate1 = OnValidate;

  TValidateEventExt OnValidate2;
  TValidateAllEvent OnValidateAll;
  TValidateType ValidateType2 = vtNone;
  // Equal bounds mean no range.
  double Min2 = 0;
  double Max2 = 0;

  // Moves edits that the labels overlap to the right; the select button stays as it is.
  void UpdateSelectButton() override;

 protected:
  void btOKClick() override;
  void resizeEvent(QResizeEvent* event) override;
  // The top of the row below the second value, where a descendant places its controls.
  int BelowValues() const;

 private:
  // The second value's message and whether it refuses the value (the type's hint alone does not).
  bool CheckSecondValue(QString& message);
  void PlaceRows();
  void StretchEdits();
};

class TEditFormDblChk : public TEditFormDbl {
  Q_OBJECT

 public:
  explicit TEditFormDblChk(QWidget* parent = nullptr);
  QCheckBox* CheckBox;
};
