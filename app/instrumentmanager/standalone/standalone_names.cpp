/*
 * Checks names and paths in layers, the measurement name test resting on the file name test and
 * that one on the path test, so a change to the path rule reaches them and CombineStandalonePath
 * alike.
 */
#include "instrumentmanager/standalone/standalone_names.h"

#include "core/objects/exception.h"

#include <QDir>

namespace {

bool IsPathControlCharacter(QChar c) { return c.unicode() < 0x20; }

}  // namespace

bool IsValidStandalonePath(const QString& path) {
  for (QChar c : path)
    if (IsPathControlCharacter(c)) return false;
  return true;
}

bool IsValidStandaloneFileName(const QString& name) {
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  return IsValidStandalonePath(name) && !name.contains(u'/');
}

bool IsPlainMeasurementName(const QString& name) {
  constexpr qsizetype kMaxFileNameBytes = 255;
  // Counted in bytes, not characters: 100 characters of three bytes each make 300 and fail.
  return IsValidStandaloneFileName(name) && name.toUtf8().size() <= kMaxFileNameBytes;
}

QString CombineStandalonePath(const QString& first, const QString& second) {
  for (const QString& part : {first, second})
    if (!IsValidStandalonePath(part)) throw Exception(QStringLiteral("Illegal characters in path."));
  // Both parts have been checked by now, even one that is dropped here: "/a" with "/b" gives "/b",
  // while "/a" with "b" gives "/a/b".
  if (first.isEmpty() || QDir::isAbsolutePath(second)) return second;
  if (second.isEmpty()) return first;
  return first.endsWith(u'/') ? first + second : first + u'/' + second;
}

QString StandaloneFolderName(const QString& alias, const QString& shortName, const QString& name) {
  if (IsValidStandaloneFileName(alias)) return alias;
  return shortName.isEmpty() ? name : shortName;
}
