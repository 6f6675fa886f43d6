/*
 * Checks the instrument settings from loading through changing to saving, and one USB setting kept
 * in the application's ini file. Loading is fed with ini text written to a temporary file, so
 * missing, malformed and out-of-range values can be tried one by one. The setters are checked for
 * the values they ignore and for the change they announce. A saved file is read back both by
 * Python's configparser and by the settings object itself.
 */
#include "core/resources/instruments_settings.h"
#include "core/resources/usb_settings.h"

#include "core/resources/app_ini.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A settings file written by hand, read by the settings object.
TInstrumentsSettings LoadedFrom(const QString& iniText) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("lumetra.ini"));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(iniText.toUtf8());
  // Closing writes out the buffered bytes; without it the ini object could read an empty file.
  file.close();
  const TMemIniFile ini(path);
  TInstrumentsSettings settings;
  settings.LoadFrom(&ini);
  return settings;
}

}  // namespace

TEST(InstrumentsSettings, AMissingSectionGivesTheDefaultsAndANegativeCountReadsAsOne) {
  struct TLoadCase {
    const char* ini;
    int32_t autoOpenCount;
  };
  // Count texts that are negative or no whole number, such as -5, many and 2.5, give 1, while 0 is
  // kept. In the last case maybe, yes and off are no valid switch values, so each switch keeps its
  // default: the network search stays on although the text says off.
  for (const TLoadCase& c :
       {TLoadCase{"[Other]\nx=1\n", 1}, TLoadCase{"[Instruments]\nAuto open count=-5\n", 1},
        TLoadCase{"[Instruments]\nAuto open count=many\n", 1}, TLoadCase{"[Instruments]\nAuto open count=0\n", 0},
        TLoadCase{"[Instruments]\nNotify local=maybe\nAuto open network=yes\n"
                  "Search instruments in local network=off\nAuto open count=2.5\n",
                  1}}) {
    const TInstrumentsSettings settings = LoadedFrom(QString::fromLatin1(c.ini));
    EXPECT_FALSE(settings.DoNotShowInstrumentsDialogAtStartup()) << c.ini;
    EXPECT_TRUE(settings.SearchInstrumentsInLocalNetwork());
    EXPECT_FALSE(settings.ConsiderLocalhostAsLocal());
    EXPECT_TRUE(settings.AutoOpenNetwork());
    EXPECT_EQ(settings.AutoOpenCount(), c.autoOpenCount) << c.ini;
    EXPECT_TRUE(settings.NotifyLocal());
    EXPECT_FALSE(settings.NotifyNetwork());
    EXPECT_FALSE(settings.NotifyNetworkAvailable());
    EXPECT_FALSE(settings.CloseUnusedDevices());
  }
  // Older files wrote the last key in small letters; keys are found without regard to case.
  EXPECT_TRUE(LoadedFrom(QStringLiteral("[instruments]\nclose unused devices=1\n")).CloseUnusedDevices());
  // Loading from null changes nothing: the count set beforehand stays 7 and does not fall back to
  // the default 1.
  TInstrumentsSettings untouched;
  untouched.SetAutoOpenCount(7);
  untouched.LoadFrom(nullptr);
  EXPECT_EQ(untouched.AutoOpenCount(), 7);
}

TEST(InstrumentsSettings, OpenAllIsTheLargestCountAndOtherCountsEndIt) {
  TInstrumentsSettings settings;
  // Opening all is expressed through the count itself, as the largest 32-bit value, so setting any
  // smaller count ends it.
  settings.SetAutoOpenAll(true);
  EXPECT_EQ(settings.AutoOpenCount(), 2147483647);
  EXPECT_TRUE(settings.AutoOpenAll());
  // Switching it off gives 1, not the count that was set before; a count that does not mean all is
  // left alone, as the 5 below shows.
  settings.SetAutoOpenAll(false);
  EXPECT_EQ(settings.AutoOpenCount(), 1);
  settings.SetAutoOpenCount(5);
  settings.SetAutoOpenAll(false);
  EXPECT_EQ(settings.AutoOpenCount(), 5) << "already not all: unchanged";
  settings.SetAutoOpenAll(true);
  settings.SetAutoOpenCount(3);
  EXPECT_FALSE(settings.AutoOpenAll());
  // The setter drops a negative count and keeps the 3, whereas loading a negative count gives 1.
  settings.SetAutoOpenCount(-2);
  EXPECT_EQ(settings.AutoOpenCount(), 3) << "negative counts are ignored";
}

TEST(InstrumentsSettings, AnnouncesOnlyARealChangeOfTheNetworkSearch) {
  TInstrumentsSettings settings;
  int calls = 0;
  settings.OnSearchInstrumentsInLocalNetworkChanged = [&](TInstrumentsSettings* sender) {
    EXPECT_EQ(sender, &settings);
    ++calls;
  };
  settings.SetSearchInstrumentsInLocalNetwork(true);
  EXPECT_EQ(calls, 0) << "on by default";
  settings.SetSearchInstrumentsInLocalNetwork(false);
  // The second call sets the value already held, so the handler must not run again.
  settings.SetSearchInstrumentsInLocalNetwork(false);
  EXPECT_EQ(calls, 1);
  ASSERT_NE(InstrumentsSettings(), nullptr);
  // Repeated calls answer one shared object.
  EXPECT_EQ(InstrumentsSettings(), InstrumentsSettings());
}

// The saved file as another program reads it.
TEST(InstrumentsSettings, SavedKeysReadBackWithPythonsConfigParser) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("saved.ini"));
  TInstrumentsSettings settings;
  settings.SetAutoOpenAll(true);
  settings.SetDoNotShowInstrumentsDialogAtStartup(true);
  settings.SetSearchInstrumentsInLocalNetwork(false);
  settings.SetNotifyNetworkAvailable(true);
  {
    // The block ends the writer's life, and UpdateFile has put the keys on disk, before Python
    // opens the file.
    TMemIniFile ini(path);
    settings.SaveTo(&ini);
    ini.UpdateFile();
  }
  QProcess python;
  // Setting optionxform to str keeps the case of the keys, which configparser would turn to small
  // letters; utf-8-sig reads the file with or without a byte order mark.
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import configparser,sys\n"
                               "c=configparser.ConfigParser(interpolation=None)\n"
                               "c.optionxform=str\n"
                               "c.read(sys.argv[1],encoding='utf-8-sig')\n"
                               "print(';'.join(k+'='+v for k,v in c['Instruments'].items()))"),
                path});
  // This also fails when Python could not be started.
  ASSERT_TRUE(python.waitForFinished(20000));
  // All nine keys are written, also those still at their defaults, and configparser lists them in
  // file order, so this checks the order too.
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
            QStringLiteral("Do not show instruments dialog at startup=1;Search instruments in local network=0;"
                           "Consider localhost as local=0;Auto open network=1;Auto open count=2147483647;"
                           "Notify local=1;Notify network=0;Notify network available=1;Close unused devices=0"));
  const TMemIniFile reread(path);
  TInstrumentsSettings loaded;
  loaded.LoadFrom(&reread);
  EXPECT_TRUE(loaded.AutoOpenAll());
  EXPECT_FALSE(loaded.SearchInstrumentsInLocalNetwork());
}

TEST(UsbSettings, FX3ForceUSB2IsOnUnlessTheIniSaysOtherwise) {
  TAppIniAccess ini;
  // Removing the key before and after the test makes the default visible here and leaves no value
  // behind for later tests.
  ini->DeleteKey("USBInstruments", "FX3ForceUSB2");
  EXPECT_TRUE(ReadFX3ForceUSB2());
  ini->WriteBool("USBInstruments", "FX3ForceUSB2", false);
  // The new value shows at once, so this setting is read anew on each call.
  EXPECT_FALSE(ReadFX3ForceUSB2());
  ini->DeleteKey("USBInstruments", "FX3ForceUSB2");
}
