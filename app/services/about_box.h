#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: the product name, the versions of the application and of every library, the
// copyright and company lines, the maker's web and e-mail links and contact texts, and a logo
// that cycles through six pictures, each dissolving in column by column.

#include <QDialog>
#include <QImage>
#include <QStringList>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* owner = nullptr);

  // "Version <application>", then "libkorvex-<name> <version>" for each library by name.
  static QStringList VersionLines();
  // The client width for a product name: 524 beside the name's room, which is 8 pixels per
  // character and at least 208; unscaled.
  static int32_t ClientWidthFor(const QString& productName);

  // The 1-based number of the picture shown or dissolving in.
  int32_t ActiveImage() const { return byActiveImage; }

  QFrame* Bevel1;
  QLabel* ProgramIcon;
  QLabel* ProductName;
  QPlainTextEdit* Versions;
  QLabel* Copyright;
  QLabel* WebSite;
  QLabel* Email;
  QPlainTextEdit* Memo1;
  QTimer* DissolveTimer;
  QTimer* NextImageTimer;
  QLabel* CompanyName;
  QPushButton* OKButton;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FillTexts(const QString& productName, const QString& company, const QString& copyright, const QString& web,
                 const QString& mail, const QString& contacts);
  void DoAlign();
  void ShowFirstImage();
  void NextImageTimerTimer();
  void DissolveTimerTimer();
  void OpenLink(const QString& link);

  // The picture dissolving in; ProgramIcon shows FShownImage.
  QImage LogoImage;
  QImage FShownImage;
  int32_t nMaxFrames = 6;
  bool bDissolveComplete = true;
  uint8_t byCurrentPixel = 0;
  uint8_t byActiveImage = 1;
  int32_t nKeyIndex = 1;
};
