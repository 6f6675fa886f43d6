/*
 * Replaces Qt's message handler while a TNoDisplayGuard lives. HoldOrEnd queues messages of the
 * "qt.qpa" categories, passes the others on at once, and answers a fatal one with a single line
 * drawn from the queue before ending the process. If no fatal message comes, the destructor
 * restores the old handler and sends the queued messages to it. The queue is shared between
 * threads and is touched only under heldLock.
 */
#include "main/display_guard.h"

#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// Owns copies of the category and text, since the handler's context is valid only during its call.
struct THeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};

// The threads that start before the application object may log too.
std::mutex heldLock;
std::vector<THeldMessage> held;
// Null when no handler was there before; Pass then prints to stderr itself.
QtMessageHandler previousHandler = nullptr;

void Pass(QtMsgType type, const char* category, const QString& text) {
  const QMessageLogContext context(nullptr, 0, nullptr, category);
  if (previousHandler)
    previousHandler(type, context, text);
  else
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// The only fatal message of making the application object is the layer's: no platform. Its
// cause is in the notices held before it; the fatal text itself adds the platforms at hand, and
// advice to reinstall that fits neither cause.
QString StartFailureMessage(const QString& fatalText) {
  const std::lock_guard lock(heldLock);
  QStringList causes;
  for (const THeldMessage& message : held) {
    // Debug and info messages are no causes of a failed start.
    if (message.type == QtDebugMsg || message.type == QtInfoMsg) continue;
    if (message.text.contains(QLatin1String("connect to display")) ||
        message.text.contains(QLatin1String("wl_display")))
      return NoDisplayMessage();
    causes << message.text;
  }
  // Stops before a closing full stop: "Available platform plugins are: offscreen, xcb." yields the
  // text up to "xcb".
  const QRegularExpression available(QStringLiteral("Available platform plugins are:[^\n]*[^.\n]"));
  const QString platforms = available.match(fatalText).captured();
  // The platform list is added whenever it is found; the whole fatal text serves only when there
  // is neither a cause nor a list.
  if (causes.isEmpty() || !platforms.isEmpty()) causes << (platforms.isEmpty() ? fatalText.simplified() : platforms);
  return QStringLiteral(
             "lumetra: the window system could not start: %1; to run without a window, start it with "
             "-console (lumetra --help).")
      .arg(causes.join(QStringLiteral("; ")));
}

void HoldOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", qPrintable(StartFailureMessage(text)));
    std::fflush(stderr);
    // Ends at once, without destructors or exit handlers, so the queued messages are not replayed;
    // stderr is flushed first for that reason.
    std::_Exit(1);
  }
  const QByteArray category(context.category ? context.category : "");
  if (!category.startsWith("qt.qpa")) {
    Pass(type, context.category, text);
    return;
  }
  const std::lock_guard lock(heldLock);
  held.push_back({type, category, text});
}

}  // namespace

TNoDisplayGuard::TNoDisplayGuard() { previousHandler = qInstallMessageHandler(HoldOrEnd); }

TNoDisplayGuard::~TNoDisplayGuard() {
  // Restored before the replay, so that messages logged meanwhile no longer enter the queue.
  qInstallMessageHandler(previousHandler);
  std::vector<THeldMessage> messages;
  {
    const std::lock_guard lock(heldLock);
    // Taken out under the lock and replayed without it, so the receiving handler never runs with
    // heldLock held.
    messages.swap(held);
  }
  for (const THeldMessage& message : messages) Pass(message.type, message.category.constData(), message.text);
}

QString NoDisplayMessage() {
  const QString asked = qEnvironmentVariableIsEmpty("DISPLAY") ? qEnvironmentVariable("WAYLAND_DISPLAY")
                                                               : qEnvironmentVariable("DISPLAY");
  const QString why = asked.isEmpty() ? QStringLiteral("no display to open the window on (DISPLAY is not set)")
                                      : QStringLiteral("the display \"%1\" could not be opened").arg(asked);
  return QStringLiteral("lumetra: %1; without one, start it with -console (lumetra --help).").arg(why);
}
