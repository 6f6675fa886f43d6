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
  TUsageStatistics::Trace(QStringLiteral("OpenURL"));
  const QUrl url(link, QUrl::StrictMode);
  static const QStringList kURLSchemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                          QStringLiteral("mailto")};
  if (!url.isValid() || !kURLSchemes.contains(url.scheme().toLower())) return;
  if (Opener())
    Opener()(url);
  else
    QDesktopServices::openUrl(url);
}
