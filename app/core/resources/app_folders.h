#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the application keeps its data, decided once per run: a global data root with the
// auto-saved files, user presets and measurement templates, and a per-user root with the
// usage-statistics cache. A portable installation keeps everything beside the executable.

#include <QString>

// Path parts below the platform's data folders, used by other parts of the application too.
extern const QString MakerSubfolder;    // "/Korvex"
extern const QString ProductSubfolder;  // "/Lumetra"

class TAppFolders {
 public:
  // Reads section "Paths" of the shared INI store; exePath names the executable.
  explicit TAppFolders(const QString& exePath);

  const QString& GlobalAppDataRoot() const { return FGlobalAppDataRoot; }
  const QString& MeasurementTemplates() const { return FMeasurementTemplates; }
  const QString& AutoFiles() const { return FAutoFiles; }
  const QString& UserPresets() const { return FUserPresets; }
  const QString& UserAppDataRoot() const { return FUserAppDataRoot; }
  const QString& UsageStatisticsCache() const { return FUsageStatisticsCache; }
  bool AutoFilesAvailable() const { return FAutoFilesAvailable; }
  bool UserPresetsAvailable() const { return FUserPresetsAvailable; }

 private:
  QString FGlobalAppDataRoot;
  QString FMeasurementTemplates;
  QString FAutoFiles;
  QString FUserPresets;
  QString FUserAppDataRoot;
  QString FUsageStatisticsCache;
  bool FAutoFilesAvailable = false;
  bool FUserPresetsAvailable = false;
};

// The process-wide folders, created on the first call.
const TAppFolders& GetAppFolders();
// Frees the process-wide folders; the next GetAppFolders derives them again.
void FreeAppFolders();

// The platform's folders for the application: all-users data ($XDG_DATA_HOME/Lumetra/AllUsers),
// per-user data ($XDG_DATA_HOME/Lumetra) and the user's documents ($XDG_DOCUMENTS_DIR/Lumetra);
// empty when the platform gives none.
QString CommonAppDataFolder();
QString UserAppDataFolder();
