/*
 * Finds data files by trying a fixed list of folders in order, and words the error message from
 * the same list, so the user reads exactly the places that were searched.
 */
#include "core/resources/data_files.h"

#include "core/resources/app_ini.h"

#include <QDir>
#include <QFileInfo>

QStringList DataFileFoldersOf(const QString& programFolder) {
  const QDir program(programFolder);
  // The build gives the data folder relative to the bin folder, as the install step lays them out.
  return {QDir::cleanPath(program.filePath(QStringLiteral(LUMETRA_DATA_FOLDER_FROM_BIN))),
          QDir::cleanPath(program.absolutePath())};
}

QString FindDataFileIn(const QStringList& folders, const QString& name) {
  for (const QString& folder : folders) {
    const QString path = QDir(folder).filePath(name);
    // A directory that happens to bear the name does not count, so the search goes on to the next
    // folder.
    if (QFileInfo(path).isFile()) return path;
  }
  // An empty string is the only sign of failure, so callers test for it before opening.
  return {};
}

QString FindDataFile(const QString& name) { return FindDataFileIn(DataFileFoldersOf(ApplicationExeFolder()), name); }

QString MissingDataFileMessage(const QStringList& folders, const QString& name) {
  return QStringLiteral("The file \"%1\" was not found in %2.").arg(name, folders.join(QStringLiteral(" or ")));
}

QString MissingDataFileMessage(const QString& name) {
  return MissingDataFileMessage(DataFileFoldersOf(ApplicationExeFolder()), name);
}
