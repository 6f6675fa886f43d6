#pragma once
// The modal form that asks for one value: an edit field with an optional select button, and OK
// and Cancel in a bottom panel. The validation fields tell what kind of number the field takes.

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
  double FMin = 0;
  double FMax = 0;
  // Runs when the select button is pressed; without it the button is not shown.
  std::function<void(TEditForm*)> OnSelect;

 protected:
  // Runs each time the form is shown.
  virtual void FormShow();
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Places the select button beside the field and the bottom panel at the form's bottom.
  void Realign();

 private:
  int FEditRightMargin;
};
