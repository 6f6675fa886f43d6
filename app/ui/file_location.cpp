/*
 * Shows a file in the desktop's file manager, or passes its name to a replacement handler if one
 * is set. An empty name does nothing.
 */
#include "ui/file_location.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <utility>

namespace {

constexpr int kFileManagerTimeoutMs = 3000;

void ShowOnDesktop(const QString& fileName) {
  const QUrl file = QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath());
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{file.toString()} << QString();
    // Only a proper reply ends the function. An error or a timeout, after blocking for up to three
    // seconds, falls through to opening the containing folder.
    if (bus.call(call, QDBus::Block, kFileManagerTimeoutMs).type() == QDBusMessage::ReplyMessage) return;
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

TFileLocationShower SetFileLocationShower(TFileLocationShower shower) {
  // Returns the previous handler so the caller can restore it; an empty one brings back the
  // desktop behaviour.
  return std::exchange(Shower(), std::move(shower));
}
