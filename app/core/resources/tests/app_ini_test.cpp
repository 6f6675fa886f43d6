#include <limits>
#include "core/objects/exception.h"
#include "core/resources/tests/app_environment.h"

#include <QDirIterator>

#include <functional>

using AppIni = AppEnvironmentTest;

TEST_F(AppIni, FileLivesInTheConfigFolderUnlessTheWorkingFolderHasOne) {
  EXPECT_EQ(AppIniFileName(), ConfigIni());
  {
    TAppIniAccess ini;  // a missing file is created empty
    EXPECT_TRUE(QFileInfo::exists(ConfigIni()));
    EXPECT_FALSE(AppIniUsesTemporaryCopy());
  }
  FinalizeAppIni();
  WriteFile(Path("work/") + IniName(), "[Language]\nUILanguage=1031\n");
  TAppIniAccess ini;
  EXPECT_EQ(AppIniFileName(), Path("work/") + IniName());
  EXPECT_EQ(ini->ReadInteger("language", "uilanguage", 1033), 1031);
}

TEST_F(AppIni, NestedAcquisitionsShareOneStoreAndTheNextOneRereadsTheFile) {
  WriteFile(ConfigIni(), "[S]\nA=1\n");
  TMemIniFile& a = AcquireAppIni();
  TMemIniFile& b = AcquireAppIni();
  EXPECT_EQ(&a, &b);
  b.WriteString("S", "B", "2");
  ReleaseAppIni();
  EXPECT_EQ(a.ReadString("S", "B", ""), "2");
  a.WriteString("S", "Unsaved", "x");
  a.UpdateFile();
  a.WriteString("S", "Lost", "y");
  ReleaseAppIni();

  TAppIniAccess again;
  EXPECT_EQ(again->ReadString("S", "Unsaved", ""), "x");
  EXPECT_EQ(again->ReadString("S", "Lost", "default"), "default");
  EXPECT_TRUE(ReadFile(ConfigIni()).startsWith("\xEF\xBB\xBF[S]\n"));
}

TEST_F(AppIni, ReadOnlyFileIsUsedThroughATemporaryCopy) {
  const QByteArray original = "[Paths]\nPortable=0\n";
  WriteFile(ConfigIni(), original);
  QFile::setPermissions(ConfigIni(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  QString copy;
  {
    TAppIniAccess ini;
    EXPECT_TRUE(AppIniUsesTemporaryCopy());
    copy = AppIniFileName();
    EXPECT_TRUE(copy.startsWith(Path("tmp/KX"))) << copy.toStdString();
    EXPECT_EQ(ini->ReadString("Paths", "Portable", ""), "0");
    ini->WriteString("Paths", "Portable", "1");
    ini->UpdateFile();
  }
  {
    TAppIniAccess ini;  // later acquisitions keep using the copy
    EXPECT_EQ(AppIniFileName(), copy);
    EXPECT_EQ(ini->ReadString("Paths", "Portable", ""), "1");
  }
  EXPECT_EQ(ReadFile(ConfigIni()), original);
  FinalizeAppIni();
  EXPECT_FALSE(QFileInfo::exists(copy));
  QFile::setPermissions(ConfigIni(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(AppIni, UncreatableFileFallsBackToATemporaryFile) {
  WriteFile(Path("blocker"), "not a folder");
  setenv("XDG_CONFIG_HOME", Path("blocker").toLocal8Bit().constData(), 1);
  FinalizeAppIni();
  TAppIniAccess ini;
  EXPECT_TRUE(AppIniUsesTemporaryCopy());
  EXPECT_TRUE(AppIniFileName().startsWith(Path("tmp/KX")));
  EXPECT_EQ(ini->ReadBool("Any", "Key", true), true);
}

TEST_F(AppIni, StoreReadsValuesByTheRulesOfAnIniFile) {
  WriteFile(ConfigIni(),
            "ignored=before any section\n"
            "[Main]\n ; a comment\n Key = spaced value \nHex=$1F\nHex2=0x10\nBad=12x\nOn=5\nOff=0\nLatin=caf\xE9\n");
  TAppIniAccess ini;
  struct Case {
    const char* key;
    int32_t expected;
  };
  for (const Case& c : {Case{"Hex", 31}, Case{"hex2", 16}, Case{"Bad", -7}, Case{"Missing", -7}, Case{"On", 5}})
    EXPECT_EQ(ini->ReadInteger("MAIN", c.key, -7), c.expected) << c.key;
  EXPECT_EQ(ini->ReadString("main", "KEY", ""), "spaced value");
  EXPECT_TRUE(ini->ReadBool("Main", "On", false));
  EXPECT_FALSE(ini->ReadBool("Main", "Off", true));
  EXPECT_EQ(ini->ReadString("Main", "Latin", ""), QString::fromUtf8("caf\xC3\xA9"));
  EXPECT_EQ(ini->ReadSections(), QStringList({"Main"}));
  EXPECT_EQ(ini->ReadSection("Main"), QStringList({"Key", "Hex", "Hex2", "Bad", "On", "Off", "Latin"}));

  ini->DeleteKey("main", "bad");
  ini->WriteInteger("New", "N", -3);
  ini->EraseSection("MAIN");
  ini->UpdateFile();
  EXPECT_EQ(ReadFile(ConfigIni()), "\xEF\xBB\xBF[New]\nN=-3\n\n");
}

TEST_F(AppIni, UpdateFileReportsAFileThatCannotBeWritten) {
  TMemIniFile ini(Path("missing-folder/x.ini"));
  ini.WriteString("S", "K", "V");
  EXPECT_THROW(ini.UpdateFile(), Exception);
  EXPECT_FALSE(QFileInfo::exists(Path("missing-folder/x.ini")));
}

using AppConfig = AppEnvironmentTest;

TEST_F(AppConfig, KeysTakeTheirDefaultsWithoutTheSection) {
  WriteFile(ConfigIni(), "[Other]\nX=1\n");
  EXPECT_TRUE(AppConfigGeneralQuickSetup());
  EXPECT_FALSE(AppConfigGeneralRPMDialog());
  EXPECT_EQ(AppConfigGraphDrawStyleDefault(), 1);
  EXPECT_TRUE(AppConfigGraphCursorWindowToolbarMeasurementEdgeCountFalling());
  EXPECT_TRUE(AppConfigProbeSettingX100());
  EXPECT_FALSE(AppConfigProbeSettingPS520());
  EXPECT_TRUE(AppConfigObjectTreePopupMenuIOsUseCategories());
  EXPECT_EQ(AppConfigFactoryInstrumentInfoWritePath(), "");
}

TEST_F(AppConfig, ValuesAreReadOnceAndDrawStyleAcceptsOnlyZeroAndOne) {
  struct Case {
    const char* stored;
    int32_t expected;
  };
  for (const Case& c : {Case{"0", 0}, Case{"1", 1}, Case{"2", 1}, Case{"9", 1}, Case{"x", 1}}) {
    Reset();
    WriteFile(ConfigIni(), QByteArray("[AppConfig]\nGraph.DrawStyleDefault=") + c.stored +
                               "\nGeneral.QuickSetup=0\nFactory.InstrumentInfoWritePath=/srv/info\n");
    InitializeAppConfig();
    EXPECT_EQ(AppConfigGraphDrawStyleDefault(), c.expected) << c.stored;
  }
  EXPECT_FALSE(AppConfigGeneralQuickSetup());
  EXPECT_EQ(AppConfigFactoryInstrumentInfoWritePath(), "/srv/info");
  WriteFile(ConfigIni(), "[AppConfig]\nGeneral.QuickSetup=1\n");
  EXPECT_FALSE(AppConfigGeneralQuickSetup());  // fixed until the next start
}

TEST_F(AppConfig, TimeBaseDataSizeIsLimitedByTheInstrumentAndTheSetting) {
  EXPECT_EQ(SpecialTimeBaseDataSizeMax(), 100000);
  EXPECT_EQ(GetSpecialTimeBaseDataSizeMax(50000), 40000);
  EXPECT_EQ(GetSpecialTimeBaseDataSizeMax(std::numeric_limits<int64_t>::max()), 100000);
  FinalizeAppIni();
  WriteFile(ConfigIni(), "[Instrument]\nSpecialTimeBaseDataSizeMax=0x4C4B40\n");  // 5000000
  EXPECT_EQ(SpecialTimeBaseDataSizeMax(), 5000000);
  EXPECT_EQ(GetSpecialTimeBaseDataSizeMax(3000000), 2000000);
  EXPECT_EQ(GetSpecialTimeBaseDataSizeMax(1000000), 1000000);
  EXPECT_EQ(GetSpecialTimeBaseDataSizeMax(524288), 500000);
  FinalizeAppIni();
  WriteFile(ConfigIni(), "[Instrument]\nSpecialTimeBaseDataSizeMax=12345678901\n");
  EXPECT_EQ(SpecialTimeBaseDataSizeMax(), 12345678901);
}

// The store is parsed again only when the file's bytes differ from the last parse; whoever
// changes the file, and however quickly, the next acquisition reads the change.
TEST_F(AppIni, EveryChangeOfTheFileIsSeenByTheNextAcquisition) {
  struct Case {
    const char* name;
    std::function<void(const QString& path)> change;
    const char* expected;  // the value of [S] A afterwards
  };
  const Case cases[] = {
      {"rewritten in place, same size", [](const QString& path) { WriteFile(path, "[S]\nA=2\n"); }, "2"},
      {"replaced by another file",
       [this](const QString& path) {
         WriteFile(Path("other.ini"), "[S]\nA=3\n");
         QFile::remove(path);
         QFile::rename(Path("other.ini"), path);
       },
       "3"},
      {"written by another store of this process",
       [](const QString& path) {
         TMemIniFile other(path);
         other.WriteString("S", "A", "4");
         other.UpdateFile();
       },
       "4"},
      {"removed", [](const QString& path) { QFile::remove(path); }, ""},
      {"changed in a store left unsaved",
       [](const QString&) {
         TAppIniAccess ini;
         ini->WriteString("S", "A", "lost");
       },
       "1"},
  };
  for (const Case& c : cases) {
    WriteFile(ConfigIni(), "[S]\nA=1\n");
    EXPECT_EQ(TAppIniAccess()->ReadString("S", "A", ""), "1") << c.name;
    c.change(ConfigIni());
    EXPECT_EQ(TAppIniAccess()->ReadString("S", "A", ""), c.expected) << c.name;
  }
}
