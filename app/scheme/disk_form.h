#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window of an automatic disk saving: the last file written, a progress bar over
// the series' file count and a stop button. Closing the window, by the button or otherwise, ends
// the saving; the window deletes itself once closed.

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class TAutoDisk;

class TDiskForm : public QWidget {
 public:
  // onClosed runs once when the window closes while it still shows the saving.
  TDiskForm(TAutoDisk* autoDisk, std::function<void()> onClosed);
  ~TDiskForm() override;

  // Lets go of the saving without ending it: its events are unhooked, closing no longer reports.
  void Forget();

  QProgressBar* ProgressBar1;
  QPushButton* btStop;
  QLabel* Label1;
  QLabel* Label2;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void AutoDiskNewFile();
  void AutoDiskCaptionChanged();

  TAutoDisk* FAutoDisk;
  std::function<void()> FOnClosed;
};
