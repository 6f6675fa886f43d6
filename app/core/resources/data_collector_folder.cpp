/*
 * Picks the auto-save folder: the user's own one when the INI switch is on, otherwise one below
 * the documents folder.
 */
#include "core/resources/data_collector_folder.h"

#include "core/resources/app_folders.h"
#include "core/resources/app_ini.h"
#include "core/resources/file_system_routines.h"

QString DefaultAutoSavePath() {
  const QString documents = DocumentsFolder();
  // Appending to an empty documents folder would leave only the subfolders as a path.
  return documents.isEmpty() ? QString() : documents + MakerSubfolder + ProductSubfolder;
}

QString GetDataCollectorAutoSavePath() {
  const QString section = QStringLiteral("DataCollector");
  TAppIniAccess ini;
  if (ini->ReadBool(section, QStringLiteral("UseUserAutoSavePath"), false))
    return ini->ReadString(section, QStringLiteral("UserAutoSavePath"), DefaultAutoSavePath());
  return DefaultAutoSavePath();
}
