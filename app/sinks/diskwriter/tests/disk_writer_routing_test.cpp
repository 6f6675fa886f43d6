// SPDX-License-Identifier: GPL-3.0-or-later
// How the disk writer routes data sets into files: names, records, thinning, stored-file limits,
// overruns and the numbering of its sources.

#include "sinks/diskwriter/tests/disk_writer_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A source that stamps every data set with one time, as a source replaying a record does.
class TRecordReplaySource : public TBufferSource {
 public:
  using TBufferSource::TBufferSource;
  // A date-only file name is built from this time, so with one constant value each data set asks
  // for the same name, which forces the collision the stamp test needs. The fraction .5 is noon.
  double GetNewDateTime() override { return 46000.5; }
};

class DiskWriterRouting : public DiskWriterFixture {
 protected:
  QStringList Files() const { return target.Entries(); }
  // A complete measurement of n samples from each source.
  void Measure(std::initializer_list<TBufferSource*> sources, int64_t n = 4) {
    // Fill moves counter on by n, so values run on across sources and calls: with n = 4, the first
    // source gets 0 to 3, the second 4 to 7, and the next call starts at 8. The order of the list
    // is also the order of delivery.
    for (TBufferSource* s : sources) {
      Fill(s, n, counter);
      Deliver(s, kRecord);
    }
  }
  // The first file name of a record in the format, found by a run in another folder.
  QString FirstFileName(uint32_t fileTypeID) {
    SaveTarget scratch;
    ComPtr<TSinkDiskWriter> w = made(ComPtr<TSinkDiskWriter>(NewObject<TSinkDiskWriter>(nullptr)));
    // A format index is a position in the writer's list, not a file type ID, so the ID has to be
    // searched for. If no entry matches, the writer keeps its default format.
    for (int32_t i = 0; i < w->FormatCount(); ++i)
      if (w->FormatClass(i).FileTypeID == fileTypeID) w->SetFormatIndex(i);
    w->SetBaseFileName(scratch.Path(QStringLiteral("meas")));
    auto s = Source();
    w->ConnectSource(s.get());
    // A local count, so that this trial run does not move the fixture's counter.
    int64_t n = 0;
    Fill(s.get(), 4, n);
    Deliver(s.get(), kRecord);
    // Disconnecting before the folder is listed ends the run. If nothing was written, value(0)
    // gives an empty string, which the caller has to check.
    w->DisconnectSources();
    return scratch.Entries().value(0);
  }
  // The next sample value to hand out. It goes up over the whole test, so a stored value tells
  // which data set it came from.
  int64_t counter = 0;
};

TEST_F(DiskWriterRouting, NamesFilesBySourceAndChunkNumber) {
  auto w = Writer(4);
  auto a = Source(), b = Source();
  ASSERT_EQ(w->ConnectSource(a.get()), connect_result::Done);
  ASSERT_EQ(w->ConnectSource(b.get()), connect_result::Done);
  Measure({a.get(), b.get()});
  Measure({a.get(), b.get()});
  // Sources count from 1 and chunks from 0, and each source has its own chunk count: two rounds
  // give 000 and 001 for both.
  EXPECT_EQ(Files(), QStringList({"meas_01_000.csv", "meas_01_001.csv", "meas_02_000.csv", "meas_02_001.csv"}));
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DiskWriterRouting, GeneratesNamesFromItsOptions) {
  auto w = Writer(1);  // MAT keeps several chunks and sources per file
  struct Case {
    bool allChunks, allSources;
    TFileNameOptions options;
    int32_t file, source, chunk;
    const char* name;
  };
  // The source number drops out when all sources share a file, the chunk number when all chunks
  // do. The file index shows only with all chunks in one, and only from 1 on: file 3 in the second
  // row leaves no trace, file 2 in the fourth gives meas2. Chunk numbers are padded to three
  // digits but not cut, so 1234 stays whole. A stamp without the number option takes the place of
  // the chunk number.
  const Case cases[] = {
      {false, false, FileNameOptionBit(fnoNumber), 0, 1, 0, "meas_01_000.mat"},
      {false, false, FileNameOptionBit(fnoNumber), 3, 12, 1234, "meas_12_1234.mat"},
      {true, false, FileNameOptionBit(fnoNumber), 0, 1, 5, "meas_01.mat"},
      {true, false, FileNameOptionBit(fnoNumber), 2, 1, 5, "meas2_01.mat"},
      {true, true, FileNameOptionBit(fnoNumber), 1, 1, 5, "meas1.mat"},
      {false, true, FileNameOptionBit(fnoNumber), 0, 1, 7, "meas_007.mat"},
      {false, false, FileNameOptionBit(fnoDateTime), 0, 2, 7, "meas_02_19700102_000000-000.mat"},
  };
  for (const Case& c : cases) {
    w->SetAllChunksInOne(c.allChunks);
    w->SetAllSourcesInOne(c.allSources);
    w->SetFileNameOptions(c.options);
    // The time is a day count in which 25569 is 1 January 1970, so one day more gives the stamp
    // 19700102 at midnight.
    EXPECT_EQ(w->GenerateFileName(QStringLiteral("meas"), c.file, c.source, c.chunk, 25569 + 1), QLatin1String(c.name))
        << c.name;
  }
}

TEST_F(DiskWriterRouting, KeepsANumberOrStampInTheNameOptions) {
  auto w = Writer(4);
  // An empty set would leave nothing to tell chunks apart, so it falls back to the number. A stamp
  // alone is accepted as it is.
  w->SetFileNameOptions(0);
  EXPECT_EQ(w->FileNameOptions(), FileNameOptionBit(fnoNumber));
  w->SetFileNameOptions(FileNameOptionBit(fnoDateTime));
  EXPECT_EQ(w->FileNameOptions(), FileNameOptionBit(fnoDateTime));
}

TEST_F(DiskWriterRouting, StampsAloneGetACounterInsteadOfReplacingAFile) {
  auto w = Writer(3);
  w->SetFileNameOptions(FileNameOptionBit(fnoDateTime));
  // Built by hand because Source() hands out the plain source, whose time is not fixed.
  ComPtr<TRecordReplaySource> a = made(ComPtr<TRecordReplaySource>(NewObject<TRecordReplaySource>(nullptr)));
  a->SetDataTypeSI(0x800);
  a->SetMinMaxVal(-32768, 32767, true);
  w->ConnectSource(a.get());
  Measure({a.get()});
  Measure({a.get()});
  ASSERT_EQ(Files().size(), 2) << Files().join(' ').toStdString();
  EXPECT_TRUE(Files()[0].endsWith(QLatin1String("-000.bin"))) << Files()[0].toStdString();
  EXPECT_TRUE(Files()[1].endsWith(QLatin1String("_1.bin"))) << Files()[1].toStdString();
  // Four samples of two bytes make 8. A size of 16 would mean the second set was appended to the
  // first file, and a missing file that it was replaced.
  EXPECT_EQ(target.Read(Files()[0]).size(), 8);
  EXPECT_EQ(target.Read(Files()[1]).size(), 8);
}

TEST_F(DiskWriterRouting, StoresOneOfEveryN) {
  auto w = Writer(3);
  w->SetStoreOneOfN(3);
  auto a = Source();
  w->ConnectSource(a.get());
  // One sample per set makes the sample value equal to the set's index, so the stored values show
  // which sets got through. File numbers count the stored sets, not the delivered ones, and so
  // have no gaps.
  for (int i = 0; i < 7; ++i) Measure({a.get()}, 1);
  ASSERT_EQ(Files(), QStringList({"meas_01_000.bin", "meas_01_001.bin", "meas_01_002.bin"}));
  // Sets 1, 4 and 7 (counters 0, 3 and 6) were stored; UInt16 flips the top bit.
  const uint16_t expected[] = {0x8000, 0x8003, 0x8006};
  for (int i = 0; i < 3; ++i) {
    const QByteArray bytes = target.Read(Files()[i]);
    ASSERT_EQ(bytes.size(), 2);
    uint16_t v;
    std::memcpy(&v, bytes.constData(), 2);
    EXPECT_EQ(v, expected[i]);
  }
  // Values outside the range are clamped, not refused: 0 becomes 1, which stores every set, and
  // 5000000 becomes 1000000.
  w->SetStoreOneOfN(0);
  EXPECT_EQ(w->StoreOneOfN(), 1u);
  w->SetStoreOneOfN(5000000);
  EXPECT_EQ(w->StoreOneOfN(), 1000000u);
}

TEST_F(DiskWriterRouting, CountingModeStopsAtTheMaximumUntilReset) {
  auto w = Writer(3);
  w->SetStoreMax(2);
  auto a = Source();
  w->ConnectSource(a.get());
  // Sets three and four are dropped without a message, and the source stays connected, so the
  // later steps record without connecting it again.
  for (int i = 0; i < 4; ++i) Measure({a.get()});
  EXPECT_EQ(Files(), QStringList({"meas_01_000.bin", "meas_01_001.bin"}));
  EXPECT_TRUE(messages.isEmpty());
  // A new series starts with a fresh name.
  w->StoreMaxReset();
  Measure({a.get()});
  EXPECT_EQ(Files(), QStringList({"meas_01_000.bin", "meas_01_001.bin", "meas_01_003.bin"}));
  // Switching the limit off and on again skips a number too.
  w->SetStoreMax(0);
  w->SetStoreMax(1);
  Measure({a.get()});
  EXPECT_TRUE(Files().contains(QLatin1String("meas_01_005.bin")));
}

TEST_F(DiskWriterRouting, DeletingModeKeepsTheNewestFiles) {
  auto w = Writer(3);
  w->SetStoreMax(2);
  w->SetDeleteOnMaxStored(true);
  auto a = Source(), b = Source();
  w->ConnectSource(a.get());
  w->ConnectSource(b.get());
  // The limit counts per source: three sets each with a limit of 2 leave four files, and only the
  // 000 of each source is gone.
  for (int i = 0; i < 3; ++i) Measure({a.get(), b.get()});
  EXPECT_EQ(Files(), QStringList({"meas_01_001.bin", "meas_01_002.bin", "meas_02_001.bin", "meas_02_002.bin"}));
  // A lower limit takes effect at once, without waiting for the next data set.
  w->SetStoreMax(1);
  EXPECT_EQ(Files(), QStringList({"meas_01_002.bin", "meas_02_002.bin"}));
  // Zero means no limit, so nothing more is deleted.
  w->SetStoreMax(0);
  EXPECT_EQ(Files().size(), 2);
}

TEST_F(DiskWriterRouting, AnOverrunInACommonFileDisconnectsWithOneMessage) {
  auto w = Writer(3);
  w->SetAllSourcesInOne(true);
  auto a = Source(), b = Source();
  w->ConnectSource(a.get());
  w->ConnectSource(b.get());
  Measure({a.get(), b.get()});
  EXPECT_EQ(Files(), QStringList({"meas_000.bin"}));
  // The first delivery opens a new round in the common file, which now waits for b. The second
  // would put two sets of a into one round, so a is disconnected and b stays.
  Fill(a.get(), 4, counter);
  Deliver(a.get(), kRecord);
  Deliver(a.get(), kRecord);  // again before b delivered
  EXPECT_EQ(w->GetSourceCount(), 1);
  ProcessMessages();
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(DiskWriterRouting, AUnitChangeBetweenBlocksStartsANewChunk) {
  auto w = Writer(3);
  auto a = Source();
  w->ConnectSource(a.get());
  Fill(a.get(), 4, counter);
  Deliver(a.get(), kFirstBlock);
  Fill(a.get(), 4, counter);
  Deliver(a.get(), kNextBlock);
  Fill(a.get(), 4, counter);
  // The block that carries the change is the first of the new chunk, not the last of the old one.
  // Each file so gets two blocks of four two-byte samples, 16 bytes.
  Deliver(a.get(), kNextBlock | change::Unit);
  Fill(a.get(), 4, counter);
  Deliver(a.get(), kLastBlock);
  ASSERT_EQ(Files(), QStringList({"meas_01_000.bin", "meas_01_001.bin"}));
  EXPECT_EQ(target.Read(Files()[0]).size(), 16);
  EXPECT_EQ(target.Read(Files()[1]).size(), 16);
}

TEST_F(DiskWriterRouting, RenumbersSourcesOnlyWhileTheyHaveNoFiles) {
  auto w = Writer(3);
  auto a = Source(), b = Source(), c = Source();
  for (auto* s : {a.get(), b.get(), c.get()}) w->ConnectSource(s);
  // Nothing is written yet, so b and c move up to numbers 1 and 2.
  w->DisconnectSource(a.get());
  Measure({b.get(), c.get()});
  EXPECT_EQ(Files(), QStringList({"meas_01_000.bin", "meas_02_000.bin"}));
  // Now files carry the numbers. Source c keeps 2, and d gets 3 instead of the freed 1, so its
  // data cannot be mistaken for b's.
  w->DisconnectSource(b.get());
  auto d = Source();
  w->ConnectSource(d.get());
  Measure({c.get(), d.get()});
  EXPECT_TRUE(Files().contains(QLatin1String("meas_02_001.bin")));
  EXPECT_TRUE(Files().contains(QLatin1String("meas_03_000.bin")));
}

TEST_F(DiskWriterRouting, AllChunksInOneSplitsAtTheSizeLimit) {
  auto w = Writer(1);
  w->SetAllChunksInOne(true);
  w->SetUserFileSizeLimit(5000);
  auto a = Source(0x40000, 100);
  w->ConnectSource(a.get());
  for (int i = 0; i < 4; ++i) Measure({a.get()}, 100);
  // The continuation file meas1_01 is listed first because the digit 1 sorts before the
  // underscore. Reaching the limit is normal operation and raises no message.
  EXPECT_EQ(Files(), QStringList({"meas1_01.mat", "meas_01.mat"}));
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DiskWriterRouting, WithoutABaseNameTheSourcesAreDisconnected) {
  // Made without Writer(), which would set a base name.
  ComPtr<TSinkDiskWriter> w = made(ComPtr<TSinkDiskWriter>(NewObject<TSinkDiskWriter>(nullptr)));
  auto a = Source();
  w->ConnectSource(a.get());
  EXPECT_EQ(w->GetSourceCount(), 0);
  ProcessMessages();
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(DiskWriterRouting, TemporaryFilesTakeTheirFinalNameWhenClosed) {
  auto w = Writer(4);
  w->SetUseTemporaryFile(true);
  auto a = Source();
  w->ConnectSource(a.get());
  Fill(a.get(), 4, counter);
  Deliver(a.get(), kFirstBlock);
  // While the stream is open the data is found only under the .tmp name; the last block closes the
  // file and renames it.
  EXPECT_EQ(Files(), QStringList({"meas_01_000.tmp"}));
  Fill(a.get(), 4, counter);
  Deliver(a.get(), kLastBlock);
  EXPECT_EQ(Files(), QStringList({"meas_01_000.csv"}));
}

TEST_F(DiskWriterRouting, AFinalNameThatCannotBeFreedIsRefusedInEveryFormat) {
  for (const uint32_t type : {1u, 2u, 3u, 4u})
    for (const bool temporary : {false, true}) {
      SCOPED_TRACE(testing::Message() << "type " << type << (temporary ? " with" : " without") << " temporary file");
      // The blocked name has to be known before the folder can be made, and it differs by format,
      // so a trial run finds it.
      const QString name = FirstFileName(type);
      ASSERT_FALSE(name.isEmpty());
      // A folder that holds a file cannot be deleted or replaced by a file.
      ASSERT_TRUE(QDir(target.dir.path()).mkpath(name + QStringLiteral("/kept")));
      // Messages add up over the loop, and the check below expects exactly one per pass.
      messages.clear();
      auto w = Writer(type);
      w->SetUseTemporaryFile(temporary);
      auto a = Source();
      ASSERT_EQ(w->ConnectSource(a.get()), connect_result::Done);
      Fill(a.get(), 4, counter);
      Deliver(a.get(), kRecord);
      ProcessMessages();
      EXPECT_EQ(w->GetSourceCount(), 0);
      EXPECT_EQ(messages.size(), 1);
      EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();  // no temporary file left
      EXPECT_TRUE(QFileInfo::exists(target.Path(name + QStringLiteral("/kept"))));
      // The next pass may use the same name and has to start from an empty target folder.
      QDir(target.Path(name)).removeRecursively();
    }
}

TEST_F(DiskWriterRouting, AFinalNameTakenMeanwhileIsNotReplaced) {
  auto w = Writer(4);
  w->SetUseTemporaryFile(true);
  auto a = Source();
  w->ConnectSource(a.get());
  Fill(a.get(), 4, counter);
  Deliver(a.get(), kFirstBlock);
  ASSERT_EQ(Files(), QStringList({"meas_01_000.tmp"}));
  // The file appears after recording began, so a check made when the temporary file was opened
  // could not have seen it. Only the renaming at the last block meets it.
  QFile other(target.Path(QStringLiteral("meas_01_000.csv")));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("someone else's");
  other.close();
  Fill(a.get(), 4, counter);
  Deliver(a.get(), kLastBlock);
  // The other file stays as it was; the data stays under its temporary name.
  EXPECT_EQ(Files(), QStringList({"meas_01_000.csv", "meas_01_000.tmp"}));
  ASSERT_TRUE(other.open(QIODevice::ReadOnly));
  EXPECT_EQ(other.readAll(), QByteArray("someone else's"));
  EXPECT_GT(QFileInfo(target.Path(QStringLiteral("meas_01_000.tmp"))).size(), 0);
}

TEST_F(DiskWriterRouting, RefusesABaseNameInAMissingFolder) {
  auto w = Writer(4);
  EXPECT_FALSE(w->SetBaseFileNameCheck(target.Path(QStringLiteral("missing/meas")), false));
  // A refused name leaves the earlier one in force, so the writer still has a usable target.
  EXPECT_EQ(w->BaseFileName(), Base());
  EXPECT_TRUE(w->SetBaseFileNameCheck(target.Path(QStringLiteral("other")), false));
  EXPECT_EQ(w->BaseFileName(), target.Path(QStringLiteral("other")));
}

TEST_F(DiskWriterRouting, RefusesAFormatIndexOutsideTheList) {
  auto w = Writer(4);
  EXPECT_FALSE(w->SetFormatIndex(7));
  EXPECT_FALSE(w->SetFormatIndex(-1));
  // Both refused calls leave the format chosen by Writer(4) in place.
  EXPECT_EQ(w->StreamFormat()->Extension(), QLatin1String("csv"));
}

}  // namespace
