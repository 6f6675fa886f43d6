#include "main/console_messages.h"

#include "core/tasks/string_poster.h"

#include <QtGlobal>

#include <cstdio>

namespace {

// The beginnings of the notices, as Qt words them.
const char* const kDisplayNotices[] = {
    "This plugin does not support ",  // a platform without windows: raise(), propagateSizeHints(), ...
    "QPainter::",                     // painting a window that has no surface
    "QWidget::paintEngine: ",
    "QStandardPaths: XDG_RUNTIME_DIR not set",
};

QtMessageHandler previousHandler = nullptr;

void FilterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && IsQtDisplayNotice(message)) {
    // Without the log's queue the notice goes: handing it on would bring it back here.
    if (StringPoster) StringPoster->Post(message);
    return;
  }
  if (previousHandler)
    previousHandler(type, context, message);
  else
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

bool IsQtDisplayNotice(const QString& message) {
  for (const char* notice : kDisplayNotices)
    if (message.startsWith(QLatin1String(notice))) return true;
  return false;
}

void InstallConsoleMessageFilter() { previousHandler = qInstallMessageHandler(FilterMessage); }
