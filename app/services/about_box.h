#pragma once
// The About box: the product name, the versions of the application and of every library, the
// copyright and company lines, the maker's web and e-mail links and contact texts.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* owner = nullptr);

  // "Version <application>", then "libkorvex-<name> <version>" for each library by name.
  static QStringList VersionLines();

  QLabel* ProductName;
  QPlainTextEdit* Versions;
  QLabel* Copyright;
  QLabel* CompanyName;
  QLabel* WebSite;
  QLabel* Email;
  QPlainTextEdit* Memo1;
  QPushButton* OKButton;
};
