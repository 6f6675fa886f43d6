#include "instrumentmanager/actions/tray_balloon.h"

#include <QApplication>
#include <QSystemTrayIcon>

TTrayIcon& TrayIcon() {
  static TTrayIcon tray;
  if (!tray.FIcon) {
    tray.FIcon = new QSystemTrayIcon(QApplication::windowIcon(), qApp);
    // The application object frees the icon; the next use after that makes a new one.
    QObject::connect(tray.FIcon, &QObject::destroyed, [] { tray.FIcon = nullptr; });
  }
  return tray;
}

void ShowTrayBalloon(const QString& ATitle, const QString& AText) {
  TTrayIcon& tray = TrayIcon();
  tray.FIcon->setVisible(true);
  tray.FBalloonTitle = ATitle;
  tray.FBalloonText = AText;
  tray.FIcon->showMessage(ATitle, AText);
}
