/*
 * Checks a wanted name or folder against the claims of the other instruments. The two Check
 * functions turn a refusal into an Exception, while the uniqueness test only answers true or
 * false. Nothing is stored here, so an answer is only as current as the claims passed in, and an
 * instrument's own claim must not be among them or it would be refused what it already has.
 */
#include "instrumentmanager/standalone/instrument_name_rules.h"

#include "core/objects/exception.h"
#include "core/resources/text_ids.h"
#include "instrumentmanager/standalone/standalone_names.h"
#include "objectmodel/values/text_format.h"

namespace {

bool FolderClaimed(const QList<TStandaloneFolderClaim>& others, const QString& folder) {
  for (const TStandaloneFolderClaim& other : others)
    if (other.MeasurementsFullPath == folder || other.MeasurementsFullPathNext == folder) return true;
  // The next folder counts as taken too, so nobody settles in a folder that another instrument is
  // about to move to.
  return false;
}

[[noreturn]] void RaiseNameRule(uint32_t id, const QString& fallback, const QString& value) {
  throw Exception(FormatText(TextOrDefault(id, fallback), {value}));
}

}  // namespace

bool IsUniqueStandaloneInstrumentName(const QList<TStandaloneFolderClaim>& others, const QString& name,
                                      const QString& folder) {
  for (const TStandaloneFolderClaim& other : others)
    if (other.Name == name) return false;
  return !FolderClaimed(others, folder);
}

QString UniqueStandaloneDefaultName(const QString& base, const std::function<bool(const QString& name)>& isUnique) {
  QString candidate = base;
  // The number goes after the base, not after the last candidate: if "Unit" and "Unit1" are
  // refused, "Unit2" comes next, not "Unit12". The loop ends only when isUnique accepts.
  for (int n = 1; !isUnique(candidate); ++n) candidate = base + QString::number(n);
  return candidate;
}

void CheckStandaloneInstrumentName(const QList<TStandaloneFolderClaim>& others, const QString& name,
                                   const QString& folder) {
  if (!IsValidStandaloneFileName(name) || !IsUniqueStandaloneInstrumentName(others, name, folder))
    RaiseNameRule(KXID_STANDALONE_NAME_INVALID_OR_TAKEN,
                  QStringLiteral("The name \"%s\" is invalid or already in use."), name);
}

void CheckStandaloneMeasurementsPath(const QList<TStandaloneFolderClaim>& others, const QString& path,
                                     const std::function<QString()>& folderOf) {
  const QString fallback = QStringLiteral("The folder \"%s\" is invalid or already in use.");
  if (!IsValidStandalonePath(path)) RaiseNameRule(KXID_STANDALONE_FOLDER_INVALID_OR_TAKEN, fallback, path);
  // Asked for only once the path has passed the character check, so folderOf never runs for a
  // malformed path.
  const QString folder = folderOf();
  // Several instruments may leave the path empty, so empty paths are not compared; the resulting
  // folders still must differ.
  for (const TStandaloneFolderClaim& other : others)
    if ((!path.isEmpty() && path == other.MeasurementsPath) || folder == other.MeasurementsFullPath ||
        folder == other.MeasurementsFullPathNext)
      RaiseNameRule(KXID_STANDALONE_FOLDER_INVALID_OR_TAKEN, fallback, path);
}
