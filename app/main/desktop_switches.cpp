#include "main/desktop_switches.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "main/console_presenter.h"
#include "main/file_kinds.h"
#include "main/param_strings.h"

#include <QFileInfo>

namespace {

bool IsSwitchStart(QChar c) { return c == u'-' || c == u'/'; }

bool IsDesktopSwitch(const QString& item) {
  return item.size() == 2 && IsSwitchStart(item[0]) && item[1].toLower() == u'd';
}

// "-d", "-l", "-sa", "-ga" and any switch whose characters from the third on are an integer
// ("-s0", "-g12").
bool TakesFile(const QString& item) {
  if (item.size() < 2 || !IsSwitchStart(item[0])) return false;
  const QChar first = item[1].toLower();
  if (item.size() == 2) return first == u'd' || first == u'l';
  if (item.size() == 3 && (first == u's' || first == u'g') && item[2].toLower() == u'a') return true;
  bool isNumber = false;
  item.mid(2).toLongLong(&isNumber);
  return isNumber;
}

}  // namespace

QStringList CheckDesktopSwitches(TParamStrings& params) {
  int32_t desktopSwitches = 0;
  for (int32_t i = 1; i < params.Count() - 1; ++i) {
    if (!IsDesktopSwitch(params[i])) continue;
    if (++desktopSwitches > 1) {
      params.DeleteItems({i, i + 1});
      --i;
    }
  }
  QStringList missing;
  for (int32_t i = 1; i < params.Count() - 1; ++i) {
    if (!TakesFile(params[i]) || QFileInfo(params[i + 1]).isFile()) continue;
    missing << QStringLiteral(" \"") + params[i + 1] + u'"';
    params.DeleteItems({i, i + 1});
    --i;
  }
  QStringList messages;
  if (desktopSwitches > 1)
    messages << QStringLiteral("More than one desktop switch found in parameters. Rest will be ignored.");
  if (!missing.isEmpty()) messages << UIString(KXID_MISSING_FILES) + missing.join(QString());
  return messages;
}

void ReportDesktopSwitches(const QStringList& messages) {
  if (!messages.isEmpty()) ShowStartupError(messages.join(QStringLiteral("\r\n")));
}

bool TakeDesktopFromParams(TParamStrings& params, QString& desktop) {
  QString value;
  if (params.ReadSwitchedParam(QStringLiteral("d"), value, true)) {
    desktop = ResolveParamFileName(value);
    return true;
  }
  for (int32_t i = params.IndexOfSwitch(QStringLiteral("l")); i >= 0 && i + 1 < params.Count();
       i = params.IndexOfSwitch(QStringLiteral("l"), false, i + 2)) {
    const QString resolved = ResolveParamFileName(params[i + 1]);
    if (!resolved.isEmpty() && IsDesktopFile(resolved)) {
      params.DeleteItems({i, i + 1});
      desktop = resolved;
      return true;
    }
  }
  return false;
}
