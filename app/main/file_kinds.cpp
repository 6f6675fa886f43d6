/*
 * Decides what a file is, by its name where the extension settles it and otherwise by the form
 * type of its chunks. IsLegacyFile and IsRecordingIndexFile need no chunk reading, IsFormOf does
 * that for the others, and ResolveParamFileName stands apart and only looks for existing files.
 */
#include "main/file_kinds.h"

#include "core/iff/iff_file_open.h"
#include "core/iff/iff_ids.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "main/param_strings.h"

#include <QFileInfo>

namespace {

QString UpperExtension(const QString& name) {
  const QString suffix = QFileInfo(name).suffix();
  return suffix.isEmpty() ? QString() : u'.' + suffix.toUpper();
}

bool IsFormOf(const QString& name, const TChunkIDArray& kinds) {
  try {
    return IsIFFFileOfKind(name, kinds);
  } catch (...) {
    // An exception while the file is read counts as the file not being of the kind asked for.
    return false;
  }
}

QString WithExtension(const QString& name, const QString& extension) {
  const QFileInfo info(name);
  // completeBaseName drops only the last extension: "data/run.1.dat" with ".geg" becomes
  // "data/run.1.geg".
  return info.path() + u'/' + info.completeBaseName() + extension;
}

bool FileExists(const QString& name) { return !name.isEmpty() && QFileInfo(name).isFile(); }

}  // namespace

bool IsLegacyFile(const QString& name) {
  const QString extension = UpperExtension(name);
  if (extension == QStringLiteral(".SET") || extension == QStringLiteral(".GEG")) return true;
  if (extension != QStringLiteral(".DAT")) return false;
  // A .DAT name alone proves nothing, so its .GEG partner must exist. Three spellings are tried
  // because file names can be case-sensitive.
  for (const QString& geg : {QStringLiteral(".GEG"), QStringLiteral(".geg"), QStringLiteral(".Geg")})
    if (FileExists(WithExtension(name, geg))) return true;
  return false;
}

bool IsRecordingIndexFile(const QString& name) { return UpperExtension(name) == QStringLiteral(".KXIDX"); }

bool IsObjectFile(const QString& name) {
  if (UpperExtension(name) != u'.' + UIString(KXID_OBJECT_FILE_EXTENSION).toUpper()) return false;
  return IsFormOf(name, {iffid::SRC, iffid::MIMO, iffid::SINK, iffid::MSMO, iffid::OBGP});
}

bool IsDesktopFile(const QString& name) { return IsLegacyFile(name) || IsFormOf(name, {iffid::DESK}); }

bool IsInstrumentSettingsFile(const QString& name) { return IsFormOf(name, {iffid::INST}); }

bool IsGeneratorSettingsFile(const QString& name) { return IsFormOf(name, {iffid::AWG}); }

bool IsLoadableFile(const QString& name) {
  if (IsLegacyFile(name) || IsRecordingIndexFile(name)) return true;
  return IsFormOf(
      name, {iffid::DESK, iffid::INST, iffid::AWG, iffid::SRC, iffid::MIMO, iffid::SINK, iffid::MSMO, iffid::OBGP});
}

QString ResolveParamFileName(const QString& name) {
  if (FileExists(name)) return name;
  QString candidate = name;
  if (QFileInfo(name).suffix().isEmpty()) {
    candidate = name + u'.' + UIString(KXID_SETTINGS_FILE_EXTENSION);
    if (FileExists(candidate)) return candidate;
  }
  const QString programFolder = QFileInfo(GetAppParamStrings()[0]).path();
  // An extension added above is kept: "desk" is looked for in the program's folder only with the
  // settings extension.
  candidate = programFolder + u'/' + candidate;
  return FileExists(candidate) ? candidate : QString();
}
