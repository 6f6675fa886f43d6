#include "processing/shortcuts/shortcut_resolution.h"

#include "core/resources/mem_ini_file.h"

#include <QFileInfo>
#include <QUrl>

namespace {
const QString kDesktopEntry = QStringLiteral("Desktop Entry");
}

bool IsShortcutFileType(const QString& AExtension) { return AExtension == QLatin1String(".desktop"); }

QString ResolveShortcutPath(const QString& AFileName) {
  try {
    if (!QFileInfo(AFileName).isFile()) return {};
    const TMemIniFile entry(AFileName);
    if (entry.ReadString(kDesktopEntry, QStringLiteral("Type"), QString()) != QLatin1String("Link")) return {};
    const QUrl url(entry.ReadString(kDesktopEntry, QStringLiteral("URL"), QString()), QUrl::StrictMode);
    return url.isValid() && url.isLocalFile() ? url.toLocalFile() : QString();
  } catch (const std::exception&) {
    return {};
  }
}
