#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening links of link labels with the system. The application services install the opener;
// until then links open through the desktop services.

#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

class QFont;

using TURLOpener = std::function<void(const QUrl& url)>;

// Installs an opener (none restores the desktop services) and returns the one it replaces.
TURLOpener SetURLOpener(TURLOpener opener);
// Opens the address with the installed opener, which always succeeds, or the desktop services;
// false when they found nothing to open it with.
bool OpenURLWithSystem(const QUrl& url);
// The link-click handler of link labels: records the trace "OpenURL" with the link as its value
// and opens the link when it is a web, ftp or mail address.
void OpenURL(const QString& link);

struct TLinkLabelRoutines {
  // The click handler that link labels share: a link to an anchor of the label's own ("#..."),
  // its ID link, is left to the label's owner; any other goes to OpenURL.
  static void OpenURL(const QString& link);
};

// The line height of a link label in the font and its half leading, measured on a hidden label
// of the main window; both 0 without one.
// Interface of this area; no caller in the program yet.
std::pair<int32_t, int32_t> MeasureLinkLabelSize(const QFont& font);
