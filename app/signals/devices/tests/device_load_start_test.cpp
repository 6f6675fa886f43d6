/*
 * Checks the start setting's text conversion and the readers of the ini, on a section of the
 * tests' own and on the generator's. The tests erase a section before using it, so that values
 * stored earlier cannot decide a result, then write keys through a held ini access and read them
 * back through the functions.
 */
#include "signals/devices/device_load_start.h"

#include "core/resources/app_ini.h"

#include <gtest/gtest.h>

namespace {

const QString kLoadingTestSection = QStringLiteral("DeviceLoadingTest");

TEST(DeviceLoadStart, OnlyTheExactTextsCountAndAMissingKeyGivesTheDefault) {
  struct TTextCase {
    const char* text;
    TDeviceLoadStart expected;
  };
  // " always" shows that nothing is trimmed, and "3" that the number of dlsLoadState is not taken
  // for its text.
  for (const TTextCase& c :
       {TTextCase{"never", dlsNever}, TTextCase{"always", dlsAlways}, TTextCase{"keepstate", dlsKeepState},
        TTextCase{"loadstate", dlsLoadState}, TTextCase{"Always", dlsNever}, TTextCase{"LOADSTATE", dlsNever},
        TTextCase{" always", dlsNever}, TTextCase{"", dlsNever}, TTextCase{"3", dlsNever}})
    EXPECT_EQ(TextToDeviceLoadStart(QString::fromLatin1(c.text)), c.expected) << c.text;
  for (TDeviceLoadStart value : {dlsNever, dlsAlways, dlsKeepState, dlsLoadState})
    EXPECT_EQ(TextToDeviceLoadStart(DeviceLoadStartText(value)), value);

  TAppIniAccess ini;  // held, so the reads below see these writes
  ini->EraseSection(kLoadingTestSection);
  // A default other than dlsNever tells a missing key from the parser's fallback.
  EXPECT_EQ(GetDeviceLoadStart(kLoadingTestSection, dlsKeepState), dlsKeepState);
  ini->WriteString(kLoadingTestSection, QStringLiteral("Start after load"), QStringLiteral("KeepState"));
  // The key exists, so the default does not step in: the wrong letter case gives dlsNever, not
  // dlsLoadState.
  EXPECT_EQ(GetDeviceLoadStart(kLoadingTestSection, dlsLoadState), dlsNever);
  ini->WriteString(kLoadingTestSection, QStringLiteral("Start after load"), QStringLiteral("always"));
  EXPECT_EQ(GetDeviceLoadStart(kLoadingTestSection, dlsLoadState), dlsAlways);
  ini->EraseSection(QStringLiteral("Generator"));
  EXPECT_EQ(GetGeneratorLoadStart(), dlsLoadState);
  EXPECT_FALSE(GetGeneratorStartAfterOpening());
  ini->EraseSection(kLoadingTestSection);
}

TEST(DeviceLoadStart, TheInitFileCountsOnlyWhileInitWithFileIsOn) {
  TAppIniAccess ini;
  ini->EraseSection(kLoadingTestSection);
  ini->WriteString(kLoadingTestSection, QStringLiteral("Init file"), QStringLiteral("/data/setup.kxs?DESK/INST"));
  // The file name is stored, but the missing switch counts as off.
  EXPECT_EQ(GetDeviceInitFile(kLoadingTestSection), QString());
  ini->WriteBool(kLoadingTestSection, QStringLiteral("Init with file"), true);
  // The name comes back whole, with the "?" and the chunk path still attached.
  EXPECT_EQ(GetDeviceInitFile(kLoadingTestSection), QStringLiteral("/data/setup.kxs?DESK/INST"));
  // The key is not written yet, so the default of true comes back; below, the stored false wins
  // over the same default.
  EXPECT_TRUE(GetDeviceStartAfterOpening(kLoadingTestSection, true));
  ini->WriteBool(kLoadingTestSection, QStringLiteral("Start after opening"), false);
  EXPECT_FALSE(GetDeviceStartAfterOpening(kLoadingTestSection, true));
  ini->EraseSection(kLoadingTestSection);

  // The generator's file is that of its own section.
  ini->EraseSection(QStringLiteral("Generator"));
  ini->WriteString(QStringLiteral("Generator"), QStringLiteral("Init file"), QStringLiteral("/data/sweep.kxs"));
  // Reading the generator's section follows the same switch: the stored name stays hidden until
  // "Init with file" is on.
  EXPECT_EQ(GetGeneratorInitFile(), QString());
  ini->WriteBool(QStringLiteral("Generator"), QStringLiteral("Init with file"), true);
  EXPECT_EQ(GetGeneratorInitFile(), QStringLiteral("/data/sweep.kxs"));
  ini->EraseSection(QStringLiteral("Generator"));
}

}  // namespace
