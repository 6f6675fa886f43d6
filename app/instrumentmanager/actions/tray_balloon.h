#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The application's one notification-area icon and its balloons. The last balloon's title and
// text stay readable, also where the platform has no notification area.

#include <QString>

class QSystemTrayIcon;

class TTrayIcon {
 public:
  QSystemTrayIcon* Icon() const { return FIcon; }
  const QString& BalloonTitle() const { return FBalloonTitle; }
  const QString& BalloonText() const { return FBalloonText; }

 private:
  friend TTrayIcon& TrayIcon();
  friend void ShowTrayBalloon(const QString& ATitle, const QString& AText);
  QSystemTrayIcon* FIcon = nullptr;  // owned by the application object
  QString FBalloonTitle, FBalloonText;
};

// The tray icon; its icon object is made, with the application's icon, on first use.
TTrayIcon& TrayIcon();

// Shows the icon, from then on, and a balloon with the title and text at it.
void ShowTrayBalloon(const QString& ATitle, const QString& AText);
