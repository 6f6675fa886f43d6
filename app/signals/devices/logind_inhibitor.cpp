#include "signals/devices/logind_inhibitor.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

#include <unistd.h>

bool TLogindSleepInhibitor::Acquire() {
  std::lock_guard lock(FLock);
  if (FDescriptor >= 0) return true;
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return false;
  QDBusInterface manager("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", bus);
  if (!manager.isValid()) return false;
  const QDBusReply<QDBusUnixFileDescriptor> reply =
      manager.call("Inhibit", "sleep:idle", "Lumetra", "An instrument is measuring", "block");
  if (!reply.isValid() || !reply.value().isValid()) return false;
  // The reply's descriptor closes with the reply; keep our own copy.
  FDescriptor = ::dup(reply.value().fileDescriptor());
  return FDescriptor >= 0;
}

bool TLogindSleepInhibitor::Release() {
  std::lock_guard lock(FLock);
  if (FDescriptor >= 0) ::close(FDescriptor);
  FDescriptor = -1;
  return true;
}
