#include "ui/file_location.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <utility>

namespace {

void ShowOnDesktop(const QString& fileName) {
  const QUrl file = QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath());
  QDBusInterface fileManager(QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
                             QStringLiteral("org.freedesktop.FileManager1"), QDBusConnection::sessionBus());
  if (fileManager.isValid()) {
    const QDBusMessage reply =
        fileManager.call(QStringLiteral("ShowItems"), QStringList{file.toString()}, QString());
    if (reply.type() != QDBusMessage::ErrorMessage) return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absolutePath()));
}

TFileLocationShower& Shower() {
  static TFileLocationShower shower;
  return shower;
}

}  // namespace

void ShowFileLocation(const QString& fileName) {
  if (fileName.isEmpty()) return;
  if (Shower())
    Shower()(fileName);
  else
    ShowOnDesktop(fileName);
}

TFileLocationShower SetFileLocationShower(TFileLocationShower shower) { return std::exchange(Shower(), std::move(shower)); }
