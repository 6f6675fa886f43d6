// SPDX-License-Identifier: GPL-3.0-or-later
// What the four stream formats put into their files, read back with the walkers of the published
// layouts, and how their stored settings load, also when they are damaged.

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/sample_conversion.h"
#include "core/routines/stream_types.h"
#include "sinks/datafiles/date_values.h"
#include "sinks/diskwriter/bin_stream_format.h"
#include "sinks/diskwriter/csv_stream_format.h"
#include "sinks/diskwriter/tests/disk_writer_fixture.h"
#include "sinks/diskwriter/tests/stream_file_walkers.h"
#include "sinks/diskwriter/wav_stream_format.h"

#include <cmath>
#include <numeric>

namespace {

class StreamFormats : public DiskWriterFixture {
 protected:
  // The sources take their n values from the one shared counter, in list order: with n of 1000 the
  // first source gets 0 to 999 and the second 1000 to 1999, so swapped sources show in the values.
  void Block(std::initializer_list<TBufferSource*> sources, int64_t n, uint32_t changes) {
    for (TBufferSource* s : sources) {
      Fill(s, n, counter);
      Deliver(s, changes);
    }
  }
  int64_t counter = 0;
};

// The lines after the nine header lines.
QStringList CsvRows(const QByteArray& file) {
  // The break after the last line leaves an empty piece at the end, which is no row. A file with
  // nine lines or fewer gives an empty list.
  QStringList lines = QString::fromUtf8(file).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines.mid(9);
}

// The extension after the last dot is replaced, so .x becomes .tmp and then the format's own; a
// name without a dot gets the extension appended.
TEST_F(StreamFormats, AFileIsWrittenUnderItsTemporaryNameAndEndsUnderTheFormatsExtension) {
  for (const uint32_t type : {1u, 2u, 3u, 4u}) {
    auto w = Writer(type);
    const TCustomStreamFormat* format = w->StreamFormat();
    ASSERT_NE(format, nullptr) << type;
    const QString temporary = format->TemporaryFileName(QStringLiteral("/data/run 1.x"));
    EXPECT_EQ(temporary, QStringLiteral("/data/run 1.tmp")) << type;
    EXPECT_EQ(format->FinalFileName(temporary), QStringLiteral("/data/run 1.") + format->Extension()) << type;
    EXPECT_EQ(format->FinalFileName(QStringLiteral("/data/run")), QStringLiteral("/data/run.") + format->Extension())
        << type;
  }
}

TEST_F(StreamFormats, CsvNumbersContinuedBlocksOn) {
  auto w = Writer(4);
  auto* csv = static_cast<TCSVStreamFormat*>(w->StreamFormat());
  csv->SetColumns({true, true, QLatin1Char(';')});
  auto a = Source(0x40000, 4);
  a->SetPreSamples(3);
  a->SetStartVal(1);
  w->ConnectSource(a.get());
  Block({a.get()}, 4, kFirstBlock);
  Block({a.get()}, 4, kLastBlock);
  const QByteArray file = target.Read(QStringLiteral("meas_01_000.csv"));
  ASSERT_TRUE(file.startsWith("\xEF\xBB\xBF"));
  const QStringList rows = CsvRows(file);
  ASSERT_EQ(rows.size(), 8) << QString::fromUtf8(file).toStdString();
  for (int i = 0; i < 8; ++i) {
    const QStringList cells = rows[i].split(QLatin1Char(';'));
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells[0].toInt(), i - 3);
    EXPECT_NEAR(cells[1].toDouble(), 1 + (i - 3) * 0.001, 1e-12);
    EXPECT_EQ(cells[2].toDouble(), i);
  }
}

// A source whose every data set carries one time stamp with milliseconds, as an instrument's
// record does.
class TRecordTimeSource : public TBufferSource {
 public:
  using TBufferSource::TBufferSource;
  double GetNewDateTime() override { return DateTimeToDateValue(QDateTime(QDate(2027, 1, 1), QTime(14, 30, 14, 859))); }
};

// The time passes through a double before it is printed, and its 859 milliseconds must come out
// again without a rounding error. It is expected in the second header line.
TEST_F(StreamFormats, CsvStampsARecordWithItsTimeOfDay) {
  auto w = Writer(4);
  auto a = made(ComPtr<TRecordTimeSource>(NewObject<TRecordTimeSource>(nullptr)));
  a->SetDataTypeSI(0x800);
  a->SetMinMaxVal(-32768, 32767, true);
  w->ConnectSource(a.get());
  Block({a.get()}, 4, kRecord);
  const QStringList lines =
      QString::fromUtf8(target.Read(QStringLiteral("meas_01_000.csv"))).split(QStringLiteral("\r\n"));
  ASSERT_GT(lines.size(), 1);
  EXPECT_EQ(lines[1], QStringLiteral("2027-01-01 14:30:14.859"));
}

TEST_F(StreamFormats, CsvBaseStepFallsBackToOneWithoutAFrequency) {
  auto w = Writer(4);
  // The third argument is the sample frequency. At 0 the step 1 / frequency has no usable value,
  // so the rows are expected to count in steps of 1.
  auto a = Source(0x40000, 2, 0);
  w->ConnectSource(a.get());
  Block({a.get()}, 2, kRecord);
  const QStringList rows = CsvRows(target.Read(QStringLiteral("meas_01_000.csv")));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[1].split(QLatin1Char(';'))[0].toDouble(), 1);
}

TEST_F(StreamFormats, BinaryInterleavesACommonFile) {
  auto w = Writer(3);
  static_cast<TBINStreamFormat*>(w->StreamFormat())->SetOutputDataType(0x800);
  w->SetAllSourcesInOne(true);
  auto a = Source(0x800, 1000), b = Source(0x800, 1000);
  w->ConnectSource(a.get());
  w->ConnectSource(b.get());
  Block({a.get(), b.get()}, 1000, kRecord);
  const QByteArray file = target.Read(QStringLiteral("meas_000.bin"));
  ASSERT_EQ(file.size(), 4000);
  int16_t v[4];
  std::memcpy(v, file.constData(), 8);
  EXPECT_EQ(v[0], 0);     // a[0]
  EXPECT_EQ(v[1], 1000);  // b[0]
  EXPECT_EQ(v[2], 1);
  EXPECT_EQ(v[3], 1001);
}

TEST_F(StreamFormats, BinaryRefusesCommonSourcesOfDifferentLengths) {
  auto w = Writer(3);
  w->SetAllSourcesInOne(true);
  auto a = Source(0x800, 10), b = Source(0x800, 10);
  w->ConnectSource(a.get());
  w->ConnectSource(b.get());
  // Both sources are made with length 10 and connect; only the delivered data differ, 10 samples
  // against 5. The mismatch is then expected to cost both sources their connection, not just the
  // shorter one.
  Fill(a.get(), 10, counter);
  Fill(b.get(), 5, counter);
  Deliver(a.get(), kRecord);
  Deliver(b.get(), kRecord);
  EXPECT_EQ(w->GetSourceCount(), 0);
  ProcessMessages();
  EXPECT_EQ(messages.size(), 1);
}

// Float64 samples (beyond the range and NaN among them) in blocks longer than the encoder writes at
// a time, continued by short ones: every code in the files is the one its sample converts to on
// its own, in one file per source and interleaved in a common file, where an Int16 source passes
// unchanged beside the converted ones.
TEST_F(StreamFormats, BinaryFilesHoldEachSamplesOwnCode) {
  struct Case {
    const char* what;
    bool allInOne;
    std::vector<uint32_t> types;
  };
  const Case cases[] = {
      {"a file per source", false, {dtFloat64, dtFloat64}},
      {"one common file", true, {dtFloat64, dtInt16, dtFloat64}},
  };
  // The odd first length and the block of just 3 make the later blocks start at uneven positions
  // in the file. Together each source gets 1000004 samples.
  const int64_t blocks[] = {700001, 3, 300000};
  const uint32_t changes[] = {kFirstBlock, kNextBlock, kLastBlock};
  // The amplitude of 40000 passes the Int16 limits, so the peaks are clamped. Samples 7, 1007 and
  // so on are NaN, and the phase k gives each source its own curve, so that a mix-up of sources is
  // noticed.
  const auto sample = [](int64_t i, size_t k) {
    return i % 1000 == 7 ? std::nan("") : 40000 * std::sin(double(i) * 0.01 + double(k));
  };
  for (const Case& c : cases) {
    // Each case has a folder of its own, because the number of files in it is compared below.
    SaveTarget folder;
    auto w = made(ComPtr<TSinkDiskWriter>(NewObject<TSinkDiskWriter>(nullptr)));
    for (int32_t i = 0; i < w->FormatCount(); ++i)
      if (w->FormatClass(i).FileTypeID == 3) w->SetFormatIndex(i);
    w->SetBaseFileName(folder.Path(QStringLiteral("meas")));
    static_cast<TBINStreamFormat*>(w->StreamFormat())->SetOutputDataType(dtInt16);
    w->SetAllSourcesInOne(c.allInOne);
    std::vector<ComPtr<TBufferSource>> sources;
    for (uint32_t type : c.types) {
      sources.push_back(made(BufferSource(std::vector<int16_t>{}, type, -32768, 32767)));
      w->ConnectSource(sources.back().get());
    }
    // What each source's file part should hold: the codes of all its blocks in order.
    std::vector<std::vector<int16_t>> expected(sources.size());
    int64_t first = 0;
    for (size_t b = 0; b < std::size(blocks); ++b) {
      for (size_t k = 0; k < sources.size(); ++k) {
        TBufferSource& s = *sources[k];
        const int32_t size = c.types[k] == dtInt16 ? 2 : 8;
        s.bytes.assign(size_t(blocks[b] * size), 0);
        for (int64_t i = 0; i < blocks[b]; ++i) {
          // For the Int16 source the running index itself is the sample, wrapping from 32767 to
          // -32768.
          int16_t code = int16_t(first + i);
          if (size == 8) {
            const double v = sample(first + i, k);
            std::memcpy(s.bytes.data() + i * 8, &v, 8);
            // The reference code comes from converting this one sample alone, so it cannot depend
            // on how the writer divides a block.
            ASSERT_TRUE(ConvertSamplesClamped(&v, &code, dtFloat64, dtInt16, 1, -32768, 32767));
          } else {
            std::memcpy(s.bytes.data() + i * 2, &code, 2);
          }
          expected[k].push_back(code);
        }
        s.SetDataSize(blocks[b]);
        Deliver(&s, changes[b]);
      }
      first += blocks[b];
    }
    // The files are closed before they are listed and read, so that what is compared is complete.
    w->CloseFiles();
    w->DisconnectSources();
    const QStringList files = folder.Entries();
    ASSERT_EQ(files.size(), c.allInOne ? 1 : qsizetype(sources.size())) << c.what;
    std::vector<QByteArray> written;
    for (const QString& f : files) written.push_back(folder.Read(f));
    for (size_t k = 0; k < sources.size(); ++k) {
      // With a file per source, file k is taken to belong to source k, which relies on the folder
      // listing the files in source order.
      const QByteArray& file = written[c.allInOne ? 0 : k];
      // Sample i of source k is code i * stride + place: with three sources in the file, sample 2
      // of source 1 is code 7, at byte 14.
      const size_t stride = c.allInOne ? sources.size() : 1, place = c.allInOne ? k : 0;
      ASSERT_EQ(size_t(file.size()), expected[k].size() * stride * 2) << c.what;
      for (size_t i = 0; i < expected[k].size(); ++i) {
        int16_t code = 0;
        std::memcpy(&code, file.constData() + (i * stride + place) * 2, 2);
        ASSERT_EQ(code, expected[k][i]) << c.what << ", source " << k << ", sample " << i;
      }
    }
  }
}

// Three records in one file give three structure elements and a file name without a chunk number.
// The counter runs on, so element i begins with 1000 * i.
TEST_F(StreamFormats, MatGrowsOneElementPerChunk) {
  auto w = Writer(1);
  w->SetAllChunksInOne(true);
  auto a = Source(0x40000, 1000);
  w->ConnectSource(a.get());
  for (int i = 0; i < 3; ++i) Block({a.get()}, 1000, kRecord);
  w->CloseFiles();
  const TMatContents m = WalkMat(target.Read(QStringLiteral("meas_01.mat")));
  ASSERT_EQ(m.error, "");
  EXPECT_EQ(m.rows, 3);
  // The list is compared as a whole, so the order of the fields counts too.
  EXPECT_EQ(m.fields, (std::vector<std::string>{"Name", "DateTime", "RangeMin", "RangeMax", "SampleFrequency",
                                                "PreSampleCount", "StartValue", "Unit", "Data"}));
  ASSERT_EQ(m.elements.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m.elements[i].dataDims, (std::vector<int32_t>{1, 1000}));
    EXPECT_FALSE(m.elements[i].isDouble);
    EXPECT_EQ(m.elements[i].data[0], 1000 * i);
  }
}

TEST_F(StreamFormats, MatKeepsExactCountsForOddContinuedBlocks) {
  auto w = Writer(1);
  auto a = Source(0x40000, 3), b = Source(0x40000, 3);
  w->SetAllSourcesInOne(true);
  w->ConnectSource(a.get());
  w->ConnectSource(b.get());
  // Blocks of 3 values per source in single precision: every block leaves the element odd.
  int64_t ca = 0, cb = 100;
  for (uint32_t changes : {kFirstBlock, kNextBlock, kLastBlock}) {
    Fill(a.get(), 3, ca);
    Fill(b.get(), 3, cb);
    Deliver(a.get(), changes);
    Deliver(b.get(), changes);
    // The file is read after each block, twice in the middle of the record, so its counts must be
    // exact at every step and not just after the last block.
    const TMatContents m = WalkMat(target.Read(QStringLiteral("meas_000.mat")));
    ASSERT_EQ(m.error, "") << "after a block";
  }
  const TMatContents m = WalkMat(target.Read(QStringLiteral("meas_000.mat")));
  ASSERT_EQ(m.elements.size(), 1u);
  // One row per source and one column per sample: three blocks of 3 make 9 columns. As the values
  // are stored by column, those of a lie at even places and those of b at odd ones.
  EXPECT_EQ(m.elements[0].dataDims, (std::vector<int32_t>{2, 9}));
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(m.elements[0].data[2 * k], k);
    EXPECT_EQ(m.elements[0].data[2 * k + 1], 100 + k);
  }
}

TEST_F(StreamFormats, MatChoosesThePrecisionPerChunk) {
  auto w = Writer(1);
  w->SetAllChunksInOne(true);
  auto a = Source(0x40000, 5);
  w->ConnectSource(a.get());
  // The resolution changes between two records of the same file, and each chunk must follow its
  // own: 64 bits call for double precision, while 16 bits fit into single.
  a->SetResolution(64);
  Block({a.get()}, 5, kRecord);
  a->SetResolution(16);
  Block({a.get()}, 5, kRecord);
  const TMatContents m = WalkMat(target.Read(QStringLiteral("meas_01.mat")));
  ASSERT_EQ(m.error, "");
  ASSERT_EQ(m.elements.size(), 2u);
  EXPECT_TRUE(m.elements[0].isDouble);
  EXPECT_FALSE(m.elements[1].isDouble);
  EXPECT_EQ(m.elements[1].data[4], 9);
}

TEST_F(StreamFormats, WavTakesTheSourceRateAndWidth) {
  auto w = Writer(2);
  auto a = Source(0x800, 100, 1e6);
  // A resolution of 12 bits fills no whole number of bytes, so the samples are expected in 16
  // bits.
  a->SetResolution(12);
  w->ConnectSource(a.get());
  Block({a.get()}, 100, kRecord);
  const TWaveContents wav = WalkWave(target.Read(QStringLiteral("meas_01_000.wav")));
  ASSERT_EQ(wav.error, "");
  EXPECT_EQ(wav.rate, 1000000u);
  EXPECT_EQ(wav.bits, 16);
  EXPECT_EQ(wav.channels, 1);
  EXPECT_FALSE(wav.hasTime);
  std::vector<int64_t> expected(100);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(wav.samples, expected);
}

TEST_F(StreamFormats, WavContinuationRaisesDataAndRiffSizes) {
  auto w = Writer(2);
  w->SetAllSourcesInOne(true);
  auto a = Source(0x800, 5000), b = Source(0x800, 5000);
  w->ConnectSource(a.get());
  w->ConnectSource(b.get());
  Block({a.get(), b.get()}, 5000, kFirstBlock);
  const qsizetype first = target.Read(QStringLiteral("meas_000.wav")).size();
  Block({a.get(), b.get()}, 5000, kLastBlock);
  const QByteArray file = target.Read(QStringLiteral("meas_000.wav"));
  // 5000 samples of 2 bytes for 2 sources make 20000: the file grows by the samples alone, without
  // a second header.
  EXPECT_EQ(file.size() - first, 20000);
  const TWaveContents wav = WalkWave(file);
  ASSERT_EQ(wav.error, "");
  EXPECT_EQ(wav.channels, 2);
  ASSERT_EQ(wav.samples.size(), 20000u);
  // In the first block a gets 0 to 4999 and b 5000 to 9999, so a goes on with 10000 at frame 5000,
  // which starts at index 2 * 5000.
  EXPECT_EQ(wav.samples[2 * 5000], 10000);  // a's second block follows its first
}

TEST_F(StreamFormats, WavKeepsEachFilesWidthThroughContinuations) {
  auto w = Writer(2);
  auto a = Source(0x800, 3), b = Source(0x800, 3);
  // Resolutions of 8 and 14 bits give files with 1 and 2 bytes per sample. The blocks of the two
  // files alternate, so a continuation must not take over the width of the other file.
  a->SetResolution(8);
  b->SetResolution(14);
  w->ConnectSource(a.get());
  w->ConnectSource(b.get());
  Block({a.get(), b.get()}, 3, kFirstBlock);
  Block({a.get(), b.get()}, 3, kLastBlock);
  const TWaveContents wa = WalkWave(target.Read(QStringLiteral("meas_01_000.wav")));
  const TWaveContents wb = WalkWave(target.Read(QStringLiteral("meas_02_000.wav")));
  ASSERT_EQ(wa.error, "");  // 6 bytes of 8-bit data: odd blocks padded and counted exactly
  ASSERT_EQ(wb.error, "");
  EXPECT_EQ(wa.bits, 8);
  EXPECT_EQ(wb.bits, 16);
  EXPECT_EQ(wa.samples.size(), 6u);
  EXPECT_EQ(wb.samples.size(), 6u);
}

TEST_F(StreamFormats, WavRefusesFrequencyDomainSources) {
  auto w = Writer(2);
  auto a = Source();
  a->SetDomain(dmFrequency);
  // The refusal has to come at connection, before any block is delivered.
  EXPECT_NE(w->ConnectSource(a.get()), connect_result::Done);
}

class StreamSettings : public StreamFormats {
 protected:
  // The writer saved into a chunk; the chunk's values then changed by edit, loaded into a new one.
  ComPtr<TSinkDiskWriter> Reload(TSinkDiskWriter& w, const std::function<void(TIFFHelper&)>& edit) {
    // The stream gets the address of memory, so memory is declared first and thus destroyed after
    // it. Both have to live until the load at the end.
    TMemoryStream memory;
    ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, true));
    PChunkItem chunk = iff->Root();
    bool parent = true;
    w.SaveToIFFStream(iff.get(), chunk, parent, 0);
    TIFFHelper helper(iff.get(), chunk);
    edit(helper);
    ComPtr<TSinkDiskWriter> loaded = made(ComPtr<TSinkDiskWriter>(NewObject<TSinkDiskWriter>(nullptr)));
    loaded->LoadFromIFFStream(iff.get(), chunk, 0);
    return loaded;
  }
};

TEST_F(StreamSettings, RoundTripTheSettingsRecord) {
  auto w = Writer(1);
  w->SetAllSourcesInOne(true);
  w->SetAllChunksInOne(true);
  // The two settings beside the record, kept as stored properties.
  w->SetStoreOneOfN(10);
  w->SetUseTemporaryFile(true);
  w->SetUserFileSizeLimit(123456);
  // This differs from fnoNumber, which a damaged record falls back to, so a lost value would show.
  w->SetFileNameOptions(FileNameOptionBit(fnoDateTime));
  w->SetStoreMax(7);
  w->SetDeleteOnMaxStored(true);
  auto loaded = Reload(*w, [](TIFFHelper&) {});
  EXPECT_EQ(loaded->StreamFormat()->Extension(), QLatin1String("mat"));
  EXPECT_TRUE(loaded->AllSourcesInOneSetting());
  EXPECT_TRUE(loaded->AllChunksInOneSetting());
  EXPECT_EQ(loaded->StoreOneOfN(), 10u);
  EXPECT_TRUE(loaded->UseTemporaryFile());
  EXPECT_EQ(loaded->UserFileSizeLimit(), 123456);
  EXPECT_EQ(loaded->FileNameOptions(), FileNameOptionBit(fnoDateTime));
  EXPECT_EQ(loaded->StoreMax(), 7u);
  EXPECT_TRUE(loaded->DeleteOnMaxStored());
  EXPECT_EQ(loaded->BaseFileName(), Base());
}

TEST_F(StreamSettings, DamagedRecordsLoadAsDefaultsOrClamped) {
  // The saved writer is a CSV one while no case below expects csv, so an edited record that had no
  // effect would be noticed.
  auto w = Writer(4);
  struct Case {
    const char* what;
    QByteArray record;
    const char* extension;
    int64_t limit;
  };
  QByteArray unknownType(40, '\0');
  // The first byte selects the format by its file type ID. 77 belongs to none, and MAT is expected
  // in its place.
  unknownType[0] = 77;
  QByteArray negativeLimit(40, '\0');
  negativeLimit[0] = 3;
  // Eight bytes of 0xFF make the 64-bit limit at offset 16 equal to -1, which must load as 0.
  for (int i = 16; i < 24; ++i) negativeLimit[i] = char(0xFF);
  QByteArray longRecord(60, '\x01');
  longRecord[0] = 2;
  for (int i = 1; i < 60; ++i) longRecord[i] = 0;
  // Two bytes are enough for the type: the short record still selects the binary format, and the
  // values it lacks take their defaults. The 60-byte record must load like one of 40 bytes, with
  // its surplus ignored.
  const Case cases[] = {
      {"short", QByteArray("\x03\x00", 2), "bin", 0},
      {"unknown type", unknownType, "mat", 0},
      {"negative limit", negativeLimit, "bin", 0},
      {"long", longRecord, "wav", 0},
  };
  for (const Case& c : cases) {
    auto loaded = Reload(*w, [&](TIFFHelper& h) { h.Write("SIWR", c.record.constData(), uint32_t(c.record.size())); });
    EXPECT_EQ(loaded->StreamFormat()->Extension(), QLatin1String(c.extension)) << c.what;
    EXPECT_EQ(loaded->UserFileSizeLimit(), c.limit) << c.what;
    EXPECT_EQ(loaded->FileNameOptions(), FileNameOptionBit(fnoNumber)) << c.what;
  }
}

TEST_F(StreamSettings, FormatOptionsLoadWithinTheirRanges) {
  auto w = Writer(4);
  // Precision byte 0 means "not stored"; 40 is clamped.
  for (const auto& [precision, expected, digits] : {std::tuple{0, 8, 0}, std::tuple{40, 15, 15}}) {
    QByteArray record("\x2C\x00\x2C\x00\xFF\xFF\xFF\xFF\x00\x00\x00\x00\x07\x00", 14);
    // Bytes 14 and 15 are the precision and the digits, the latter 99 in both cases. With
    // precision 0 the digits are not taken either and stay 0; with 40 both are limited to 15.
    record.append(char(precision)).append(char(99));
    auto loaded = Reload(*w, [&](TIFFHelper& h) { h.Write("WRCS", record.constData(), 16); });
    auto* csv = static_cast<TCSVStreamFormat*>(loaded->StreamFormat());
    EXPECT_EQ(csv->Numbers().Precision, expected);
    EXPECT_EQ(csv->Numbers().Digits, digits);
    EXPECT_EQ(csv->Numbers().Format, ffmtGeneral);  // 7 is no format
    EXPECT_EQ(csv->Columns().ColumnSeparator, QLatin1Char(','));
    EXPECT_TRUE(csv->Columns().StoreSampleNumber);
    EXPECT_FALSE(csv->Columns().StoreBase);
  }
  auto bin = Writer(3);
  // 0x12345 is no output type, and 0x8000 is expected in its place.
  auto loaded = Reload(*bin, [](TIFFHelper& h) { h.WriteDWORD("WRBS", 0x12345); });
  EXPECT_EQ(static_cast<TBINStreamFormat*>(loaded->StreamFormat())->OutputDataType(), 0x8000u);
  auto wav = Writer(2);
  loaded = Reload(*wav, [](TIFFHelper& h) {
    // The type 0x800 is kept and the resolution of 1000 is limited to 64. The record ends after
    // these two values, so the frequency setting stays at -1.
    const int32_t values[2] = {0x800, 1000};
    h.Write("WRWS", values, 8);
  });
  auto* format = static_cast<TWAVStreamFormat*>(loaded->StreamFormat());
  EXPECT_EQ(format->OutputDataType(), 0x800u);
  EXPECT_EQ(format->MaxResolution(), 64);
  EXPECT_EQ(format->FrequencySetting(), -1);
}

}  // namespace

namespace {

// A read past the end leaves 0. The position of f is moved, so a caller has to seek again before
// writing.
uint32_t WordAt(QFile& f, qint64 pos) {
  uint32_t v = 0;
  f.seek(pos);
  f.read(reinterpret_cast<char*>(&v), 4);
  return v;
}

TEST_F(StreamFormats, WavRefusesAContinuationPastFourGiB) {
  auto w = Writer(2);
  auto a = Source(0x800, 1000);
  w->ConnectSource(a.get());
  Block({a.get()}, 1000, kFirstBlock);
  // The open file made to hold nearly 4 GiB of samples (sparse), as a long stream would.
  const uint32_t big = 4294966000u;
  {
    // The scope closes this handle before the format works on the file again.
    QFile f(target.Path(QStringLiteral("meas_01_000.wav")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Finding the ID here confirms a header of 44 bytes before the sizes at fixed offsets are
    // overwritten.
    ASSERT_EQ(WordAt(f, 36), 0x61746164u);  // "data"
    f.seek(40);
    f.write(reinterpret_cast<const char*>(&big), 4);
    // The RIFF size counts the 4 bytes of "WAVE", the 24 of the fmt chunk, the 8 of the data
    // header and the samples. The file itself is 8 bytes longer.
    const uint32_t riff = 4 + 24 + 8 + big;
    f.seek(4);
    f.write(reinterpret_cast<const char*>(&riff), 4);
    ASSERT_TRUE(f.resize(8 + qint64(riff)));
  }
  // The writer itself would split before (the file would pass its size limit); the format still
  // refuses the block from its exact size instead of wrapping the 32-bit sizes.
  Fill(a.get(), 1000, counter);
  EXPECT_FALSE(w->StreamFormat()->AppendData(0));
  QFile f(target.Path(QStringLiteral("meas_01_000.wav")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The size field and the file length must be as they were, so a refused block leaves no bytes
  // behind.
  EXPECT_EQ(WordAt(f, 40), big);
  EXPECT_EQ(f.size(), 8 + 4 + 24 + 8 + qint64(big));
}

}  // namespace

namespace {

class TStampedSource : public TBufferSource {
 public:
  using TBufferSource::TBufferSource;
  // 46000.25 has an exact binary form, so the test can compare the time for equality.
  double GetNewDateTime() override { return 46000.25; }
};

TEST_F(StreamFormats, WavEndsAStampedChunkWithItsTime) {
  auto w = Writer(2);
  ComPtr<TStampedSource> a = made(ComPtr<TStampedSource>(NewObject<TStampedSource>(nullptr)));
  a->SetDataTypeSI(0x4000);  // 8-bit: odd blocks need a pad byte before "TIME"
  a->SetResolution(8);
  a->SetSampleFrequency(1000);
  w->ConnectSource(a.get());
  // The data grows from 3 bytes to 6, so the second block has to replace the pad byte and the time
  // written after the first. A pad byte left in between would break the run of six sevens.
  for (uint32_t changes : {kFirstBlock, kLastBlock}) {
    a->bytes.assign(3, 7);
    a->SetDataSize(3);
    a->Changed(changes);
  }
  const TWaveContents wav = WalkWave(target.Read(QStringLiteral("meas_01_000.wav")));
  ASSERT_EQ(wav.error, "");
  EXPECT_TRUE(wav.hasTime);
  EXPECT_EQ(wav.time, 46000.25);
  EXPECT_EQ(wav.samples, std::vector<int64_t>(6, 7));
}

}  // namespace
