/*
 * Checks the loader of .DAT sample files and their .GEG headers against small files that each test
 * writes into a temporary folder. Most tests write a header with Geg, samples with Dat, then
 * either ask Enabled which outputs the pair selects or run a whole load through Load and compare
 * the values. Both files have fixed names, so a header stays in force for later loads of the same
 * test until it is rewritten or removed. Expected values are worked out by hand from the header's
 * keys.
 */
#include "sinks/import/pravix_loader.h"
#include "sinks/import/tests/legacy_files.h"

#include "arrays/data_exceptions.h"
#include "core/iff/tests/address_space_limit.h"
#include "core/routines/stream_types.h"
#include "data/kx_data.h"
#include "data/tests/data_test_helpers.h"
#include "objectmodel/values/number_format.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace legacy;

class PravixFiles : public ::testing::Test {
 protected:
  QString Dat(const QByteArray& bytes) { return WriteFile(dir.path(), QStringLiteral("M.DAT"), bytes); }
  void Geg(const QByteArray& text) { WriteFile(dir.path(), QStringLiteral("M.GEG"), text); }

  std::vector<bool> Enabled(const QString& file, bool& v200, int32_t& offset, bool& binary) {
    return TWorkerLoadPravix::DetermineEnabledOutputs(file, v200, offset, binary);
  }
  // Runs the loader as the import does: options first, then the file name, then Process. The
  // vector gets its full size before the addresses are taken, because the list points at its
  // elements and growing it would leave those pointers dangling. A slot the loader does not fill
  // stays null.
  std::vector<TKXDataPtr> Load(const QString& file, int32_t slotCount, bool unGain = false) {
    const auto loader = NewData<TWorkerLoadPravix>();
    loader->SetUnGainChannels(unGain);
    loader->SetFileName(file, true);
    std::vector<TKXDataPtr> out(static_cast<size_t>(slotCount));
    TKXDataOutputList list;
    for (TKXDataPtr& o : out) list.push_back(&o);
    loader->Process(list);
    return out;
  }
  // The decimal separator is shared by the whole process, so a test that sets a comma would
  // otherwise change how the next one reads numbers.
  void TearDown() override { SetDecimalSeparator(u'.'); }

  QTemporaryDir dir;
};

TEST_F(PravixFiles, Version200SignatureWithoutHeaderIsBinaryWithFourChannels) {
  // Without a header the mark alone decides the layout: eight 16-bit values a row, starting right
  // after the 12 bytes of the mark.
  const QString file = Dat(kVersion200Mark + BinaryRows({{0, 32768, 65535, 1, 2, 3, 4, 5}}));
  bool v200 = false, binary = false;
  int32_t offset = -1;
  EXPECT_EQ(Enabled(file, v200, offset, binary),
            (std::vector<bool>{true, true, true, true, false, false, false, false}));
  EXPECT_TRUE(v200);
  EXPECT_TRUE(binary);
  EXPECT_EQ(offset, 12);
  // Raw 0 is Min, 32768 the middle, 65535 one step below Max (default sensitivity 0.2 V).
  const auto out = Load(file, 8);
  EXPECT_NEAR(Values(out[0])[0], -0.2, 1e-8);  // the scaled view computes in single precision
  EXPECT_NEAR(Values(out[1])[0], 0.0, 1e-15);
  // The range of 0.4 V is split into 65536 steps, so raw 65535 is -0.2 + 65535 * 0.4 / 65536, one
  // step short of 0.2.
  EXPECT_NEAR(Values(out[2])[0], 0.2 - 0.4 / 65536, 1e-8);
  EXPECT_EQ(QueryAs<IKXDataNumeric>(out[0])->GetUnit(), "V");
  // Outputs 4 to 7 are the references, which are off here, so their slots are left null.
  EXPECT_FALSE(out[4]);
}

// A copy on a file system that keeps case may name its header ".geg": it is the header too.
TEST_F(PravixFiles, TheHeaderIsFoundInAnyCaseTheFileKindsAccept) {
  struct Case {
    const char* written;  // the header file there is; empty: none
    const char* found;
  };
  const Case cases[] = {{"h.GEG", "h.GEG"}, {"h.geg", "h.geg"}, {"h.Geg", "h.Geg"}, {"", "h.GEG"}};
  for (const Case& c : cases) {
    QDir folder(dir.filePath(QString::fromLatin1(c.found) + QStringLiteral(".case")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    if (*c.written) WriteFile(folder, QString::fromLatin1(c.written), "[Common]\n");
    EXPECT_EQ(PravixHeaderName(folder.filePath(QStringLiteral("h.DAT"))), folder.filePath(QString::fromLatin1(c.found)))
        << c.written;
  }
}

// The samples start with the mark, but the header says ASCII, so they are taken as text. Text
// needs a section line such as [SCOPE], and its absence is what raises the error.
TEST_F(PravixFiles, AsciiHeaderDoesNotLookForTheSignature) {
  const QString file = Dat(kVersion200Mark + BinaryRows({{1, 2, 3, 4}}));
  Geg("[Common]\nDataFileType=ASCII\n");
  bool v200 = false, binary = false;
  int32_t offset = 0;
  EXPECT_THROW(Enabled(file, v200, offset, binary), EKXDInvalidData);
}

TEST_F(PravixFiles, HighBytesMakeAFileOfEightByteMultiplesBinary) {
  // 0x8000 puts a byte above 0x7F into a file of exactly 8 bytes. With no header and no mark, that
  // byte and the size together make it binary, with two channels and two references.
  QByteArray bytes = BinaryRows({{0x8000, 1, 2, 3}});
  bool v200 = false, binary = false;
  int32_t offset = 0;
  EXPECT_EQ(Enabled(Dat(bytes), v200, offset, binary).size(), 4u);
  EXPECT_TRUE(binary);
  bytes += "x";  // not a multiple of 8: read as text, which lacks the section mark
  EXPECT_THROW(Enabled(Dat(bytes), v200, offset, binary), EKXDInvalidData);
}

TEST_F(PravixFiles, HeaderModesSelectChannelsAndReferences) {
  struct Case {
    const char* header;
    std::vector<bool> expected;
  };
  // A [Ch3] section gives eight outputs, four channels and then four references; without it there
  // are two of each. Channel digits are looked for one by one, so "Ch12" selects channels 1 and 2.
  // Modes without channel digits, such as "chop" and "Single", select the first two. A spectrum
  // analyzer has no references, whatever ReferenceMode says.
  const Case cases[] = {
      {"[Ch3]\n[Mode]\nMeasureMode=Ch2\n", {false, true, false, false, false, false, false, false}},
      {"[Ch3]\n[Mode]\nMeasureMode=Ch1 Ch3\n", {true, false, true, false, false, false, false, false}},
      {"[Ch3]\n[Mode]\nMeasureMode=chop\n", {true, true, false, false, false, false, false, false}},
      {"[Ch3]\n[Mode]\nMeasureMode=None\nReferenceMode=Both\n", {false, false, false, false, true, true, false, false}},
      {"[Ch3]\n[Mode]\nMeasureMode=Single\nReferenceMode=Ref2 Ref4\n",
       {true, true, false, false, false, true, false, true}},
      {"[Ch3]\n[Mode]\nReferenceMode=Yes\n", {false, false, false, false, true, true, true, true}},
      {"[Common]\nActive device=spectrum analyzer\n[Ch3]\n[Mode]\nMeasureMode=Ch1\nReferenceMode=Both\n",
       {true, false, false, false, false, false, false, false}},
      {"[Mode]\nMeasureMode=Ch12\nReferenceMode=Ref1\n", {true, true, true, false}},
  };
  const QString file = Dat("[SCOPE]\n0,0,1,2\n");
  for (const Case& c : cases) {
    Geg(c.header);
    bool v200 = false, binary = false;
    int32_t offset = 0;
    EXPECT_EQ(Enabled(file, v200, offset, binary), c.expected) << c.header;
    // For text the offset is 1 here: one line, the section mark, stands before the first row.
    EXPECT_EQ(offset, 1);
  }
}

TEST_F(PravixFiles, BinaryWithoutRecordLengthLoadsEveryRow) {
  // Two channels, no reference stored: four bytes a row. All 6 rows load, not half of them.
  Geg("[Common]\nDataFileType=Binary\n[Mode]\nMeasureMode=Dual\n");
  std::vector<std::vector<uint16_t>> rows;
  // Three rows of four 16-bit values make 24 bytes. With no RecordLength in the header, the length
  // of 3 has to come from the file size at 8 bytes a row.
  for (uint16_t r = 0; r < 3; ++r) rows.push_back({uint16_t(r), uint16_t(100 + r), 0, 0});
  const QString file = Dat(BinaryRows(rows));
  const auto loader = NewData<TWorkerLoadPravix>();
  loader->SetFileName(file, true);
  EXPECT_EQ(loader->TotalDataLength(), 3);
  TKXDataPtr a, b;
  // The list ends after the two channels, so the reference outputs are not asked for and the
  // loader has to cope with a list shorter than its outputs.
  loader->Process({&a, &b});
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetArray()->GetLength(), 3);
  EXPECT_EQ(b->GetArray()->GetLength(), 3);
}

TEST_F(PravixFiles, HeaderScalesUnitsTimeAxisAndTrigger) {
  Geg("[Common]\nDataFileType=Binary\nMeasureMoment=2020-05-06T07:08:09\n"
      "[Horizontal]\nRecordLength=4\nPostSamples=1\nSampleFrequency=1000\n"
      "[Mode]\nMeasureMode=Ch1\nReferenceMode=Ref1\n"
      "[Ch1]\nSensitivity=2\nProbe x10=1\nUnitsGain=2\nUnitsOffset=1\nUnits=A\n");
  // Columns 0 and 1 are the channels, 2 and 3 the references. Sensitivity 2 with a x10 probe gives
  // 20 V either way; raw 0 is -20 V, shown as -20 * 2 + 1 = -39 A, and raw 32768 is 0 V, shown as
  // 1 A.
  const QString file = Dat(BinaryRows({{0, 0, 0, 0}, {32768, 0, 32768, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
  const auto scaled = Load(file, 4);
  // Range -20..20 V through gain 2 and offset 1: -39..41 A.
  EXPECT_EQ(Values(scaled[0]), (std::vector<double>{-39, 1, -39, -39}));
  EXPECT_EQ(QueryAs<IKXDataNumeric>(scaled[0])->GetUnit(), "A");
  // The first index is PostSamples minus RecordLength, 1 - 4.
  EXPECT_EQ(scaled[0]->GetArray()->GetLow(), -3);  // three samples before the trigger
  const auto base = QueryAs<IKXDataLinear>(scaled[0]->GetBase());
  ASSERT_TRUE(base);
  EXPECT_DOUBLE_EQ(base->GetDelta(), 0.001);
  EXPECT_NE(scaled[0]->GetTimeStamp(), 0);
  // Channel data in volts keeps the reference in the user's unit.
  const auto volts = Load(file, 4, true);
  EXPECT_EQ(Values(volts[0]), (std::vector<double>{-20, 0, -20, -20}));
  EXPECT_EQ(QueryAs<IKXDataNumeric>(volts[2])->GetUnit(), "A");
}

TEST_F(PravixFiles, TextFileWithCommentsAndSectionMark) {
  // The separator has to be set before the load, as "Sensitivity=0,5" reads as 0.5 only with a
  // decimal comma.
  SetDecimalSeparator(u',');
  Geg("[Horizontal]\nRecordLength=2\n[Mode]\nMeasureMode=Ch1 "
      "Ch2\n[Ch1]\nUnitsGain=2\nUnitsOffset=1\nSensitivity=0,5\n");
  // With a decimal comma the fields are separated by commas as well, so one column each side.
  const QString file = Dat("; recorded by hand\n;second comment\n[SCOPE]\n0,0,5,7\n0,0,3,9\n");
  const auto out = Load(file, 4);
  // Text samples are stored in the user's unit already, so 5 and 3 come out unchanged although the
  // header has a gain and an offset. These two only shape the range, and are taken out again when
  // volts are asked for.
  EXPECT_EQ(Values(out[0]), (std::vector<double>{5, 3}));
  const auto ranged = QueryAs<IKXDataRanged>(out[0]);
  EXPECT_DOUBLE_EQ(ranged->GetMin(), 0);  // -0.5 * 2 + 1
  EXPECT_DOUBLE_EQ(ranged->GetMax(), 2);
  // In volts: (v - 1) / 2.
  EXPECT_EQ(Values(Load(file, 4, true)[0]), (std::vector<double>{2, 1}));
  EXPECT_EQ(out[0]->GetArray()->GetLow(), 0);
}

TEST_F(PravixFiles, TextWithoutHeaderCountsItsColumnsAndReadsPastEmptyLinesToTheEnd) {
  QByteArray text = "[TRANS]\n";
  // Every row has two leading fields and two samples, hence two channels. The empty line before
  // row 1000 must add no sample and must not end the reading, so 3000 values are expected and the
  // last is 2999.
  for (int i = 0; i < 3000; ++i) text += (i == 1000 ? "\n0,0," : "0,0,") + QByteArray::number(i) + ",1\n";
  const QString file = Dat(text);
  bool v200 = false, binary = false;
  int32_t offset = 0;
  EXPECT_EQ(Enabled(file, v200, offset, binary), (std::vector<bool>{true, true, false, false}));
  const auto out = Load(file, 4);
  ASSERT_TRUE(out[0]);
  const auto values = Values(out[0]);
  ASSERT_EQ(values.size(), 3000u);
  EXPECT_EQ(values.back(), 2999);
}

// A header without a record length has the file read to its end in blocks; an empty line that
// ends a block before its first row must not start the file over.
TEST_F(PravixFiles, TextReadToItsEndTakesTheRowsAfterEmptyLines) {
  struct Case {
    const char* name;
    const char* mode;
    QByteArray samples;
    std::vector<std::vector<double>> channels;
  };
  // A row that lacks a selected column gives 0 for it, as Ch2 in the first case. Empty lines yield
  // no sample wherever they stand, with either line end.
  const Case cases[] = {
      {"LF", "Ch1 Ch2", "[SCOPE]\n\n0,0,1\n", {{1}, {0}}},
      {"CRLF", "Ch1 Ch2", "[SCOPE]\r\n\r\n0,0,1,2\r\n0,0,3,4\r\n", {{1, 3}, {2, 4}}},
      {"two empty lines", "Ch1 Ch2", "[SCOPE]\n\n\n0,0,1,2\n", {{1}, {2}}},
      {"one channel", "Ch1", "[SCOPE]\n\n0,0,1\n\n0,0,2\n", {{1, 2}}},
      {"only empty lines", "Ch1", "[SCOPE]\n\n\n", {{}}},
      {"empty lines at the end", "Ch2", "[TRANS]\n0,0,1,2\n\n\n", {{}, {2}}},
  };
  for (const Case& c : cases) {
    Geg("[Common]\nActive device=Oscilloscope\n[Mode]\nMeasureMode=" + QByteArray(c.mode) + "\n");
    const auto out = Load(Dat(c.samples), 4);
    for (size_t k = 0; k < c.channels.size(); ++k) {
      // A channel expected to be empty may come back as null or as data without samples; both are
      // accepted.
      if (c.channels[k].empty() && !out[k]) continue;
      ASSERT_TRUE(out[k]) << c.name << ", channel " << k + 1;
      EXPECT_EQ(Values(out[k]), c.channels[k]) << c.name << ", channel " << k + 1;
    }
  }
}

TEST_F(PravixFiles, InvalidFilesRaiseTheirErrors) {
  bool v200 = false, binary = false;
  int32_t offset = 0;
  // No header exists for the first three calls, so the errors come from the samples alone: an
  // empty file, a section mark without rows, and a file that is not there.
  EXPECT_THROW(Enabled(Dat(""), v200, offset, binary), EKXDInvalidData);
  EXPECT_THROW(Enabled(Dat(";only\n\n[SCOPE]\n"), v200, offset, binary), EKXDInvalidData);
  EXPECT_THROW(Enabled(dir.filePath(QStringLiteral("missing.DAT")), v200, offset, binary), EFOpenError);
  Geg("[Common]\nDataFileType=Float\n");
  const auto loader = NewData<TWorkerLoadPravix>();
  EXPECT_THROW(loader->SetFileName(Dat("[SCOPE]\n0,0,1\n"), false), EKXDUnsupportedData);
  // The time step is the inverse of the frequency, so 0 has no meaning and is refused as soon as
  // the file name is set.
  Geg("[Horizontal]\nSampleFrequency=0\n");
  const auto zero = NewData<TWorkerLoadPravix>();
  EXPECT_THROW(zero->SetFileName(Dat("[SCOPE]\n0,0,1\n"), true), EKXDInvalidData);
}

TEST_F(PravixFiles, RecordLengthsAboveTheLimitReadAtMostTheLimitPerCall) {
  Geg("[Common]\nDataFileType=Binary\n[Horizontal]\nRecordLength=150000000\nPostSamples=150000000\n");
  const auto loader = NewData<TWorkerLoadPravix>();
  // One row is enough because Process is not called; the lengths come from the header alone.
  // PostSamples equals RecordLength, so the first index is 0.
  loader->SetFileName(Dat(BinaryRows({{1, 2, 3, 4}})), false);
  EXPECT_EQ(loader->TotalDataLength(), 150000000);
  EXPECT_EQ(loader->DataLength(), 100000000);
  EXPECT_EQ(loader->LowIndex(), 0);
}

TEST_F(PravixFiles, CutAndRandomFilesNeverCrash) {
  // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
  std::mt19937 random(11);
  const QByteArray good = "; c\n[SCOPE]\n0,0,1.5,2\n0,0,3,4\n";
  for (int round = 0; round < 300; ++round) {
    // Three kinds of content take turns: a cut piece of a good text file, the version-200 mark,
    // and nothing. Up to 63 random bytes follow.
    QByteArray bytes = round % 3 == 0 ? good.left(qsizetype(random() % size_t(good.size() + 1))) : QByteArray();
    if (round % 3 == 1) bytes = kVersion200Mark;
    for (int i = int(random() % 64); i > 0; --i) bytes += char(random());
    // The header changes every 5 rounds and the content every 3, so within 15 rounds each kind of
    // content meets both states.
    if (round % 5 == 0)
      Geg("[Common]\nDataFileType=Binary\n[Horizontal]\nRecordLength=7\n");
    else
      QFile::remove(dir.filePath(QStringLiteral("M.GEG")));
    try {
      // The loaded values do not matter. The two exception types caught below are accepted
      // outcomes; another one escapes and fails the test.
      Load(Dat(bytes), 8);
    } catch (const Exception&) {
    } catch (const EStreamError&) {
    }
  }
}

// A record length beyond the rows a file holds, cut or forged: a binary file is refused before
// any column is sized, a text file reads the rows it has. The forged lengths run in a child
// whose address space is capped, where sizing their columns would fail.
TEST_F(PravixFiles, ARecordLengthIsCheckedAgainstTheRowsTheFileHolds) {
  const QByteArray twoChannels =
      "[Common]\nDataFileType=Binary\n[Mode]\nMeasureMode=Ch1 Ch2\n[Horizontal]\nRecordLength=";
  const QString threeRows = Dat(BinaryRows({{1, 2, 0, 0}, {3, 4, 0, 0}, {5, 6, 0, 0}}));
  // The exact count is the boundary: 3 rows load, while 4 must raise the error with both numbers
  // in its text.
  Geg(twoChannels + "3\n");
  EXPECT_EQ(Load(threeRows, 4)[0]->GetArray()->GetLength(), 3);
  Geg(twoChannels + "4\n");
  try {
    Load(threeRows, 4);
    ADD_FAILURE() << "a file one row short loaded";
  } catch (const EPravixShortFile& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()),
              "The file \"" + threeRows + "\" holds 3 rows of samples, not the 4 its header gives.");
  }
  // Seven values are 14 bytes, less than the 16 of one version-200 row, so not even a record
  // length of 1 is met.
  Geg(twoChannels + "1\n");
  EXPECT_THROW(Load(Dat(kVersion200Mark + BinaryRows({{1, 2, 3, 4, 5, 6, 7}})), 8), EPravixShortFile)
      << "a version-200 row holds eight values behind the mark";

  Geg(twoChannels + "2147483647\n");
  EXPECT_EQ(address_space::RunCapped([&] {
              try {
                Load(threeRows, 4);
              } catch (const EPravixShortFile&) {
                // Only the refusal counts as success. A load that goes through returns false, and
                // 0 is the result expected for true.
                return true;
              }
              return false;
            }),
            0);
  // For text the same length is no error: the two rows present are read, and the third channel
  // holds 3 and 7.
  Geg("[Horizontal]\nRecordLength=2147483647\n[Mode]\nMeasureMode=Ch1 Ch2 Ch3 Ch4\nReferenceMode=All\n[Ch3]\n");
  const QString text = Dat("[SCOPE]\n0,0,1,2,3,4\n0,0,5,6,7,8\n");
  EXPECT_EQ(address_space::RunCapped([&] { return Values(Load(text, 8)[2]) == std::vector<double>{3, 7}; }), 0);
}

}  // namespace
