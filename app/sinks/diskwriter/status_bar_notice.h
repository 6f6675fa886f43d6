#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A line of its own at the right of the main window's status bar, which stays until it is taken
// away (the hints that pass through the status bar do not replace it). Without a main window
// nothing is shown.

#include <QPointer>
#include <QString>

class QLabel;

class TStatusBarNotice {
 public:
  TStatusBarNotice() = default;
  ~TStatusBarNotice();
  TStatusBarNotice(const TStatusBarNotice&) = delete;
  TStatusBarNotice& operator=(const TStatusBarNotice&) = delete;

  void Show(const QString& text);
  void Hide();

 private:
  QPointer<QLabel> FLabel;
};
