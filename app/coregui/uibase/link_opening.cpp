/*
 * Traces a link, filters it by scheme and passes what is left to the installed opener, or to the
 * desktop services without one. The opener is one process-wide value, which SetURLOpener
 * exchanges. The last function measures the line metrics of link labels.
 */
#include "coregui/uibase/link_opening.h"

#include "coregui/uibase/main_form.h"
#include "coregui/uibase/usage_trace.h"

#include <QDesktopServices>
#include <QLabel>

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
  // A link without a scheme yields an empty one and is dropped as well.
  if (!url.isValid() || !kURLSchemes.contains(url.scheme().toLower())) return;
  OpenURLWithSystem(url);
}

void TLinkLabelRoutines::OpenURL(const QString& link) {
  // The leading :: picks the free function; without it the method would call itself.
  if (!link.startsWith(u'#')) ::OpenURL(link);
}

bool OpenURLWithSystem(const QUrl& url) {
  if (!Opener()) return QDesktopServices::openUrl(url);
  Opener()(url);
  return true;
}

std::pair<int32_t, int32_t> MeasureLinkLabelSize(const QFont& font) {
  QWidget* mainForm = ApplicationMainForm();
  if (!mainForm) return {0, 0};
  QLabel label(mainForm);
  label.hide();
  label.setTextFormat(Qt::RichText);
  label.setFont(font);
  label.setText(QStringLiteral("<a href=\"#\">A</a>"));
  label.adjustSize();
  const int32_t oneLine = label.height();
  label.setText(QStringLiteral("<a href=\"#\">A<br>B</a>"));
  label.adjustSize();
  const int32_t twoLines = label.height();
  // Heights of 20 and 36 give a line height of 16 and a half leading of (40 - 36) / 2 = 2.
  return {twoLines - oneLine, (2 * oneLine - twoLines) / 2};
}
