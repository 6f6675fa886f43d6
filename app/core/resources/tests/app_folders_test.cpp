#include "core/resources/data_collector_folder.h"
#include "core/resources/file_system_routines.h"
#include "core/resources/quick_sort_routines.h"
#include "core/resources/tests/app_environment.h"

#include <algorithm>

using AppFolders = AppEnvironmentTest;

TEST_F(AppFolders, RootsFollowTheXdgDataFolder) {
  TAppFolders folders(Path("bin/lumetra"));
  EXPECT_EQ(folders.GlobalAppDataRoot(), Path("data/Lumetra/AllUsers"));
  EXPECT_EQ(folders.UserAppDataRoot(), Path("data/Lumetra"));
  EXPECT_EQ(folders.AutoFiles(), Path("data/Lumetra/AllUsers/AutoSave"));
  EXPECT_EQ(folders.UserPresets(), Path("data/Lumetra/AllUsers/UserPresets"));
  EXPECT_EQ(folders.MeasurementTemplates(), Path("data/Lumetra/AllUsers/Measurements/Korvex"));
  EXPECT_EQ(folders.UsageStatisticsCache(), Path("data/Lumetra/UsageStatisticsCache"));
  EXPECT_TRUE(folders.AutoFilesAvailable());
  EXPECT_TRUE(folders.UserPresetsAvailable());
  EXPECT_TRUE(QFileInfo(folders.AutoFiles()).isDir());
  EXPECT_FALSE(QFileInfo::exists(folders.MeasurementTemplates()));  // not created here
}

TEST_F(AppFolders, PortableAndDevelopmentBuildsKeepDataBesideTheExecutable) {
  struct Case {
    const char* exe;
    bool portable;
    const char* globalRoot;
    const char* userRoot;
  };
  const Case cases[] = {
      {"bin/lumetra", true, "bin/", "bin/"},
      {"src/Build/Linux64/Release/lumetra", false, "src/Build/Linux64/Release/../GlobalAppData",
       "src/Build/Linux64/Release/../UserAppData"},
      {"src/Build/Linux64/Release/lumetra", true, "src/Build/Linux64/Release/", "src/Build/Linux64/Release/"},
  };
  for (const Case& c : cases) {
    Reset();
    WriteFile(ConfigIni(), c.portable ? "[Paths]\nPortable=1\n" : "[Paths]\n");
    TAppFolders folders(Path(c.exe));
    EXPECT_EQ(folders.GlobalAppDataRoot(), Path(c.globalRoot)) << c.exe;
    EXPECT_EQ(folders.UserAppDataRoot(), Path(c.userRoot)) << c.exe;
    EXPECT_EQ(folders.AutoFiles(), Path(c.globalRoot) + "/AutoSave") << c.exe;
    EXPECT_TRUE(folders.AutoFilesAvailable()) << c.exe;
    EXPECT_TRUE(QFileInfo(folders.UserPresets()).isDir()) << c.exe;
  }
}

TEST_F(AppFolders, TemplatesFolderFromTheIniIsMadeAbsolute) {
  WriteFile(ConfigIni(), "[Paths]\nMeasurementTemplates=Templates/../Mine\n");
  TAppFolders folders(Path("bin/lumetra"));
  EXPECT_EQ(folders.MeasurementTemplates(), Path("work/Mine"));
}

TEST_F(AppFolders, UncreatableFolderIsReportedUnavailable) {
  WriteFile(Path("data/Lumetra/AllUsers"), "a file where the folder should be");
  TAppFolders folders(Path("bin/lumetra"));
  EXPECT_FALSE(folders.AutoFilesAvailable());
  EXPECT_FALSE(folders.UserPresetsAvailable());
}

TEST_F(AppFolders, ProcessWideFoldersAreMadeOnce) {
  const TAppFolders& a = GetAppFolders();
  EXPECT_EQ(&a, &GetAppFolders());
  EXPECT_EQ(a.GlobalAppDataRoot(), Path("data/Lumetra/AllUsers"));
}

using FileSystemRoutines = AppEnvironmentTest;

TEST_F(FileSystemRoutines, ListDirectoryOptions) {
  const QString dir = Path("list");
  QDir().mkpath(dir + "/sub");
  QDir().mkpath(dir + "/.hiddendir");
  WriteFile(dir + "/a.kxs", "");
  WriteFile(dir + "/b.txt", "");
  WriteFile(dir + "/.hidden.kxs", "");
  auto sorted = [](QStringList l) {
    l.sort();
    return l;
  };
  struct Case {
    TScanDirOptions options;
    const char* mask;
    QStringList expected;
  };
  const Case cases[] = {
      {0, "*", {"a.kxs", "b.txt", "sub"}},
      {sdoExcludeFiles, "*", {"sub"}},
      {sdoExcludeFiles | sdoIncludeSpecialDirectories, "*", {".", "..", "sub"}},
      {sdoExcludeDirectories, "*.kxs", {"a.kxs"}},
      {sdoExcludeDirectories | sdoIncludeHidden, "*.kxs", {".hidden.kxs", "a.kxs"}},
      {sdoIncludeHidden | sdoExcludeFiles, "*", {".hiddendir", "sub"}},
  };
  for (const Case& c : cases) EXPECT_EQ(sorted(ListDirectory(dir, c.options, c.mask)), c.expected) << c.options;
  EXPECT_TRUE(ListDirectory(Path("nowhere"), 0, "*").isEmpty());
}

TEST_F(FileSystemRoutines, PathsAndTemporaryFiles) {
  EXPECT_EQ(EnsureTrailingBackslash(""), "");
  EXPECT_EQ(EnsureTrailingBackslash("/a"), "/a/");
  EXPECT_EQ(EnsureTrailingBackslash("/a/"), "/a/");
  EXPECT_TRUE(IsRelativePath("a/b"));
  EXPECT_FALSE(IsRelativePath("/a/b"));
  QString path = "/abs/../x";
  EXPECT_TRUE(MakeAbsolutePath(path));
  EXPECT_EQ(path, "/abs/../x");
  path = "./one/./two/..";
  EXPECT_TRUE(MakeAbsolutePath(path));
  EXPECT_EQ(path, Path("work/one"));

  const QString a = CreateTempFileName();
  const QString b = CreateTempFileName();
  EXPECT_TRUE(a.startsWith(Path("tmp/KX")));
  EXPECT_NE(a, b);
  EXPECT_TRUE(QFileInfo::exists(a));
  EXPECT_EQ(QFileInfo(a).size(), 0);
  setenv("TMPDIR", Path("no/such/folder").toLocal8Bit().constData(), 1);
  EXPECT_EQ(CreateTempFileName(), "");
}

TEST(QuickSortRoutines, SortsThroughCallbacks) {
  int calls = 0;
  auto countCompare = [&](int32_t, int32_t) { return ++calls, 0; };
  auto countExchange = [&](int32_t, int32_t) { ++calls; };
  QuickSort(0, -1, countCompare, countExchange);
  QuickSort(3, 3, countCompare, countExchange);
  EXPECT_EQ(calls, 0);

  QList<int> data = {5, 3, 9, 1, 5, 7, 2, 8, 0, 6, 4, 5};
  QuickSort(
      0, int32_t(data.size()) - 1, [&](int32_t i, int32_t j) { return data[i] - data[j]; },
      [&](int32_t i, int32_t j) { data.swapItemsAt(i, j); });
  EXPECT_TRUE(std::is_sorted(data.begin(), data.end()));

  QList<double> values = {3.5, -1, 2, 2, 0.25, 10};
  QuickSortDoubles(values, 1, 4);  // only the range
  EXPECT_EQ(values, QList<double>({3.5, -1, 0.25, 2, 2, 10}));
  QuickSortDoubles(values, 0, 5);
  EXPECT_EQ(values, QList<double>({-1, 0.25, 2, 2, 3.5, 10}));
  QuickSortDoubles(values, 3, 2);  // an empty range: nothing
  QList<double> none;
  QuickSortDoubles(none, 0, -1);
  EXPECT_TRUE(none.isEmpty());

  QStringList names = {"b", "a", "c", "B"};
  SortWideStrings(names, [](const QStringList& items, int32_t i, int32_t j) { return items[i].compare(items[j]); });
  EXPECT_EQ(names, QStringList({"B", "a", "b", "c"}));
  SortWideStrings(names, CompareWideStringsAt);
  EXPECT_EQ(names.size(), 4);
}

TEST_F(AppFolders, DataCollectorFolderFollowsTheUserChoice) {
  struct Case {
    const char* ini;
    QString folder;
  };
  const Case cases[] = {
      {"", Path("docs/Korvex/Lumetra")},
      {"[DataCollector]\nUserAutoSavePath=/rec\n", Path("docs/Korvex/Lumetra")},
      {"[DataCollector]\nUseUserAutoSavePath=1\nUserAutoSavePath=/rec\n", "/rec"},
      {"[DataCollector]\nUseUserAutoSavePath=1\n", Path("docs/Korvex/Lumetra")},
  };
  for (const Case& c : cases) {
    Reset();
    WriteFile(ConfigIni(), c.ini);
    EXPECT_EQ(GetDataCollectorAutoSavePath(), c.folder) << c.ini;
  }
  EXPECT_EQ(DefaultAutoSavePath(), Path("docs/Korvex/Lumetra"));
}
