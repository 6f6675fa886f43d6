/*
 * Edits a parameter set in place so that later readers meet only usable file switches, then picks
 * the desktop to load from it. The check comes first and returns its messages as text, which lets
 * the caller decide when to show them. The desktop that is picked is taken out of the set together
 * with its switch.
 */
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
  // The whole rest must be a number: "-x-5" leaves "-5" and counts, "-s1a" leaves "1a" and does
  // not.
  item.mid(2).toLongLong(&isNumber);
  return isNumber;
}

// What the switch expects, as its user calls it.
QString ExpectedFile(const QString& switchItem) {
  // Needs at least two characters, which TakesFile has ensured for the switches passed in.
  const QChar first = switchItem[1].toLower();
  if (first == u'd') return QStringLiteral("desktop");
  if (first == u'l') return QStringLiteral("file to load");
  return QStringLiteral("settings file");
}

QString NoFileMessage(const QString& switchItem, const QString& item, const QFileInfo& file) {
  return QStringLiteral("\"%1\" after %2 is no %3: it is %4, not a file.")
      .arg(item, switchItem, ExpectedFile(switchItem),
           file.isDir() ? QStringLiteral("a folder") : QStringLiteral("a device or other special file"));
}

}  // namespace

// Switches and their values stand before a "--"; what follows it is no switch's.
QStringList CheckDesktopSwitches(TParamStrings& params) {
  int32_t desktopSwitches = 0;
  // The bound leaves room for a value at i + 1, so a switch standing last is not touched. It is
  // read anew on each pass because deleting moves the end.
  for (int32_t i = 1; i < params.SwitchesEnd() - 1; ++i) {
    if (!IsDesktopSwitch(params[i])) continue;
    if (++desktopSwitches > 1) {
      params.DeleteItems({i, i + 1});
      // The next item has moved into this place. With "-d a -d b" at 1 to 4, the second pair goes
      // at i = 3, and stepping back lets the loop look at 3 again.
      --i;
    }
  }
  QStringList missing, noFiles;
  // Runs after the surplus desktops are gone, so their values are never reported as missing.
  for (int32_t i = 1; i < params.SwitchesEnd() - 1; ++i) {
    const QFileInfo file(params[i + 1]);
    if (!TakesFile(params[i]) || file.isFile()) continue;
    // A folder or a device exists: calling it missing would send its user looking for a typo.
    if (file.exists())
      noFiles << NoFileMessage(params[i], params[i + 1], file);
    else
      missing << QStringLiteral(" \"") + params[i + 1] + u'"';
    params.DeleteItems({i, i + 1});
    --i;
  }
  QStringList messages;
  // The count still includes the deleted switches, so two given means 2 here although one is left.
  if (desktopSwitches > 1)
    messages << QStringLiteral("More than one desktop switch found in parameters. Rest will be ignored.");
  if (!missing.isEmpty()) messages << UIString(KXID_MISSING_FILES) + missing.join(QString());
  return messages + noFiles;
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
  // The search resumes at i + 2, past the value just tried. An "l" pair that names no desktop file
  // stays in the set.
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
