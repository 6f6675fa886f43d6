#pragma once
// The modal form that asks for two values (a minimum and a maximum, for instance): two labelled
// edit fields, OK and Cancel. OK runs the validation over both fields; an error text keeps the
// form open and shows the text in it. TEditFormDblChk adds a check box.

#include <QDialog>
#include <functional>

#include "core/objects/shared_records.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TEditFormDbl : public QDialog {
  Q_OBJECT

 public:
  explicit TEditFormDbl(QWidget* parent = nullptr);

  void SetLabelText(int Index, const QString& Text);

  QLineEdit* Edit;
  QLineEdit* Edit2;
  QPushButton* btOK;
  QPushButton* btCancel;
  TValidateType ValidateType1 = vtNone;
  TValidateType ValidateType2 = vtNone;
  // A non-empty answer is the error shown; the form stays open.
  std::function<QString(TEditFormDbl* Sender)> OnValidateAll;

  // Checks both fields: their validation types first, then OnValidateAll. True when accepted.
  bool ValidateAll();
  QString ErrorText() const;

 protected:
  QWidget* FExtraRow;  // where a descendant adds its controls

 private:
  QLabel* FLabel1;
  QLabel* FLabel2;
  QLabel* FError;
};

class TEditFormDblChk : public TEditFormDbl {
  Q_OBJECT

 public:
  explicit TEditFormDblChk(QWidget* parent = nullptr);
  QCheckBox* CheckBox;
};

// Shows the form modally; true when it was confirmed. Tests install a presenter that fills in
// the fields and answers without a window.
using TEditFormDblPresenter = std::function<bool(TEditFormDbl& form)>;
TEditFormDblPresenter SetEditFormDblPresenter(TEditFormDblPresenter presenter);
bool ShowEditFormDbl(TEditFormDbl& form);
