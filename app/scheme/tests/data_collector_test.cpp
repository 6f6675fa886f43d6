/*
 * Feeds numbered ramps of samples through a buffer source into a TIODataCollector and compares the
 * collector's buffer, sample count and wrap flag with results worked out by hand. TCollectorFeed
 * sets up source and collector and delivers the opening block while it is built; Deliver then
 * pushes further blocks, whose flags say whether they continue the record or begin a new one.
 * Later tests save a collector to an IFF stream and load it back, or let full buffers go to disk
 * as numbered files listed in an index. Those recording tests must store their folder in the
 * settings before a feed is built.
 */
#include "scheme/data_collector.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/app_ini.h"
#include "core/resources/tests/app_environment.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "coregui/uibase/dialog_presenter.h"
#include "scheme/data_collector_recording.h"
#include "signals/outputs.h"
#include "signals/tests/buffer_source.h"
#include "signals/tests/hide_at_end.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <numeric>

namespace {

// ContinuationPart makes the difference: with it a block is appended to the running record,
// without it the collector starts a new one.
constexpr uint32_t kNewBlock = change::NewData | change::FinalPart;
constexpr uint32_t kContinuedBlock = change::NewData | change::ContinuationPart;

// Consecutive values show where each sample came from. Ramp(100, 8) gives 100 to 107, so 5 beside
// 103 in a buffer marks the place where a second block overwrote the first.
std::vector<int16_t> Ramp(int16_t first, size_t count) {
  std::vector<int16_t> v(count);
  std::iota(v.begin(), v.end(), first);
  return v;
}

// A source whose blocks carry the time of the record, as an instrument's channel does.
class TStampedCollectorSource : public TBufferSource {
 public:
  using TBufferSource::TBufferSource;
  // The stamp is a count of days with the time as fraction, and the recording test derives its
  // file names from it. It stays 0 unless a test sets it.
  double GetNewDateTime() override { return stamp; }
  double stamp = 0;
};

// A collector of a given size and options fed by an Int16 source that delivers its first block
// as the start of a record.
struct TCollectorFeed {
  ComPtr<TStampedCollectorSource> source = MakeForThisTest<TStampedCollectorSource>(nullptr);
  ComPtr<TIODataCollector> collector = MakeForThisTest<TIODataCollector>(nullptr);

  // Everything is configured before the source is connected and the first block sent, so that
  // block is already placed under the wanted mode. The option goes in before the size because a
  // change of option can cut a size set earlier, as foContinue does in the defaults test.
  TCollectorFeed(int64_t size, TDataCollectorFullOption option, const std::vector<int16_t>& first,
                 TDataCollectorFillMode mode = fmLeftToRight) {
    source->SetDataTypeSI(dtInt16);
    source->SetSampleFrequency(1000);
    source->SetMinMaxVal(-1, 1, true);
    collector->SetFullOption(option);
    collector->SetFillMode(mode);
    collector->SetDataSize(size);
    collector->ConnectSource(source.get());
    Deliver(first, change::NewData);
  }
  // The byte buffer is sized in bytes but SetDataSize counts samples: 5 samples are 10 bytes. Both
  // must be in place before Changed announces the block, as the collector has taken it by the time
  // that call returns.
  void Deliver(const std::vector<int16_t>& block, uint32_t flags) {
    source->bytes.resize(block.size() * sizeof(int16_t));
    std::memcpy(source->bytes.data(), block.data(), source->bytes.size());
    source->SetDataSize(int64_t(block.size()));
    source->Changed(flags);
  }
  // Returns the whole buffer in storage order, places not yet filled included, so its length is
  // the collector's size and not GetSamplesInBuffer. The empty check keeps memcpy away from the
  // null pointers an empty vector may give.
  std::vector<int16_t> Samples() const {
    std::vector<int16_t> v(collector->Buffer().size() / sizeof(int16_t));
    if (!v.empty()) std::memcpy(v.data(), collector->Buffer().data(), collector->Buffer().size());
    return v;
  }
};

}  // namespace

TEST(DataCollector, ANewCollectorHasItsDefaults) {
  ComPtr<TIODataCollector> c = MakeForThisTest<TIODataCollector>(nullptr);
  EXPECT_EQ(c->DataSize(), 10000);
  EXPECT_EQ(c->GetFillMode(), fmLeftToRight);
  EXPECT_EQ(c->GetFullOption(), foStop);
  EXPECT_EQ(c->DataSizes().size(), 15u);
  // One bit per option, numbered by the option's enum value, as the shift by foContinue below
  // relies on.
  EXPECT_EQ(c->FullOptions(), 0x1F);
  EXPECT_TRUE(c->Empty());
  EXPECT_TRUE(QueryAs<IDataCollector>(c.get()));
  EXPECT_TRUE(QueryAs<ILoadable>(c.get()));
  EXPECT_TRUE(QueryAs<IDataCollectorCrop>(c.get()));
  EXPECT_TRUE(QueryAs<ICurrentPosition>(c->GetOutput(0).get()));

  // At 5,000,000 samples foContinue is no longer offered. Choosing it all the same is accepted,
  // but pulls the size down to 1,000,000 and shortens the list of sizes from 15 to 10.
  c->SetDataSize(5000000);
  EXPECT_EQ(c->DataSize(), 5000000);
  EXPECT_FALSE(c->FullOptions() & (1 << foContinue));
  c->SetFullOption(foContinue);
  EXPECT_EQ(c->DataSize(), 1000000);
  EXPECT_EQ(c->DataSizes().size(), 10u);
  c->SetFullOption(foGrow);
  EXPECT_EQ(c->GetFullOption(), foContinue) << "foGrow is refused";
}

// Each case sends one block as a new record and a second as its continuation. With size 10 and 8 +
// 5 samples, 1 and 2 always take the last two places; the option decides what becomes of 3, 4 and
// 5.
TEST(DataCollector, BlocksFillTheBufferPerFillModeAndFullOption) {
  struct Case {
    const char* what;
    int64_t size;
    TDataCollectorFullOption option;
    TDataCollectorFillMode mode;
    std::vector<int16_t> first, next;
    std::vector<int16_t> expected;
    // After a wrap this is the write position, not the number of valid samples: 13 samples in 10
    // places give 3 with wrapped set. After a flush it counts just the overflow, since the full
    // buffer was emptied first.
    int64_t samples;
    bool wrapped;
  };
  const Case cases[] = {
      {"overwrite wraps round",
       10,
       foOverwrite,
       fmLeftToRight,
       Ramp(100, 8),
       Ramp(1, 5),
       {3, 4, 5, 103, 104, 105, 106, 107, 1, 2},
       3,
       true},
      {"stop keeps what fits",
       10,
       foStop,
       fmLeftToRight,
       Ramp(100, 8),
       Ramp(1, 5),
       {100, 101, 102, 103, 104, 105, 106, 107, 1, 2},
       10,
       false},
      {"continue scrolls",
       10,
       foContinue,
       fmLeftToRight,
       Ramp(100, 8),
       Ramp(1, 5),
       {103, 104, 105, 106, 107, 1, 2, 3, 4, 5},
       10,
       false},
      {"flush keeps the overflow",
       10,
       foFlush,
       fmLeftToRight,
       Ramp(100, 8),
       Ramp(1, 5),
       {3, 4, 5, 0, 0, 0, 0, 0, 0, 0},
       3,
       false},
      {"appends while it fits",
       10,
       foStop,
       fmLeftToRight,
       Ramp(100, 3),
       Ramp(1, 2),
       {100, 101, 102, 1, 2, 0, 0, 0, 0, 0},
       5,
       false},
      {"a long block fills all", 4, foContinue, fmLeftToRight, Ramp(100, 2), Ramp(1, 6), {3, 4, 5, 6}, 4, false},
      {"right end takes the newest",
       6,
       foContinue,
       fmRightToLeft,
       Ramp(100, 2),
       Ramp(1, 2),
       {0, 0, 100, 101, 1, 2},
       4,
       false},
      {"right end scrolls", 6, foContinue, fmRightToLeft, Ramp(100, 5), Ramp(1, 3), {102, 103, 104, 1, 2, 3}, 6, false},
      {"right end stops", 6, foStop, fmRightToLeft, Ramp(100, 5), Ramp(1, 3), {100, 101, 102, 103, 104, 1}, 6, false},
      {"right end flushes", 6, foFlush, fmRightToLeft, Ramp(100, 5), Ramp(1, 3), {0, 0, 0, 0, 2, 3}, 2, false},
  };
  for (const Case& c : cases) {
    TCollectorFeed f(c.size, c.option, c.first, c.mode);
    // Sent as a continuation, because a new record would discard the first block and no overflow
    // would arise.
    f.Deliver(c.next, kContinuedBlock);
    EXPECT_EQ(f.Samples(), c.expected) << c.what;
    EXPECT_EQ(f.collector->GetSamplesInBuffer(), c.samples) << c.what;
    EXPECT_EQ(f.collector->GetWrapped(), c.wrapped) << c.what;
  }
}

// A full foStop buffer stays closed for the rest of its record. Here 8000 + 3000 samples meet
// 10000 places, so the values 8000 to 9999 still enter and the last 1000 are dropped.
TEST(DataCollector, AStoppedCollectorWaitsForANewRecord) {
  TCollectorFeed f(10000, foStop, Ramp(0, 8000));
  f.Deliver(Ramp(8000, 3000), kContinuedBlock);
  EXPECT_EQ(f.collector->GetSamplesInBuffer(), 10000);
  EXPECT_EQ(f.Samples()[9999], 9999) << "the first 2000 of the block are kept";
  EXPECT_FALSE(f.collector->AcceptsData());
  f.Deliver(Ramp(-5, 10), kContinuedBlock);
  EXPECT_EQ(f.Samples()[0], 0) << "a continuation is ignored";
  // Without ContinuationPart the same ten samples are taken: the count falls from 10000 to 10 and
  // place 0 changes from 0 to -5.
  f.Deliver(Ramp(-5, 10), kNewBlock);
  EXPECT_EQ(f.collector->GetSamplesInBuffer(), 10);
  EXPECT_EQ(f.Samples()[0], -5) << "a new record starts anew";
}

TEST(DataCollector, SwitchingTheFillModeMovesTheSamples) {
  TCollectorFeed f(10, foStop, Ramp(1, 3));
  f.collector->SetFillMode(fmRightToLeft);
  EXPECT_EQ(f.Samples(), (std::vector<int16_t>{0, 0, 0, 0, 0, 0, 0, 1, 2, 3}));
  // The start value moves with the samples so that each keeps its time. Seven unfilled places now
  // precede the first sample, and at 1000 Hz that puts place 0 at -0.007 s.
  EXPECT_DOUBLE_EQ(f.collector->GetOutput(0)->GetStartVal(), -7.0 / 1000);
  f.collector->SetFillMode(fmLeftToRight);
  EXPECT_EQ(f.Samples(), (std::vector<int16_t>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(f.collector->GetOutput(0)->GetStartVal(), 0);
}

// For unsigned words the value in the middle of the range, 0x8000, stands for silence, so unfilled
// places must hold it instead of 0. This applies to places added by a later resize as well.
TEST(DataCollector, AnUnsignedWordCollectorFillsWithMidScale) {
  ComPtr<TBufferSource> source = BufferSource(std::vector<uint16_t>{1, 2}, dtUInt16);
  ComPtr<TIODataCollector> c = MakeForThisTest<TIODataCollector>(nullptr);
  c->SetDataSize(4);
  c->ConnectSource(source.get());
  source->Changed(change::NewData);
  std::vector<uint16_t> words(4);
  std::memcpy(words.data(), c->Buffer().data(), 8);
  EXPECT_EQ(words, (std::vector<uint16_t>{1, 2, 0x8000, 0x8000}));
  c->SetDataSize(6);
  // Byte 8 is the start of word 4, the first place the resize added. words[0] held 1 until this
  // copy, so the check cannot pass on the earlier contents.
  std::memcpy(words.data(), c->Buffer().data() + 8, 4);
  EXPECT_EQ(words[0], 0x8000);
}

TEST(DataCollector, CropKeepsTheRangeAndNothingOutsideTheData) {
  TCollectorFeed f(10, foStop, Ramp(0, 10));
  // Both ends belong to the range: at 1000 Hz 0.002 to 0.004 s are the places 2, 3 and 4. The
  // start value becomes 0.002, which leaves the kept samples at their old times.
  f.collector->Crop(0.002, 0.004);
  EXPECT_EQ(f.Samples(), (std::vector<int16_t>{2, 3, 4}));
  EXPECT_DOUBLE_EQ(f.collector->GetOutput(0)->GetStartVal(), 0.002);
  TCollectorFeed outside(10, foStop, Ramp(0, 10));
  outside.collector->Crop(5, 6);
  EXPECT_EQ(outside.collector->DataSize(), 0);
  EXPECT_EQ(outside.collector->GetSamplesInBuffer(), 0);
  TCollectorFeed huge(10, foStop, Ramp(0, 10));
  // Multiplied by the sample rate these limits are far outside int64_t, where a conversion from
  // double is undefined, so they have to be clamped before they become indexes.
  huge.collector->Crop(-1e300, 1e300);
  EXPECT_EQ(huge.collector->DataSize(), 10) << "a range beyond the buffer is clamped into it";
}

TEST(DataCollector, LoadDataArrayCopiesOnlyWhatFits) {
  TCollectorFeed f(4, foStop, Ramp(0, 1));
  const int16_t values[] = {7, 8, 9};
  // Three values from place 2 on meet four places, so 7 and 8 are copied and 9 is dropped. The
  // count becomes 4, the end of the copied range, although place 1 was never delivered.
  f.collector->LoadDataArray(values, dtInt16, 3, 2, -1, 1);
  EXPECT_EQ(f.Samples(), (std::vector<int16_t>{0, 0, 7, 8}));
  EXPECT_EQ(f.collector->GetSamplesInBuffer(), 4);
  // A null array, and a start position equal to the size, both leave the buffer as it was.
  f.collector->LoadDataArray(nullptr, dtInt16, 3, 0, -1, 1);
  f.collector->LoadDataArray(values, dtInt16, 3, 4, -1, 1);
  EXPECT_EQ(f.Samples(), (std::vector<int16_t>{0, 0, 7, 8}));
}

namespace {
// Saves the collector to a memory stream and loads it into a fresh one. The optional edit runs
// between the two steps, so a test can replace a chunk with values that saving would not produce.
ComPtr<TIODataCollector> ReloadCollector(TIODataCollector* c, const std::function<void(TIFFHelper&)>& edit = {}) {
  auto* memory = new TMemoryStream;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(memory, true, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  c->SaveToIFFStream(iff.get(), chunk, parent, 0);
  if (edit) {
    TIFFHelper h(iff.get(), chunk);
    edit(h);
  }
  ComPtr<TIODataCollector> copy = MakeForThisTest<TIODataCollector>(nullptr);
  copy->LoadFromIFFStream(iff.get(), chunk, 0);
  return copy;
}
}  // namespace

TEST(DataCollector, ASavedCollectorKeepsItsSamplesAndWaitsForANewRecord) {
  TCollectorFeed f(10, foOverwrite, Ramp(100, 8));
  f.Deliver(Ramp(1, 5), kContinuedBlock);
  ComPtr<TIODataCollector> copy = ReloadCollector(f.collector.get());
  EXPECT_EQ(copy->Buffer(), f.collector->Buffer());
  EXPECT_EQ(copy->GetSamplesInBuffer(), 3);
  EXPECT_TRUE(copy->GetWrapped());
  EXPECT_EQ(copy->GetFullOption(), foOverwrite);
  // Even an overwriting collector refuses data after loading, so that blocks of a running record
  // are not joined to the samples from the file.
  EXPECT_FALSE(copy->AcceptsData());

  struct Case {
    const char* what;
    // The DCOO chunk as 32-bit integers, beginning with fill mode, full option and sample count. A
    // record that ends before the count loads as a full buffer, here 10. A count outside the
    // buffer is clamped: 1 << 30 becomes 10 and -4 becomes 0.
    std::vector<int32_t> record;
    TDataCollectorFillMode mode;
    TDataCollectorFullOption option;
    int64_t samples;
  };
  const Case cases[] = {
      {"short record", {0, 1}, fmLeftToRight, foStop, 10},
      {"codes out of range", {7, 9, 3, 0}, fmRightToLeft, foContinue, 3},
      {"count beyond the buffer", {0, 5, 1 << 30, 0}, fmLeftToRight, foSaveAndFlush, 10},
      {"negative count", {0, 3, -4, 0}, fmLeftToRight, foOverwrite, 0},
  };
  for (const Case& c : cases) {
    ComPtr<TIODataCollector> loaded = ReloadCollector(f.collector.get(), [&](TIFFHelper& h) {
      h.Write("DCOO", c.record.data(), uint32_t(c.record.size() * sizeof(int32_t)));
    });
    EXPECT_EQ(loaded->GetFillMode(), c.mode) << c.what;
    EXPECT_EQ(loaded->GetFullOption(), c.option) << c.what;
    EXPECT_EQ(loaded->GetSamplesInBuffer(), c.samples) << c.what;
  }
}

using DataCollectorRecording = AppEnvironmentTest;

namespace {
// The collector learns its folder from the settings and not from a setter, so this has to run
// before a recording begins. mkpath also creates missing parent folders.
void UseRecordingFolder(const QString& folder) {
  QDir().mkpath(folder);
  TAppIniAccess ini;
  ini->WriteBool("DataCollector", "UseUserAutoSavePath", true);
  ini->WriteString("DataCollector", "UserAutoSavePath", folder);
  ini->UpdateFile();
}
}  // namespace

TEST_F(DataCollectorRecording, FullBuffersAreSavedAsNumberedFilesOfTheIndex) {
  const QString folder = Path("rec");
  UseRecordingFolder(folder);
  TCollectorFeed f(4, foSaveAndFlush, Ramp(0, 3));
  f.collector->SetName("My Rec");
  // Days are counted from 30 December 1899, so 45356 is 5 March 2024; the fraction adds 06:07:08.
  // Together they give the 20240305_060708 of the file names.
  f.source->stamp = 45356 + (6 * 3600 + 7 * 60 + 8) / 86400.0;
  // The block sent by the constructor still had stamp 0, so the record is opened again with the
  // new one. The buffer of 4 then fills twice: 3 + 3 saves one file and leaves 2, and 2 + 3 saves
  // another and leaves 1.
  f.Deliver(Ramp(0, 3), change::NewData);
  f.Deliver(Ramp(3, 3), kContinuedBlock);
  f.Deliver(Ramp(6, 3), kContinuedBlock);
  const QString section = f.collector->GetName(0, TNameFlags(0));
  const QString prefix = RecordingFilePrefix("20240305_060708", section);
  EXPECT_TRUE(prefix.startsWith("20240305_060708_My_Rec")) << prefix.toStdString();
  EXPECT_TRUE(QFileInfo::exists(folder + "/" + prefix + "000001.kxo"));
  TMemIniFile index(folder + "/20240305_060708.kxidx");
  EXPECT_EQ(index.ReadString(section, "FileName", ""), prefix);
  EXPECT_EQ(index.ReadInteger(section, "FileCount", 0), 2);
  EXPECT_EQ(index.ReadString(section, "DataSize", ""), "4");

  // A second record within the same second goes on after the first one's files.
  const QByteArray firstOfFirst = ReadFile(folder + "/" + prefix + "000000.kxo");
  // The stamp is unchanged, so this record gets the same prefix. Its 3 + 3 samples fill one
  // buffer, which must take number 000002 and leave file 000000 untouched.
  f.Deliver(Ramp(20, 3), change::NewData);
  f.Deliver(Ramp(23, 3), kContinuedBlock);
  EXPECT_EQ(ReadFile(folder + "/" + prefix + "000000.kxo"), firstOfFirst);
  EXPECT_TRUE(QFileInfo::exists(folder + "/" + prefix + "000002.kxo"));
  TMemIniFile again(folder + "/20240305_060708.kxidx");
  EXPECT_EQ(again.ReadInteger(section, "FileCount", 0), 3);
}

TEST_F(DataCollectorRecording, AFailedSaveIsShownAndTheCounterStays) {
  const QString folder = Path("rec");
  UseRecordingFolder(folder);
  TCollectorFeed f(4, foSaveAndFlush, Ramp(0, 3));
  // With a plain file in the folder's place nothing can be created below that path, so each save
  // fails. The feed is built first, while the folder still exists.
  QDir(folder).removeRecursively();
  WriteFile(folder, "a file where the folder should be");
  QStringList shown;
  SetMessagePresenter([&](TMessageKind, const QString& text) { shown << text; });
  // Both deliveries fill the buffer, so two saves fail. The error must not pass through Changed
  // into the source, and the second failure must stay silent.
  EXPECT_NO_THROW(f.Deliver(Ramp(3, 3), kContinuedBlock));
  EXPECT_NO_THROW(f.Deliver(Ramp(6, 3), kContinuedBlock));
  // The presenter holds a reference to the local list, so it is removed before the ASSERT below
  // can leave the test early.
  SetMessagePresenter(nullptr);
  EXPECT_EQ(f.collector->SaveToDiskCounter(), 0u);
  EXPECT_EQ(f.collector->GetAlias(), "");
  ASSERT_EQ(shown.size(), 1) << "shown once per recording";
  EXPECT_TRUE(shown[0].contains(folder)) << shown[0].toStdString();
}
