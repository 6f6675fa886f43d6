/*
 * Checks the automatic series writer: how its files are named, which options the ini file selects
 * and how new data of an instrument leads to one file each. A fixed clock makes the time-stamped
 * names repeatable. The last test drives a demo instrument through its change notifications up to
 * a failed write, which ends the series.
 */
#include "scheme/auto_disk.h"

#include "core/iff/iff_stream.h"
#include "core/resources/tests/app_environment.h"
#include "core/routines/stream_types.h"
#include "coregui/uibase/dialog_presenter.h"
#include "instruments/channel_change_flags.h"
#include "instruments/demo_hw.h"
#include "signals/settings/settings_objects.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {
void WriteTag(TStream& stream) { stream.WriteBuffer("tag", 3); }

// 2024-03-05 06:07:08.009 in seconds as NowSeconds counts them.
double FixedAutoDiskClock() { return (45356 + (6 * 3600 + 7 * 60 + 8.009) / 86400.0) * 86400.0; }
}  // namespace

using AutoDisk = AppEnvironmentTest;

TEST_F(AutoDisk, OptionsAndNamesOfTheSeries) {
  struct Case {
    TFileNameOptions options;
    // What the disk must report after the options were set; it differs from them where 0 falls
    // back to the number.
    TFileNameOptions kept;
    int files;
    // Only the start of the name; the cases with a time stop before the stamp.
    const char* last;
  };
  // Numbering starts at 0, so the thirteenth file is run000012. The 3 is both option bits
  // together.
  const Case cases[] = {
      {FileNameOptionBit(fnoNumber), FileNameOptionBit(fnoNumber), 13, "run000012.kxo"},
      {0, FileNameOptionBit(fnoNumber), 1, "run000000.kxo"},
      {FileNameOptionBit(fnoDateTime), FileNameOptionBit(fnoDateTime), 1, "run_"},
      {FileNameOptionBit(fnoNumber) | FileNameOptionBit(fnoDateTime), 3, 1, "run000000_"},
  };
  for (const Case& c : cases) {
    // Each case begins with an empty folder, so files left by the previous one cannot affect the
    // names.
    QDir(Path("out")).removeRecursively();
    QDir().mkpath(Path("out"));
    TAutoDisk disk(Path("out/run.kxo"));
    disk.SetClock(FixedAutoDiskClock);
    disk.SetFileNameOptions(c.options);
    EXPECT_EQ(disk.FileNameOptions(), c.kept) << c.options;
    for (int i = 0; i < c.files; ++i) disk.WriteNextFile(WriteTag);
    const QString name = QFileInfo(disk.LastFileName()).fileName();
    EXPECT_TRUE(name.startsWith(c.last)) << name.toStdString();
    EXPECT_TRUE(name.endsWith(".kxo")) << name.toStdString();
    EXPECT_EQ(ReadFile(disk.LastFileName()), "tag");
    // The counter is the number of files written, one more than the number in the last name.
    EXPECT_EQ(disk.Counter(), uint32_t(c.files));
  }
}

// The fixed clock gives both writes the same stamp. The second name must then get "_1" before the
// extension, and the first file must keep its content.
TEST_F(AutoDisk, TimeStampsWithinOneMillisecondKeepBothFiles) {
  TAutoDisk disk(Path("work/run.kxo"));
  disk.SetClock(FixedAutoDiskClock);
  disk.SetFileNameOptions(FileNameOptionBit(fnoDateTime));
  disk.WriteNextFile([](TStream& s) { s.WriteBuffer("one", 3); });
  const QString first = disk.LastFileName();
  disk.WriteNextFile([](TStream& s) { s.WriteBuffer("two", 3); });
  EXPECT_NE(disk.LastFileName(), first);
  EXPECT_TRUE(disk.LastFileName().endsWith("_1.kxo")) << disk.LastFileName().toStdString();
  EXPECT_EQ(ReadFile(first), "one");
  EXPECT_EQ(ReadFile(disk.LastFileName()), "two");
}

TEST_F(AutoDisk, TheIniChoosesTheOptions) {
  struct Case {
    const char* ini;
    TFileNameOptions options;
  };
  // Number is on unless the ini turns it off, so TimeStamp=1 alone gives 3. With both turned off
  // the reader returns 0 as it is; the fallback to the number belongs to SetFileNameOptions, as
  // the first test shows.
  const Case cases[] = {
      {"", FileNameOptionBit(fnoNumber)},
      {"[AutoDisk]\nNumber=0\nTimeStamp=0\n", 0},
      {"[AutoDisk]\nTimeStamp=1\n", 3},
      {"[AutoDisk]\nNumber=0\nTimeStamp=1\n", FileNameOptionBit(fnoDateTime)},
  };
  for (const Case& c : cases) {
    Reset();
    WriteFile(ConfigIni(), c.ini);
    EXPECT_EQ(ReadAutoDiskFileNameOptions(), c.options) << c.ini;
  }
}

TEST_F(AutoDisk, EveryNewMeasurementOfTheInstrumentGoesToItsOwnFile) {
  const ComPtr<TDemoHW> hw(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=1")));
  int ended = 0;
  TInstrumentAutoDisk disk(Path("work/scope.kxo"), hw.get(), [&](TAutoDisk*) { ++ended; });
  auto* settings = dynamic_cast<TCustomSettings*>(hw->GetInstrumentSettings().get());
  ASSERT_TRUE(settings);
  // A change without kNewDataBit must not write a file.
  settings->Changed(0x8);
  EXPECT_EQ(disk.Counter(), 0u) << "no new data";
  settings->Changed(kNewDataBit);
  settings->Changed(kNewDataBit);
  EXPECT_EQ(disk.Counter(), 2u);
  // The second of the two files, as the first one has number 0.
  const QByteArray saved = ReadFile(Path("work/scope000001.kxo"));
  EXPECT_EQ(saved.left(4), "RIFF");

  // A file that cannot be written ends the saving and says which file it was.
  QStringList shown;
  SetMessagePresenter([&](TMessageKind, const QString& text) { shown << text; });
  // Puts a folder that is not empty where the third file belongs, so no file of that name can be
  // created.
  QDir().mkpath(Path("work/scope000002.kxo/blocker"));
  settings->Changed(kNewDataBit);
  SetMessagePresenter(nullptr);
  // The failure moves the counter to its maximum, the state of a full series, and the end callback
  // has run once.
  EXPECT_EQ(disk.Counter(), disk.MaxFileCount());
  EXPECT_EQ(ended, 1);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains("scope000002.kxo")) << shown[0].toStdString();
  settings->Changed(kNewDataBit);
  EXPECT_EQ(shown.size(), 1) << "the saving has ended";
  hw->HideNotify();
}
