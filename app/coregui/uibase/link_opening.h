#pragma once
// Opening links of link labels with the system. The application services install the opener;
// until then links open through the desktop services.

#include <QString>
#include <QUrl>

#include <functional>

using TURLOpener = std::function<void(const QUrl& url)>;

// Installs an opener (none restores the desktop services) and returns the one it replaces.
TURLOpener SetURLOpener(TURLOpener opener);
// The link-click handler of link labels: records the trace "OpenURL" with the link as its value
// and opens the link when it is a web, ftp or mail address.
void OpenURL(const QString& link);
