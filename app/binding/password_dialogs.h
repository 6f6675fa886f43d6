#pragma once
// The modal dialogs that ask the user for a password or for a new one; their fields echo "*".

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Two fields under their labels; OK closes only while the validation of all fields answers an
// empty text, otherwise the form shows that text and stays open.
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

class TPasswordProviderDialog {
 public:
  static bool TryGetPassword(const QString& id, const QString& caption, QString& password);
  static bool TryGetNewPassword(const QString& caption, QString& password);
};

// Start-up: the password manager asks the user through these dialogs.
void RegisterPasswordDialogs();
// Makes the field hide its text behind "*".
void SetPasswordChar(QLineEdit* edit);
