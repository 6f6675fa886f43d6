#include "coregui/uibase/link_opening.h"

#include "coregui/uibase/usage_trace.h"

#include <QDesktopServices>

namespace {
TURLOpener& Opener() {
  static TURLOpener opener;
  return opener;
}
}  // namespace

TURLOpener SetURLOpener(TURLOpener opener) {
  std::swap(Opener(), opener);
  return opener;
}

void OpenURL(const QString& link) {
  TUsageStatistics::TraceValue(QStringLiteral("OpenURL"), link);
  const QUrl url(link, QUrl::StrictMode);
  // Addresses also come from outside (the update service's answers): another scheme could start
  // a local program, so it is only traced.
  static const QStringList kURLSchemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                          QStringLiteral("mailto")};
  if (!url.isValid() || !kURLSchemes.contains(url.scheme().toLower())) return;
  if (Opener())
    Opener()(url);
  else
    QDesktopServices::openUrl(url);
}
