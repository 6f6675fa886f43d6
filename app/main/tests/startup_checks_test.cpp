/*
 * Checks two decisions made from version numbers: whether the loaded hardware library is
 * supported, and whether a chunk file was written by a newer program. The library tests put their
 * own version function in place of the real one and change the struct it returns. The file tests
 * work in memory: a root chunk is stamped when added, and the stamp is compared when the stream is
 * opened again. Warnings are caught by a scripted presenter, which has to exist before the step
 * that may warn.
 */
#include "main/root_stamps.h"
#include "main/startup_checks.h"

#include "binding/libkorvex_api.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "objectmodel/routines/general_routines.h"

#include <gtest/gtest.h>

namespace {

// Kept at namespace scope because the library entry is a plain function pointer, which cannot
// carry captured state.
korvex_hw_version testVersion{};
const korvex_hw_version* TestVersion() { return &testVersion; }

struct Version {
  uint16_t major, minor, patch, build;
  bool accepted;
};

TEST(StartupChecks, TheHardwareLibraryIsAcceptedFrom156UpToNotIncluding20) {
  const Version kCases[] = {
      {1, 5, 5, 9, false}, {1, 5, 6, 0, true},  {1, 5, 6, 9, true}, {1, 65535, 65535, 7, true},
      {2, 0, 0, 0, false}, {0, 9, 0, 0, false}, {1, 6, 0, 0, true},
  };
  TLibKorvexApiOverride version(LibKorvex().get_version, &TestVersion);
  for (const Version& c : kCases) {
    testVersion = {c.major, c.minor, c.patch, c.build, ""};
    EXPECT_EQ(IsLibKorvexVersionSupported(), c.accepted)
        << c.major << '.' << c.minor << '.' << c.patch << '.' << c.build;
  }
}

TEST(StartupChecks, TheWarningNamesTheLoadedVersionWithoutBuildAndTheBounds) {
  TLibKorvexApiOverride version(LibKorvex().get_version, &TestVersion);
  testVersion = {1, 5, 5, 3, ""};
  TScopedDialogPresenter presenter;
  ShowLibKorvexVersionWarning();
  ASSERT_EQ(presenter->Messages.size(), 1);
  // The loaded version is 1.5.5 with build 3, and the message shows 0 in the build's place.
  EXPECT_TRUE(presenter->Messages[0].contains("1.5.5.0")) << qPrintable(presenter->Messages[0]);
  EXPECT_TRUE(presenter->Messages[0].contains("1.5.6.0 to 1.65535.65535.65535")) << qPrintable(presenter->Messages[0]);
}

struct RootStampsTest : ::testing::Test {
  ComPtr<TIFFStream> NewFile(TMemoryStream& memory) {
    return ComPtr<TIFFStream>(NewObject<TIFFStream>(&memory, &NewIFFRoot, &IFFRootOpened, false, true));
  }
};

TEST_F(RootStampsTest, EveryNewChunkFileCarriesTheProgramAndLibraryVersions) {
  TMemoryStream memory;
  {
    ComPtr<TIFFStream> file = NewFile(memory);
    PChunkItem root = file->AddStdChunkIn(file->Root(), iffid::RIFF, TFourChars("DESK"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->sTypeID, TFourChars("DESK"));
    TIFFHelper helper(file.get(), root);
    EXPECT_EQ(helper.ReadUInt64(TFourChars("SVER"), 0), GetAppVersion());
    const korvex_hw_version* library = LibKorvex().get_version();
    // A version is packed as four 16-bit parts with the major number on top, so a shift by 48
    // leaves the major number.
    EXPECT_EQ(helper.ReadUInt64(TFourChars("LVER"), 0) >> 48, library->major);
    EXPECT_EQ(helper.GetSize(TFourChars("LKXC")), LibKorvex().get_config(nullptr, 0));
  }
  memory.Seek(0);
  TScopedDialogPresenter presenter;
  ComPtr<TIFFStream> reopened = NewFile(memory);  // written by this very version: no warning
  EXPECT_TRUE(presenter->Messages.isEmpty());
}

TEST_F(RootStampsTest, OnlyAFileOfANewerVersionBeyondTheBuildNumberIsWarnedAbout) {
  const uint64_t own = GetAppVersion();
  struct Case {
    uint64_t stamp;
    bool warned;
  };
  const Case kCases[] = {{0, false},
                         {own | 0xFFFF, false},
                         {own + 0x10000, true},
                         {own + (uint64_t(1) << 48), true},
                         {own >= 0x10000 ? own - 0x10000 : 0, false}};
  for (const Case& c : kCases) {
    TMemoryStream memory;
    {
      // Made without the root callbacks, so the program does not add its own stamp and the file
      // holds just the one written here.
      ComPtr<TIFFStream> file(NewObject<TIFFStream>(&memory, false, true));
      PChunkItem root = file->AddStdChunkIn(file->Root(), iffid::RIFF, TFourChars("DESK"));
      if (c.stamp) TIFFHelper(file.get(), root).WriteUInt64(TFourChars("SVER"), c.stamp);
    }
    memory.Seek(0);
    TScopedDialogPresenter presenter;
    ComPtr<TIFFStream> opened = NewFile(memory);
    EXPECT_EQ(presenter->Messages.size(), c.warned ? 1 : 0) << std::hex << c.stamp;
    if (!c.warned) continue;
    // Both versions: the file's and this program's.
    EXPECT_TRUE(presenter->Messages[0].contains(PackedVersionText(c.stamp))) << qPrintable(presenter->Messages[0]);
    EXPECT_TRUE(presenter->Messages[0].contains(GetFileVersionStr())) << qPrintable(presenter->Messages[0]);
  }
}

}  // namespace
