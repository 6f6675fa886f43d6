#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The form that asks for a new password twice: two fields under their labels; OK closes only
// while the validation of all fields answers an empty text, otherwise the form shows that text
// and stays open.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TNewPasswordForm : public QDialog {
  Q_OBJECT

 public:
  explicit TNewPasswordForm(QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* Edit1;
  QLabel* Label2;
  QLineEdit* Edit2;
  QLabel* lbError;
  QPushButton* btOK;
  QPushButton* btCancel;
  std::function<QString()> OnValidateAllFields;

 private:
  void OKClicked();
};
