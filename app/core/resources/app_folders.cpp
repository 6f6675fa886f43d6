/*
 * Works out where the application keeps its shared and per-user data, from the executable's path,
 * the INI section "Paths" and the platform's data folder. The folder set is built at the first
 * request and kept until it is freed, so a changed setting shows only after that.
 */
#include "core/resources/app_folders.h"

#include "core/resources/app_ini.h"
#include "core/resources/file_system_routines.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

const QString MakerSubfolder = QStringLiteral("/Korvex");
const QString ProductSubfolder = QStringLiteral("/Lumetra");

namespace {

const QString kPaths = QStringLiteral("Paths");
// A development build runs from the build tree and keeps its data next to it.
const QString kDevelopmentBuildMarker = QStringLiteral("/Build/Linux64/");

std::unique_ptr<TAppFolders>& Instance() {
  static std::unique_ptr<TAppFolders> folders;
  return folders;
}

// Portable wins over a development build and uses the executable's folder itself. Otherwise a
// build in /x/Build/Linux64/ with "../GlobalAppData" ends up in /x/Build/GlobalAppData. devFolder
// has no leading slash, so exeFolder must end with a separator.
QString Root(bool developmentBuild, bool portable, const QString& exeFolder, const QString& devFolder,
             const QString& platformFolder) {
  if (developmentBuild && !portable) return exeFolder + devFolder;
  if (portable || platformFolder.isEmpty()) return exeFolder;
  return platformFolder;
}

QString LumetraDataFolder(const QString& base, const QString& below = QString()) {
  // An empty base stays empty instead of becoming "/Lumetra" at the file system root; Root then
  // falls back to the executable's folder.
  return base.isEmpty() ? QString() : base + ProductSubfolder + below;
}

}  // namespace

QString CommonAppDataFolder() { return LumetraDataFolder(DataHomeFolder(), QStringLiteral("/AllUsers")); }
QString UserAppDataFolder() { return LumetraDataFolder(DataHomeFolder()); }

TAppFolders::TAppFolders(const QString& exePath) {
  TAppIniAccess ini;
  const QString exeFolder = EnsureTrailingBackslash(QFileInfo(exePath).absolutePath());
  const bool developmentBuild = exePath.contains(kDevelopmentBuildMarker, Qt::CaseSensitive);

  bool portable = ini->ReadBool(kPaths, QStringLiteral("Portable"), false);
  FGlobalAppDataRoot =
      Root(developmentBuild, portable, exeFolder, QStringLiteral("../GlobalAppData"), CommonAppDataFolder());
  FMeasurementTemplates = ini->ReadString(kPaths, QStringLiteral("MeasurementTemplates"),
                                          FGlobalAppDataRoot + QStringLiteral("/Measurements") + MakerSubfolder);
  MakeAbsolutePath(FMeasurementTemplates);  // a path that cannot be made absolute stays as read
  FAutoFiles = FGlobalAppDataRoot + QStringLiteral("/AutoSave");
  FUserPresets = FGlobalAppDataRoot + QStringLiteral("/UserPresets");

  portable = ini->ReadBool(kPaths, QStringLiteral("Portable"), false);
  FUserAppDataRoot = Root(developmentBuild, portable, exeFolder, QStringLiteral("../UserAppData"), UserAppDataFolder());
  FUsageStatisticsCache = FUserAppDataRoot + QStringLiteral("/UsageStatisticsCache");

  // mkpath creates missing parents and also succeeds if the folder exists. A failure is only noted
  // in the flag, and construction goes on.
  FAutoFilesAvailable = QDir().mkpath(FAutoFiles);
  FUserPresetsAvailable = QDir().mkpath(FUserPresets);
}

const TAppFolders& GetAppFolders() {
  if (!Instance()) Instance() = std::make_unique<TAppFolders>(ApplicationExePath());
  return *Instance();
}

// References obtained from GetAppFolders dangle after this; the next call there builds a new
// object.
void FreeAppFolders() { Instance().reset(); }
